/*
 * Checks what CSDrawIconView paints for an empty list, with and without the upload hint. The
 * fixture writes solid-colour pictures into a temporary program folder, the view draws them
 * through an image cache onto a recording device context, and the test searches the recorded image
 * calls by picture size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "ShareView/CSDrawIconView.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/Text.h"
#include "plat/ui/RecordingDC.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using plat::ui::DrawCall;
using plat::ui::RECT;

constexpr int kClientW = 800;
constexpr int kClientH = 300;
// Each picture of its own size, so that a drawing shows which one it was.
constexpr plat::ui::SIZE kSentSize{120, 90};
constexpr plat::ui::SIZE kHintSize{200, 40};

class ShareIconViewTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(program.File("images/ShareImg"));
    std::filesystem::create_directories(program.File("images/MyDocImg"));
    drawntest::WriteSolidImage(program.File("images/ShareImg/EmptySentShare.png"), kSentSize.cx, kSentSize.cy,
                               plat::ui::RGB(200, 100, 50));
    drawntest::WriteSolidImage(program.File("images/MyDocImg/EmptyFolderDetail.png"), kHintSize.cx, kHintSize.cy,
                               plat::ui::RGB(100, 0, 180));
  }

  // Returns the target rectangles of image calls whose source picture has this size, in drawing
  // order; empty if it was not drawn.
  std::vector<RECT> PlacesOf(plat::ui::SIZE size) const {
    std::vector<RECT> out;
    for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) {
      if (call.imageSize.cx == size.cx && call.imageSize.cy == size.cy) out.push_back(call.rect);
    }
    return out;
  }

  support::TempDir program;
  // Declared before the image cache, which is constructed from it.
  support::ManualClock clock;
  CImageCache images{clock};
  plat::ui::RecordingDC dc;
};

// An empty folder that takes uploads shows the upload hint at (60, 65) below the empty
// list's picture; other empty lists show the picture alone.
TEST_F(ShareIconViewTest, UploadHintOnlyWhereUploadsAreTaken) {
  // Right and bottom are the corner plus the picture's size, 260 and 105, so the hint must be
  // drawn unscaled.
  const RECT hint{60, 65, 60 + kHintSize.cx, 65 + kHintSize.cy};
  for (const bool on : {false, true}) {
    CSDrawIconView icons(images, clock, plat::FromUtf8(program.Path()));
    icons.SetEmptyFolderHint(on);
    // The device context is shared by both passes; without this the second would count the first
    // one's empty-list picture too.
    dc.Clear();
    EXPECT_TRUE(icons.DrawEmptyImage(dc, kClientW, kClientH));
    EXPECT_EQ(PlacesOf(kSentSize).size(), 1u) << on;
    EXPECT_EQ(PlacesOf(kHintSize), on ? std::vector<RECT>{hint} : std::vector<RECT>{}) << on;
  }
}

}  // namespace
