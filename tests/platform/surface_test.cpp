// Recorded frames: a surface that records its frames ends each one with exactly the pixels drawing every
// draw at once would give, whatever moved, appeared, vanished or changed its source; and it reports as
// changed the tiles where a frame differs from the last, and none for a frame like the last. And bitmaps
// laid out by colour masks: read exactly with any masks that are runs of bits, refused with a reason.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the same list of drawing functions on two surfaces, one between BeginFrame and EndFrame and
// one without them, and compares all pixels after each frame. The named scenes and a seeded random
// scene both feed that one helper. The tile tests drive a single surface and read its changes
// through ChangedTiles, which uses them up, so earlier changes must be taken before the frame
// under test. The bitmap tests build BMP files in memory with BitfieldBmp and pass them to
// LoadBMPMemory.
constexpr TColor Key = MakeColor(255, 0, 255);

// A picture with a keyed hole in its middle, so keyed draws leave what is under them.
TSurface Sprite(int w, int h, TColor c) {
  // For 20 x 12 the hole is {5, 3, 15, 9}, right and bottom edges excluded. Draw takes no key, so
  // it copies the hole as ordinary pixels.
  TSurface s(w, h, c);
  s.FillRect({w / 4, h / 4, w - w / 4, h - h / 4}, Key);
  // The odd corner makes the picture asymmetric, and lets one pixel tell whether the sprite's
  // origin landed where it should.
  s.SetPixel(0, 0, MakeColor(1, 2, 3));
  return s;
}

TSurface Gradient(int w, int h) {
  // Neighbouring pixels differ, so a piece of backdrop put back from the wrong place shows up in
  // the comparison.
  TSurface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, MakeColor(x * 3, y * 2, (x ^ y) & 255));
  return s;
}

bool SamePixels(const TSurface& a, const TSurface& b) {
  // Must come first: the comparison below takes its length from a alone and would read past the
  // end of a smaller b.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const TColor* pa = a.Pixels();
  const TColor* pb = b.Pixels();
  // Treats the pixels as one block of Width * Height with no gap between rows. The cast makes the
  // product a size_t before it can overflow an int.
  return std::equal(pa, pa + static_cast<size_t>(a.Width()) * a.Height(), pb);
}

// The first pixel where two surfaces of one size differ, as text for a failure message.
std::string FirstDifference(const TSurface& a, const TSurface& b) {
  // Scans row by row within a's size, so b must be at least as large. The text is built only on a
  // failure, because a passing assertion skips what is streamed into it.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        std::string at(1, '(');  // appended: GCC 12 at -O2 takes "(" + text for an overlapping copy
        at += std::to_string(x) + ", " + std::to_string(y) + ")";
        return at;
      }
  return "none";
}

using TFrame = std::function<void(TSurface&)>;

// Draws the frames into one surface that records them and one that draws at once, comparing after each.
void ExpectRecordingMatchesDrawingAtOnce(const std::vector<TFrame>& frames, int w = 96, int h = 80) {
  // Both start from the same colour, so pixels that no frame draws on still have to agree.
  TSurface recorded(w, h, MakeColor(9, 9, 9)), direct(w, h, MakeColor(9, 9, 9));
  for (size_t i = 0; i < frames.size(); ++i) {
    recorded.BeginFrame();
    // Each frame function runs twice, here and on the direct surface. One that alters a source
    // must therefore set it to a state that depends only on the frame number, or the second run
    // would draw other pixels than the first.
    frames[i](recorded);
    recorded.EndFrame();
    frames[i](direct);
    // Returns from this helper at the first bad frame; later frames build on the same pixels and
    // would only repeat the difference.
    ASSERT_TRUE(SamePixels(recorded, direct)) << "frame " << i << ", first difference at "
                                              << FirstDifference(recorded, direct);
  }
}

// Built afresh for each test, so a case may repaint or replace its sprites without touching
// another case.
struct TScene {
  TSurface Backdrop = Gradient(96, 80);
  TSurface Red = Sprite(20, 12, MakeColor(200, 10, 10));
  TSurface Blue = Sprite(14, 14, MakeColor(10, 10, 200));
};

