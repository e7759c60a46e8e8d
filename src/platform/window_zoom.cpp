// Zoom steps of the window, and the choice kept in the configuration file.
#include "platform/window_zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ini_file.h"
#include "platform/numbers.h"

namespace {

// Both sides have to fit, so the smaller ratio decides: 1920x1000 usable pixels for a 640x480
// picture give min(3, 2.08) = 2.08. An area without width or height would divide by zero and
// counts as factor 1.
double RoomFactor(const TZoomRoom& room) {
  if (room.AreaWidth <= 0 || room.AreaHeight <= 0) return 1;
  return std::min(static_cast<double>(room.UsableWidth) / room.AreaWidth,
                  static_cast<double>(room.UsableHeight) / room.AreaHeight);
}

double DownToHalf(double zoom) { return std::floor(zoom * 2) / 2; }

} // namespace

double LargestZoom(const TZoomRoom& room) { return std::max(1.0, DownToHalf(RoomFactor(room))); }

double WholeZoom(const TZoomRoom& room) { return std::max(1.0, std::floor(RoomFactor(room))); }

double FittedZoom(double choice, const TZoomRoom& room) {
  // NaN compares false everywhere: it is no choice either.
  if (!(choice > 0)) return WholeZoom(room);
  // A choice of 1.7 becomes floor(3.4) / 2 = 1.5. LargestZoom is at least 1, so the bounds of the
  // clamp cannot cross.
  return std::clamp(DownToHalf(std::min(choice, 1000.0)), 1.0, LargestZoom(room));
}

double SteppedZoom(double current, int step, const TZoomRoom& room) {
  // The step starts from the fitted zoom, not the raw one: with room for 2, a current 3 counts as
  // 2 and one step down gives 1.5.
  const double from = FittedZoom(current, room);
  const double to = step > 0 ? from + 0.5 : step < 0 ? from - 0.5 : from;
  return std::clamp(to, 1.0, LargestZoom(room));
}

bool IsWholeZoom(double zoom) { return zoom == std::floor(zoom); }

std::string ZoomText(double zoom) {
  const double half = DownToHalf(zoom);
  const long whole = static_cast<long>(std::floor(half));
  return std::to_string(whole) + (IsWholeZoom(half) ? "" : ".5");
}

double ReadZoomChoice(const std::string& configPath) {
  std::string text = TIniFile(configPath).ReadString("Window", "Zoom", "");
  std::replace(text.begin(), text.end(), ',', '.');
  double zoom = 0;
  // A 0 is what FittedZoom takes as no choice.
  return ReadDecimal(text, zoom) ? zoom : 0;
}

bool WriteZoomChoice(const std::string& configPath, double zoom, std::string& error) {
  TIniFile ini(configPath);
  if (ini.WriteString("Window", "Zoom", ZoomText(zoom))) return true;
  error = ini.LastError();
  return false;
}
