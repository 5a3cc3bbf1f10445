// The first-run guides: on a machine where nobody has seen them, the main window shows the
// tip about the floating window after the sign-in; its go button opens the full-screen
// guide, a layer that darkens the whole screen; closing the guide brings the main window
// back with the floating window. Once more without a compositing manager, where the layer
// must still darken the screen, not hide it under a grey or black box.
#include <filesystem>

#include "Journey.h"
#include "ScreenPicture.h"

namespace journey {
namespace {

constexpr char kGuideForm[] = "UserGuideUI";
constexpr double kTipDrawn = 0.02;
// The layer's shade (alpha 150 of black) over the desktop's grey (0x80).
constexpr int kShadedGrey = 128 * (255 - 150) / 255;
// The full-screen guide's close button: 30 pixels wide, 263 pixels left of the screen's
// right edge minus 470, 173 pixels down (its centre).
constexpr int kCloseFromRight = 470 - 263;
constexpr int kCloseY = 173;
// The picture's left edge, 470 pixels left of the screen's right edge; its ink.
constexpr int kPictureFromRight = 470;
constexpr Rgb kGuideInk{0x6C, 0x00, 0xB6};
// Screen parts the guide's picture leaves free: the left half's lower part.
constexpr int kFreeX = 40;
constexpr int kFreeY = 400;
constexpr int kFreeWidth = 560;
constexpr int kFreeHeight = 360;

class GuideJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(Home() + "/config");
    support::WriteFile(Home() + "/config/Config.ini", "[USER_CONFIG]\nAlready Scaned=0\n");
  }

  void GuidesLeadToTheFloatingWindow() {
    const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
    ASSERT_TRUE(main) << "the main window did not open";
    std::string shot;
    EXPECT_TRUE(WaitUntil([&] {
      shot = Shot("tip");
      return UnlikeText(shot, *main, kGuideForm, "GuideTitle", "认识悬浮窗") < kTipDrawn;
    })) << "the tip about the floating window did not show";

    const auto go = FormElement("UISkin", kGuideForm, "RssGuideGoBtn");
    ASSERT_TRUE(go);
    const std::vector<std::string> before = Screen().VisibleWindowIds();
    ClickElement(go->Offset(main->x, main->y));
    const auto screenSized = [](const WindowBox& w) { return w.x == 0 && w.y == 0 && w.width == 1280 && w.height == 800; };
    const auto layer = Screen().WaitForNewWindow(before, screenSized);
    ASSERT_TRUE(layer) << "the full-screen guide did not open";
    EXPECT_TRUE(WaitUntilNoWindow(kMainWidth)) << "the main window stayed beside the guide";
    EXPECT_TRUE(WaitUntil([&] {
      shot = Shot("full-screen-guide");
      return Desktop::ShareUnlike(shot, kFreeX, kFreeY, kFreeWidth, kFreeHeight,
                                  Rgb{kShadedGrey, kShadedGrey, kShadedGrey}) < 0.05;
    }, 30s)) << "the guide does not darken the desktop under it";

    // The picture is a bubble that points at the floating window's place, where it shows
    // the floating window with its arrow; around them the screen stays darkened.
    const ScreenPicture guide(shot);
    const int left = layer->width - kPictureFromRight;
    const Rect floatingPlace{layer->width - 195, 76, layer->width - 65, 172};
    EXPECT_TRUE(guide.Block({floatingPlace.CenterX() - 25, floatingPlace.CenterY() - 25, floatingPlace.CenterX() + 25,
                             floatingPlace.CenterY() + 25},
                            Near(kGuideInk, 30), 3))
        << "no floating window's arrow where the floating window stands";
    EXPECT_GT(guide.Share({left, 40, left + 200, 100}, Near({kShadedGrey, kShadedGrey, kShadedGrey}, 6)), 0.9)
        << "the picture is a box over the screen, not a bubble";

    Screen().Click(layer->width - kCloseFromRight, kCloseY);
    EXPECT_TRUE(WaitForMainWindow()) << "the main window did not come back";
    EXPECT_TRUE(Screen().WaitForWindow(kFloatTitle)) << "the floating window did not show";
    Shot("after-guide");
  }
};

class GuideJourneyWithoutCompositor : public GuideJourney {
 protected:
  GuideJourneyWithoutCompositor() { compositor_ = false; }
};

TEST_F(GuideJourney, GuidesLeadToTheFloatingWindow) { GuidesLeadToTheFloatingWindow(); }

TEST_F(GuideJourneyWithoutCompositor, GuidesLeadToTheFloatingWindow) { GuidesLeadToTheFloatingWindow(); }

}  // namespace
}  // namespace journey