// Scenes of a few frames each; every one of them moves, adds, drops or changes something the last frame drew.
struct TCase {
  const char* Name;
  // The returned frames hold references into the scene, which must therefore outlive them.
  std::function<std::vector<TFrame>(TScene&)> Frames;
};

const TCase Cases[] = {
    {"a sprite moves over the backdrop",
     [](TScene& s) {
       std::vector<TFrame> f;
       // Steps of 7 and 5 are smaller than the 20 x 12 sprite, so its old and new places overlap:
       // the pixels to restore and the pixels to draw share an area.
       for (int i = 0; i < 6; ++i)
         f.push_back([&s, i](TSurface& d) {
           d.Draw(0, 0, s.Backdrop);
           d.DrawKeyed(5 + 7 * i, 3 + 5 * i, s.Red, {0, 0, 20, 12}, Key);
         });
       return f;
     }},
    {"a sprite appears, then vanishes",
     [](TScene& s) {
       const TFrame bare = [&s](TSurface& d) { d.Draw(0, 0, s.Backdrop); };
       const TFrame with = [&s](TSurface& d) {
         d.Draw(0, 0, s.Backdrop);
         d.DrawKeyed(40, 30, s.Blue, {0, 0, 14, 14}, Key);
       };
       // The order covers appearing, staying, vanishing and staying away, each judged against the
       // frame before it.
       return std::vector<TFrame>{bare, with, with, bare, bare};
     }},
    {"two overlapping sprites swap their order",
     [](TScene& s) {
       // Blue covers {30, 30, 44, 44} and Red {34, 32, 54, 44}, so they share 10 x 12 pixels. The
       // next scene makes the same draws at the same places, and only the order tells the frames
       // apart.
       const TFrame redOver = [&s](TSurface& d) {
         d.Draw(0, 0, s.Backdrop);
         d.Draw(30, 30, s.Blue);
         d.Draw(34, 32, s.Red);
       };
       const TFrame blueOver = [&s](TSurface& d) {
         d.Draw(0, 0, s.Backdrop);
         d.Draw(34, 32, s.Red);
         d.Draw(30, 30, s.Blue);
       };
       return std::vector<TFrame>{redOver, blueOver, redOver};
     }},
    {"a source changes between frames while its draw stays the same",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) {
           // The draw's arguments are the same in all four frames, so only the source's pixels
           // reveal the change. The direct run repeats the fill with the same colour, which alters
           // nothing.
           if (i == 2) s.Red.FillRect({2, 2, 6, 6}, MakeColor(0, 255, 0));
           d.Draw(0, 0, s.Backdrop);
           d.DrawKeyed(10, 10, s.Red, {0, 0, 20, 12}, Key);
         });
       return f;
     }},
    {"a source changes after it was drawn in the same frame",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) {
           // Rebuilt on each run because the fill below spoils it; without this the direct run
           // would begin with the filled picture.
           s.Blue = Sprite(14, 14, MakeColor(10, 10, 200 - i));
           d.Draw(0, 0, s.Backdrop);
           d.Draw(10, 10, s.Blue);
           s.Blue.Fill(MakeColor(i * 50, 100, 0));  // the frame keeps the picture as it was when drawn
           d.Draw(50, 40, s.Blue);
         });
       return f;
     }},
    {"a source goes away after it was drawn",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 3; ++i)
         f.push_back([&s, i](TSurface& d) {
           d.Draw(0, 0, s.Backdrop);
           // Destroyed when this function returns, which is before EndFrame, so the recording
           // cannot rely on the source still being there. The next temporary may even get the same
           // address with other pixels.
           auto temporary = std::make_unique<TSurface>(Sprite(10, 10, MakeColor(0, 80 * i, 40)));
           d.DrawKeyed(20 + i, 20, *temporary, {0, 0, 10, 10}, Key);
         });
       return f;
     }},
    {"blends, adds, stretches and fills, part outside the surface",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 5; ++i)
         f.push_back([&s, i](TSurface& d) {
           d.Draw(0, 0, s.Backdrop);
           // At i = 0 the target is {-5, 10, 40, 50}, cut by the left edge. The opacity argument
           // also rises by one per frame, so a draw can differ in that as well as in its place.
           d.DrawAlpha({-5 + 9 * i, 10, 40 + 9 * i, 50}, s.Red, {0, 0, 20, 12}, 100 + i, true, Key);
           // The top goes from -8 to 8 while the bottom stays at 30, so the picture is scaled
           // differently each frame, and the right edge at 110 is past the 96-pixel width.
           d.DrawAdd({60, -8 + 4 * i, 110, 30}, s.Blue, {0, 0, 14, 14}, 77, false, 0);
           // Widths run 1, 4, 7, 10, 13, all narrower than the 20-pixel source, and the key is
           // used only in even frames.
           d.StretchDraw({10, 60, 10 + 3 * i + 1, 75}, s.Red, {0, 0, 20, 12}, i % 2 == 0, Key);
           d.FillRect({80, 70 - i, 200, 90}, MakeColor(i, 2 * i, 3 * i));
         });
       return f;
     }},
    {"frames without a backdrop leave the rest as it was",
     [](TScene& s) {
       std::vector<TFrame> f;
       // The sprite moves by 8 and 4 and leaves a trail: what an earlier frame drew must stay, as
       // nothing in the new frame paints over it.
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) { d.Draw(8 * i, 4 * i, s.Red); });
       return f;
     }},
    {"pixels read in the middle of a frame, then more drawn",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) {
           d.Draw(0, 0, s.Backdrop);
           d.Draw(3 * i, 5, s.Blue);
           // Reading has to give the result of the draws made so far, though the frame is still
           // open. With Blue at (3 * i, 5), this pixel is its (1, 1), outside the hole.
           EXPECT_EQ(d.GetPixel(3 * i + 1, 6), s.Blue.GetPixel(1, 1));
           d.Draw(40, 3 * i, s.Red);
         });
       return f;
     }},
    {"a pixel set by hand between frames",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) {
           // Only the recording surface takes this branch. It closes the helper's frame while
           // still empty and opens another, so that the helper's own EndFrame still has a frame to
           // end.
           if (i == 2 && d.Recording()) {
             d.EndFrame();
             d.SetPixel(50, 50, MakeColor(1, 255, 1));  // outside any frame: the next frame must cover it
             d.BeginFrame();
           } else if (i == 2) {
             // The direct surface has no frame to leave; the backdrop drawn next covers the pixel
             // in both runs.
             d.SetPixel(50, 50, MakeColor(1, 255, 1));
           }
           d.Draw(0, 0, s.Backdrop);
         });
       return f;
     }},
    {"the surface draws from itself",
     [](TScene& s) {
       std::vector<TFrame> f;
       for (int i = 0; i < 4; ++i)
         f.push_back([&s, i](TSurface& d) {
           d.Draw(0, 0, s.Backdrop);
           d.Draw(5 + i, 5, s.Red);
           // The source area holds the Red sprite drawn just before, which moves each frame, so
           // this copy must see the earlier draws of the same frame. Its own arguments never
           // change.
           d.Draw(50, 40, d, {0, 0, 30, 30});
           d.Draw(60, 10 + i, s.Blue);
         });
       return f;
     }},
};

