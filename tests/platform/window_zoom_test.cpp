// The window's zoom steps: halves from 1 to the largest factor the usable screen holds, the largest
// whole factor when the player chose none, a choice too large brought down; and [Window] Zoom= read and
// written beside the other settings.
#include "platform/window_zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "support/support.h"

namespace {

TZoomRoom Room(int w, int h) { return {w, h, 400, 600}; }

TEST(WindowZoom, LargestAndWholeFactorsOfTheUsableScreen) {
  const struct {
    int W, H;
    double Largest, Whole;
  } cases[] = {
      {1920, 1080, 1.5, 1},  // 1.8 times the height: a half step above the whole factor
      {1920, 1050, 1.5, 1},  // a panel taken off
      {1280, 1024, 1.5, 1},
      {1024, 768, 1, 1},
      {2560, 1440, 2, 2},
      {3840, 2160, 3.5, 3},
      {1100, 1800, 2.5, 2},  // a screen turned upright: the width limits
      {800, 500, 1, 1},      // smaller than the picture: 1 all the same
      {0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LargestZoom(Room(c.W, c.H)), c.Largest) << c.W << " x " << c.H;
    EXPECT_EQ(WholeZoom(Room(c.W, c.H)), c.Whole) << c.W << " x " << c.H;
  }
}

TEST(WindowZoom, AChoiceIsRoundedToAHalfStepAndBroughtDownToWhatFits) {
  const struct {
    double Choice;
    int W, H;
    double Zoom;
  } cases[] = {
      {1.5, 1920, 1080, 1.5},
      {1, 1920, 1080, 1},
      {2, 1920, 1080, 1.5},    // fitted a bigger screen once
      {7, 3840, 2160, 3.5},
      {1.7, 1920, 1080, 1.5},  // between steps: the step below
      {2.4, 2560, 1440, 2},
      {0.5, 1920, 1080, 1},    // never below 1
      {0, 1920, 1080, 1},      // no choice: the largest whole factor
      {0, 2560, 1440, 2},
      {-3, 3840, 2160, 3},
      {1e300, 2560, 1440, 2},
      {std::numeric_limits<double>::quiet_NaN(), 2560, 1440, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FittedZoom(c.Choice, Room(c.W, c.H)), c.Zoom) << c.Choice << " on " << c.W << " x " << c.H;
}

TEST(WindowZoom, StepsGoByHalvesBetweenOneAndTheLargest) {
  const TZoomRoom big = Room(3840, 2160);
  double zoom = 1;
  std::vector<double> up;
  for (int i = 0; i < 8; ++i) up.push_back(zoom = SteppedZoom(zoom, +1, big));
  EXPECT_EQ(up, (std::vector<double>{1.5, 2, 2.5, 3, 3.5, 3.5, 3.5, 3.5}));
  std::vector<double> down;
  for (int i = 0; i < 7; ++i) down.push_back(zoom = SteppedZoom(zoom, -1, big));
  EXPECT_EQ(down, (std::vector<double>{3, 2.5, 2, 1.5, 1, 1, 1}));
  // From a zoom the screen no longer holds, a step starts at what it holds.
  EXPECT_EQ(SteppedZoom(3, -1, Room(1920, 1080)), 1);
  EXPECT_EQ(SteppedZoom(3, +1, Room(1920, 1080)), 1.5);
  EXPECT_EQ(SteppedZoom(1, +1, Room(1024, 768)), 1);
}

TEST(WindowZoom, WholeFactorsAndTheirText) {
  EXPECT_TRUE(IsWholeZoom(1));
  EXPECT_TRUE(IsWholeZoom(3));
  EXPECT_FALSE(IsWholeZoom(1.5));
  EXPECT_EQ(ZoomText(1), "1");
  EXPECT_EQ(ZoomText(1.5), "1.5");
  EXPECT_EQ(ZoomText(2), "2");
  EXPECT_EQ(ZoomText(3.5), "3.5");
}

class ZoomChoiceFile : public testing::Test {
protected:
  ~ZoomChoiceFile() override { RemoveTree(Folder); }
  void Put(const std::string& text) const { std::ofstream(Path, std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream f(Path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string Folder = MakeTempFolder();
  std::string Path = Folder + "glintfall.ini";
};

TEST_F(ZoomChoiceFile, ReadsTheNumberOrNoChoice) {
  const struct {
    const char* Text;
    double Zoom;
  } cases[] = {
      {"[Window]\r\nZoom=1.5\r\n", 1.5}, {"[window]\nzoom = 2\n", 2},    {"[Window]\nZoom=1,5\n", 1.5},
      {"[Window]\nZoom=\"3\"\n", 3},     {"[Window]\nZoom=big\n", 0},    {"[Window]\nZoom=1.5x\n", 0},
      {"[Window]\nZoom=\n", 0},          {"[Display]\nZoom=2\n", 0},     {"", 0},
      {"[Window]\nZoom=nan\n", 0},       {"[Window]\nZoom=-1\n", -1},
  };
  for (const auto& c : cases) {
    Put(c.Text);
    EXPECT_EQ(ReadZoomChoice(Path), c.Zoom) << c.Text;
  }
  EXPECT_EQ(ReadZoomChoice(Folder + "missing.ini"), 0);
}

TEST_F(ZoomChoiceFile, WritesItsOwnLineAndLeavesTheRest) {
  Put("[Display]\r\nSkin=HighContrast\r\n");
  std::string error;
  ASSERT_TRUE(WriteZoomChoice(Path, 1.5, error)) << error;
  EXPECT_EQ(Get(), "[Display]\r\nSkin=HighContrast\r\n\r\n[Window]\r\nZoom=1.5\r\n");
  ASSERT_TRUE(WriteZoomChoice(Path, 1, error)) << error;
  EXPECT_EQ(ReadZoomChoice(Path), 1);
  EXPECT_NE(Get().find("Skin=HighContrast"), std::string::npos);
  EXPECT_FALSE(WriteZoomChoice(Folder + "no/such/folder/glintfall.ini", 2, error));
  EXPECT_NE(error.find("glintfall.ini"), std::string::npos) << error;
}

} // namespace
