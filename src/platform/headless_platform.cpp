// The headless stand-ins' few lines that are more than an answer.
#include "platform/headless_platform.h"

bool TOffscreenDisplay::Initialize(bool fullScreen) {
  FullScreen = fullScreen;
  Ready = true;
  return true;
}