class RecordedFrames : public ::testing::TestWithParam<TCase> {};

TEST_P(RecordedFrames, EndWithThePixelsOfDrawingEverythingAtOnce) {
  // Declared before the frames are made and alive until they have run, since they refer to it.
  TScene scene;
  ExpectRecordingMatchesDrawingAtOnce(GetParam().Frames(scene));
}

INSTANTIATE_TEST_SUITE_P(Scenes, RecordedFrames, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& scene) {
                           // A parameterized test's name may hold only letters, digits and
                           // underscores, so spaces and commas are dropped: "a sprite appears,
                           // then vanishes" becomes "aspriteappearsthenvanishes". Names must still
                           // be unique after that.
                           std::string name;
                           for (const char* c = scene.param.Name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Many sprites that come and go and move by random steps, most staying put from one frame to the next.
TEST(RecordedFramesAtRandom, EndWithThePixelsOfDrawingEverythingAtOnce) {
  TScene scene;
  // Things pick index 0 or 1; index 2 is the backdrop, drawn first in each frame.
  const TSurface* pictures[] = {&scene.Red, &scene.Blue, &scene.Backdrop};
  struct TThing {
    int X, Y, Picture, Kind;
    bool Shown;
  };
  // A fixed seed with mt19937, whose sequence the standard defines, gives the same scene on each
  // run.
  std::mt19937 random(12345);
  std::vector<TThing> things;
  // Positions run from -10 to 99 across and -10 to 79 down, so some things start partly or wholly
  // outside. About two in three start shown.
  for (int i = 0; i < 30; ++i)
    things.push_back({static_cast<int>(random() % 110) - 10, static_cast<int>(random() % 90) - 10,
                      static_cast<int>(random() % 2), static_cast<int>(random() % 4), random() % 3 != 0});
  std::vector<TFrame> frames;
  for (int frame = 0; frame < 120; ++frame) {
    for (TThing& t : things) {
      // One roll allows at most one change per thing: seven times in ten it stays as it was, and a
      // move may be by 0.
      const unsigned roll = random() % 10;
      if (roll == 0) t.Shown = !t.Shown;
      if (roll == 1) t.X += static_cast<int>(random() % 7) - 3;
      if (roll == 2) t.Y += static_cast<int>(random() % 7) - 3;
    }
    // Trading places in the list changes which thing is drawn on top. Both indexes may be equal,
    // and then nothing changes.
    if (random() % 5 == 0) std::swap(things[random() % things.size()], things[random() % things.size()]);
    // The list is captured by value: the frames run after this loop has finished, and by reference
    // they would all draw the final positions.
    frames.push_back([things, pictures](TSurface& d) {
      d.Draw(0, 0, *pictures[2]);
      for (const TThing& t : things) {
        if (!t.Shown) continue;
        const TSurface& p = *pictures[t.Picture];
        const TRect all{0, 0, p.Width(), p.Height()};
        switch (t.Kind) {
          case 0: d.Draw(t.X, t.Y, p); break;
          case 1: d.DrawKeyed(t.X, t.Y, p, all, Key); break;
          case 2: d.DrawAlpha({t.X, t.Y, t.X + 2 * p.Width(), t.Y + p.Height()}, p, all, 90, true, Key); break;
          default: d.DrawAdd({t.X, t.Y, t.X + p.Width(), t.Y + p.Height()}, p, all, 60, false, 0); break;
        }
      }
    });
  }
  ExpectRecordingMatchesDrawingAtOnce(frames);
}

struct TTile {
  int Column, Row;
};

std::vector<TTile> ChangedTiles(TSurface& s) {
  // Taken once and kept, because taking also clears the changes. Flags lie row by row, one per
  // tile.
  const std::vector<uint8_t> flags = s.TakeChanges();
  std::vector<TTile> tiles;
  // Tiles come out row by row, and the expected lists in the tests are written in that order.
  for (int r = 0; r < s.TileRows(); ++r)
    for (int c = 0; c < s.TileColumns(); ++c)
      if (flags[static_cast<size_t>(r) * s.TileColumns() + c]) tiles.push_back({c, r});
  return tiles;
}

TEST(RecordedFrameChanges, AFrameLikeTheLastChangesNoTile) {
  TScene scene;
  TSurface screen(96, 80);
  const auto frame = [&] {
    screen.BeginFrame();
    screen.Draw(0, 0, scene.Backdrop);
    screen.DrawKeyed(40, 30, scene.Red, {0, 0, 20, 12}, Key);
    screen.EndFrame();
  };
  frame();
  // With tiles of 16 pixels, 96 x 80 makes 6 x 5 = 30 tiles, and the first frame reports them all.
  EXPECT_EQ(ChangedTiles(screen).size(), static_cast<size_t>(screen.TileColumns() * screen.TileRows()));
  frame();
  // Asked before ChangedTiles, which would clear the answer.
  EXPECT_FALSE(screen.HasChanges());
  EXPECT_TRUE(ChangedTiles(screen).empty());
}

TEST(RecordedFrameChanges, AMovedSpriteChangesTheTilesItLeftAndEnteredOnly) {
  TScene scene;
  TSurface screen(96, 80);
  const auto frame = [&](int x, int y) {
    screen.BeginFrame();
    screen.Draw(0, 0, scene.Backdrop);
    screen.Draw(x, y, scene.Blue);  // 14 x 14
    screen.EndFrame();
  };
  frame(10, 10);  // tiles (0, 0) to (1, 1) of 16 pixels
  // Discards the first frame's report, so that the next one holds only the move.
  ChangedTiles(screen);
  // Blue covers 60 to 73 across and 40 to 53 down; divided by 16, that is columns 3 to 4 and rows
  // 2 to 3.
  frame(60, 40);  // tiles (3, 2) to (4, 3)
  std::vector<std::pair<int, int>> got;
  for (const TTile& t : ChangedTiles(screen)) got.emplace_back(t.Column, t.Row);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 2}, {4, 2}, {3, 3}, {4, 3}};
  EXPECT_EQ(got, expected);
}

