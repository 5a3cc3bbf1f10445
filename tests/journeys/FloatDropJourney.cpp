// The floating drop window ("拖拽上传"): files dragged from a file manager and dropped on it
// go up into the cloud's root. Once more without a compositing manager, where the
// translucent window must be drawn opaque, not as a black box.
#include "Journey.h"

namespace journey {
namespace {

class FloatDropJourney : public Journey {
 protected:
  void DroppedFilesGoUp() {
    const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
    ASSERT_TRUE(main) << "the main window did not open";
    const auto floating = Screen().WaitForWindow(kFloatTitle);
    ASSERT_TRUE(floating) << "the floating window did not show";
    const std::string before = Shot("floating");
    EXPECT_LT(Desktop::DarkShare(before, floating->x, floating->y, floating->width, floating->height), 0.2)
        << "the floating window is a dark box";

    support::TempDir local;
    const std::string first = "拖到悬浮窗 1%_一.txt";
    const std::string second = "拖到 悬浮窗_二.bin";
    std::string firstBytes;
    for (int i = 0; i < 3000; ++i) firstBytes += "第" + std::to_string(i) + "行 100%\n";
    const std::string secondBytes(70000, '\x5a');
    support::WriteFile(local.File(first), firstBytes);
    support::WriteFile(local.File(second), secondBytes);

    EXPECT_TRUE(
        Screen().DropFiles({local.File(first), local.File(second)}, floating->CenterX(), floating->CenterY()))
        << "the floating window did not take the drop";
    EXPECT_TRUE(DemoCloud().WaitForFile(first, firstBytes, 120s)) << first << " did not arrive whole";
    EXPECT_TRUE(DemoCloud().WaitForFile(second, secondBytes, 120s)) << second << " did not arrive whole";
    Shot("uploaded");
  }
};

class FloatDropJourneyWithoutCompositor : public FloatDropJourney {
 protected:
  FloatDropJourneyWithoutCompositor() { compositor_ = false; }
};

TEST_F(FloatDropJourney, DroppedFilesGoUp) { DroppedFilesGoUp(); }

TEST_F(FloatDropJourneyWithoutCompositor, DroppedFilesGoUp) { DroppedFilesGoUp(); }

}  // namespace
}  // namespace journey
