// [Window] FullScreen: F10's last choice.
#include "config/window_choice.h"

#include "platform/ini_file.h"

namespace {
constexpr const char* Section = "Window";
constexpr const char* Key = "FullScreen";
} // namespace

std::optional<bool> ReadWindowChoice(const std::string& configPath) {
  const TIniFile ini(configPath);
  // The default -1 is neither 0 nor 1, so an absent key reads as no choice, as does a stored 2,
  // rather than as a window.
  const int32_t value = ini.ReadInteger(Section, Key, -1);
  if (value != 0 && value != 1) return std::nullopt;
  return value == 1;
}

bool WriteWindowChoice(const std::string& configPath, bool fullScreen, std::string& error) {
  TIniFile ini(configPath);
  if (ini.WriteInteger(Section, Key, fullScreen ? 1 : 0)) return true;
  // A successful write leaves the caller's error untouched.
  error = ini.LastError();
  return false;
}
