// TBorrowedDisplay: the window as a game of the host's own sees it (a replay watched, a demo): it draws
// and presents, but the mode, the caption and the window itself stay the program's. A mark can be
// stamped on every frame before it is shown.
#pragma once
#include <functional>
#include <string>

#include "platform/interfaces.h"

class TBorrowedDisplay : public IDisplay {
public:
  explicit TBorrowedDisplay(IDisplay& display) : Real(display) {}
  bool CanDraw() override { return Real.CanDraw(); }
  TSurface& Surface() override { return Real.Surface(); }
  void Flip() override {
    if (Mark) Mark(Real.Surface());
    Real.Flip();
  }
  bool IsFullScreen() const override { return Real.IsFullScreen(); }
  void Finalize() override {}
  bool Initialize(bool) override { return true; }
  void SetVSync(bool) override {}
  void SetCaption(const std::string&) override {}
  void Hide() override {}
  void Close() override {}
  // Drawn over each frame just before it is presented.
  std::function<void(TSurface&)> Mark;

private:
  IDisplay& Real;
};