TEST(RecordedFrameChanges, ASourceRedrawnBetweenFramesChangesTheTilesItCovers) {
  TScene scene;
  TSurface screen(96, 80);
  const auto frame = [&] {
    screen.BeginFrame();
    screen.Draw(0, 0, scene.Backdrop);
    screen.Draw(70, 60, scene.Blue);
    screen.EndFrame();
  };
  frame();
  ChangedTiles(screen);
  // Only the pixel at (73, 63) of the screen changes, in tile (4, 3), yet all four tiles under the
  // sprite are expected: a changed source counts for the whole area of its draw.
  scene.Blue.SetPixel(3, 3, MakeColor(0, 0, 0));
  frame();
  std::vector<std::pair<int, int>> got;
  for (const TTile& t : ChangedTiles(screen)) got.emplace_back(t.Column, t.Row);
  const std::vector<std::pair<int, int>> expected = {{4, 3}, {5, 3}, {4, 4}, {5, 4}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(screen.GetPixel(73, 63), MakeColor(0, 0, 0));
}

TEST(RecordedFrameChanges, WritingOutsideAFrameCountsAsAChange) {
  TSurface screen(40, 40);
  // A new surface may already report changes; these are taken so that only the pixel below counts.
  // Its column is 35 / 16 = 2.
  ChangedTiles(screen);
  screen.SetPixel(35, 2, MakeColor(1, 1, 1));
  std::vector<std::pair<int, int>> got;
  for (const TTile& t : ChangedTiles(screen)) got.emplace_back(t.Column, t.Row);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 0}}));
}

