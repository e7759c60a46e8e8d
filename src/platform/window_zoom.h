// The window's zoom: the factor the picture is shown at in the window mode. The player steps it by
// halves from 1 up to the largest factor at which the window fits the usable part of the screen; whole
// factors keep sharp pixels, half steps are smoothed. The choice is kept in glintfall.ini as
// [Window] Zoom=1.5; without one the window takes the largest whole factor that fits.
#pragma once
#include <string>

struct TZoomRoom {
  int UsableWidth, UsableHeight;  // the usable part of the screen (without panels)
  int AreaWidth, AreaHeight;      // the picture at 1x
};

// The largest half step at which the picture fits the room, at least 1.
double LargestZoom(const TZoomRoom& room);
// The largest whole factor that fits, at least 1: the window's size when the player chose none.
double WholeZoom(const TZoomRoom& room);
// The zoom a window opens with: the choice (0 or less: none) rounded down to a half step and brought
// down to the largest that fits, and never below 1.
double FittedZoom(double choice, const TZoomRoom& room);
// One half step up (step > 0) or down (step < 0) from the current zoom, within 1 and the largest.
double SteppedZoom(double current, int step, const TZoomRoom& room);
bool IsWholeZoom(double zoom);
// As written to the file: "1", "1.5", "2".
std::string ZoomText(double zoom);

// [Window] Zoom= of the configuration file: the number written there, or 0 when the key is missing or
// holds no number (a comma is read as a decimal point).
double ReadZoomChoice(const std::string& configPath);
// Writes [Window] Zoom=; false with error naming the file when it cannot be written.
bool WriteZoomChoice(const std::string& configPath, double zoom, std::string& error);