TEST(RecordedFrameCopies, ACopyHasTheFinishedPixelsAndNoRecording) {
  TScene scene;
  TSurface screen(96, 80);
  screen.BeginFrame();
  screen.Draw(0, 0, scene.Backdrop);
  screen.Draw(10, 10, scene.Red);
  const TSurface copy = screen;  // mid-frame
  EXPECT_FALSE(copy.Recording());
  // The sprite's marked corner differs from the backdrop here, so this fails if the copy missed
  // the second draw.
  EXPECT_EQ(copy.GetPixel(10, 10), scene.Red.GetPixel(0, 0));
  EXPECT_EQ(copy.GetPixel(90, 70), scene.Backdrop.GetPixel(90, 70));
}

// ---- bit-field bitmaps ------------------------------------------------------------------------------

void Put(std::string& b, uint32_t v, int bytes) {
  // Lowest byte first, as BMP files store numbers, whatever the machine's own order: 0x1234 in two
  // bytes becomes 0x34, 0x12.
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP file with a 40-byte header followed by the masks (alpha too for BI_ALPHABITFIELDS), or with a
// longer header holding them; pixels are given top row first and written bottom-up unless topDown.
std::string BitfieldBmp(int width, const std::vector<std::vector<uint32_t>>& rows, int bits,
                        const std::vector<uint32_t>& masks, uint32_t compression = 3, uint32_t headerSize = 40,
                        bool topDown = false) {
  std::string info;
  const int height = static_cast<int>(rows.size());
  Put(info, headerSize, 4);
  Put(info, static_cast<uint32_t>(width), 4);
  // A negative height marks rows stored from the top; the cast writes it in two's complement.
  Put(info, static_cast<uint32_t>(topDown ? -height : height), 4);
  Put(info, 1, 2);
  Put(info, static_cast<uint32_t>(bits), 2);
  Put(info, compression, 4);
  // The five remaining header fields are zero and bring the header to 40 bytes, so the masks start
  // right behind it.
  info.append(20, '\0');
  for (uint32_t m : masks) Put(info, m, 4);
  // Pads longer headers only: 40 bytes and four masks fill a 56-byte header exactly, while one of
  // 124 needs 68 zeros more.
  if (info.size() < headerSize) info.append(headerSize - info.size(), '\0');
  std::string pixels;
  for (int r = 0; r < height; ++r) {
    const auto& row = rows[static_cast<size_t>(topDown ? r : height - 1 - r)];
    std::string line;
    for (uint32_t v : row) Put(line, v, bits / 8);
    // Rows are padded to a multiple of four bytes: three 16-bit pixels take 6 bytes and get 2
    // more. The outer remainder keeps a full row from getting 4.
    line.append((4 - line.size() % 4) % 4, '\0');
    pixels += line;
  }
  std::string file = "BM";
  Put(file, static_cast<uint32_t>(14 + info.size() + pixels.size()), 4);
  Put(file, 0, 4);
  // The pixels' offset counts the 14-byte file header and all of info, masks included: 14 + 40 +
  // 12 = 66 for three masks after a short header.
  Put(file, static_cast<uint32_t>(14 + info.size()), 4);
  return file + info + pixels;
}

struct TBitfieldCase {
  const char* Name;
  std::string File;
  int Width;
  std::vector<TColor> Pixels;  // row by row from the top
};

// Each expected value is the channel's value scaled to 0-255 and rounded: v * 255 / max.
std::vector<TBitfieldCase> BitfieldCases() {
  // Worked values: 512 of 1023 gives 127.6, so 128; 100 of 1023 gives 24.9, so 25; 5 of 7 gives
  // 182; 33 of 63 gives 133.6, so 134. Cutting off the fraction would fail the first. An empty
  // mask gives 0, and alpha bits do not show in the expected colours.
  return {
      // 10-10-10 without alpha, 3-4-6 and 6-5-5 below are what SDL refuses ("Unknown pixel format").
      {"32-bit 10-10-10", BitfieldBmp(1, {{(1023u << 20) | (512u << 10) | 1u}}, 32, {0x3FF00000, 0x000FFC00, 0x000003FF}),
       1, {MakeColor(255, 128, 0)}},
      {"32-bit 10-10-10-2",
       BitfieldBmp(2, {{0xC0000000u | (1023u << 20) | (512u << 10) | 1u, (100u << 20) | 1022u}}, 32,
                   {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 6),
       2, {MakeColor(255, 128, 0), MakeColor(25, 0, 255)}},
      // The bytes of the usual layout in the other order.
      {"32-bit red low", BitfieldBmp(2, {{0x00332211u, 0x00FFFFFFu}}, 32, {0x000000FF, 0x0000FF00, 0x00FF0000}), 2,
       {MakeColor(0x11, 0x22, 0x33), MakeColor(255, 255, 255)}},
      {"32-bit RGBA", BitfieldBmp(1, {{0x11223344u}}, 32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, 6), 1,
       {MakeColor(0x11, 0x22, 0x33)}},
      // Channels of 3, 4 and 6 bits with gaps between them.
      {"32-bit 3-4-6 with gaps",
       BitfieldBmp(1, {{(5u << 28) | (9u << 16) | (33u << 2)}}, 32, {0x70000000, 0x000F0000, 0x000000FC}), 1,
       {MakeColor(182, 153, 134)}},
      // A 31-bit channel and a 1-bit one.
      {"32-bit 31-1", BitfieldBmp(1, {{0x80000001u}}, 32, {0x7FFFFFFF, 0x80000000, 0}), 1, {MakeColor(0, 255, 0)}},
      {"16-bit 5-6-5",
       BitfieldBmp(3, {{0xF800, 0x07E0, (16u << 11) | (31u << 5) | 1u}}, 16, {0xF800, 0x07E0, 0x001F}), 3,
       {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(132, 125, 8)}},
      {"16-bit 4-4-4-4", BitfieldBmp(2, {{0xF7A1, 0x0FFF}}, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 6), 2,
       {MakeColor(119, 170, 17), MakeColor(255, 255, 255)}},
      {"16-bit 5-5-5 in a 56-byte header, two rows",
       BitfieldBmp(1, {{31u << 10}, {31u}}, 16, {0x7C00, 0x03E0, 0x001F, 0}, 3, 56), 1,
       {MakeColor(255, 0, 0), MakeColor(0, 0, 255)}},
      {"16-bit 6-5-5 top-down in a V5 header",
       BitfieldBmp(1, {{1u << 10}, {63u << 10}}, 16, {0xFC00, 0x03E0, 0x001F, 0}, 3, 124, true), 1,
       {MakeColor(4, 0, 0), MakeColor(255, 0, 0)}},
  };
}

TEST(BitfieldBitmaps, ReadEveryContiguousMaskExactly) {
  for (const TBitfieldCase& c : BitfieldCases()) {
    SCOPED_TRACE(c.Name);
    TSurface picture;
    std::string error;
    ASSERT_TRUE(picture.LoadBMPMemory(c.File.data(), c.File.size(), error)) << error;
    ASSERT_EQ(picture.Width(), c.Width);
    // The cases give no height; it follows from the pixel count. Checking both sizes first keeps
    // the reads below inside the picture.
    ASSERT_EQ(picture.Height(), static_cast<int>(c.Pixels.size()) / c.Width);
    for (size_t i = 0; i < c.Pixels.size(); ++i) {
      const int x = static_cast<int>(i) % c.Width, y = static_cast<int>(i) / c.Width;
      EXPECT_EQ(picture.GetPixel(x, y), c.Pixels[i]) << "pixel " << x << ", " << y;
    }
  }
}

TEST(BitfieldBitmaps, RefusedWithWhatCannotBeRead) {
  // 66 bytes of headers and masks, then 16 of pixels. Cutting to 60 bytes ends inside the second
  // mask, which occupies bytes 58 to 61.
  const std::string good = BitfieldBmp(2, {{1, 2}, {3, 4}}, 32, {0xFF0000, 0xFF00, 0xFF});
  const struct {
    const char* Name;
    std::string File;
    const char* Reason;  // a part of the message
  } cases[] = {
      {"a mask with a hole", BitfieldBmp(1, {{0}}, 32, {0x00FF00FF, 0xFF00, 0xFF000000}), "red colour mask 0x00FF00FF"},
      {"a 16-bit mask past 16 bits", BitfieldBmp(1, {{0}}, 16, {0xF800, 0x1F0000, 0x1F}), "past the 16 bits"},
      {"the masks cut off", good.substr(0, 60), "before the colour masks"},
      {"the pixels cut off", good.substr(0, good.size() - 1), "ends before the last of its 2 x 2 pixels"},
      {"no width", BitfieldBmp(0, {{}}, 32, {0xFF0000, 0xFF00, 0xFF}), "holds no pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts with a picture of its own, so the last check can show that a refused file leaves the
    // old pixels in place.
    TSurface picture(2, 2, MakeColor(1, 2, 3));
    std::string error;
    EXPECT_FALSE(picture.LoadBMPMemory(c.File.data(), c.File.size(), error));
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    EXPECT_EQ(picture.GetPixel(1, 1), MakeColor(1, 2, 3));
  }
}

}  // namespace
