// The window layer on a real X display (its own Xvfb): the compositing manager check follows
// the manager's coming and going and costs no request to the server when asked; the screen
// grab reads what the display shows; a window goes right behind another.
#include <gtest/gtest.h>
#include <spawn.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <functional>
#include <memory>

#include "plat/ui/Application.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/ServerProcess.h"
#include "support/TestRun.h"
#include "support/Xvfb.h"

namespace {

constexpr int kBoundMs = 30000;

bool onX11 = false;  // the program's Qt runs on the Xvfb screen

xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The sequence number of a fresh request: how many requests were sent before it.
unsigned int NextSequence(xcb_connection_t* connection) {
  const unsigned int sequence = xcb_get_input_focus(connection).sequence;
  xcb_discard_reply(connection, sequence);
  return sequence;
}

// Runs Qt's loop until done() (checked every 20 ms) or the bound ran out; false then.
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > kBoundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

pid_t StartCompositor() {
  const char* argv[] = {"xcompmgr", nullptr};
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) == 0 ? pid : -1;
}

class CompositorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onX11) GTEST_SKIP() << "no X display (Xvfb)";
  }
};

TEST_F(CompositorTest, AskingSendsNoRequest) {
  xcb_connection_t* connection = QtConnection();
  ASSERT_NE(connection, nullptr);
  plat::ui::CompositorRuns();
  const unsigned int before = NextSequence(connection);
  for (int i = 0; i < 100; ++i) plat::ui::CompositorRuns();
  EXPECT_EQ(NextSequence(connection) - before, 1U);
}

TEST_F(CompositorTest, FollowsTheManager) {
  if (!support::OnPath("xcompmgr")) GTEST_SKIP() << "xcompmgr is not installed";
  EXPECT_FALSE(plat::ui::CompositorRuns());
  const pid_t compositor = StartCompositor();
  ASSERT_GT(compositor, 0);
  EXPECT_TRUE(PumpUntil([] { return plat::ui::CompositorRuns(); }));
  support::StopChild(compositor);
  EXPECT_TRUE(PumpUntil([] { return !plat::ui::CompositorRuns(); }));
}

class ScreenGrabTest : public CompositorTest {};

TEST_F(ScreenGrabTest, ReadsWhatTheDisplayShows) {
  QWidget shown(nullptr, Qt::FramelessWindowHint);
  shown.setStyleSheet("background: #2080C0");
  shown.setGeometry(100, 60, 80, 50);
  shown.show();
  plat::ui::BufferDC grabbed(0, 0);
  EXPECT_TRUE(PumpUntil([&] {
    return plat::ui::GrabScreen({100, 60, 180, 110}, grabbed) &&
           grabbed.GetPixel(40, 25).ToRgb() == plat::ui::RGB(0x20, 0x80, 0xC0);
  }));
  EXPECT_EQ(grabbed.GetPixel(0, 0).a, 255);
  EXPECT_FALSE(plat::ui::GrabScreen({10, 10, 10, 20}, grabbed)) << "an empty area";
}

class StackingTest : public CompositorTest {
 protected:
  // The top-level X window that holds the widget's (its frame's, under a window manager).
  static xcb_window_t TopOf(xcb_connection_t* connection, QWidget& widget) {
    xcb_window_t window = static_cast<xcb_window_t>(widget.internalWinId());
    for (;;) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
      if (tree == nullptr) return window;
      const bool top = tree->parent == tree->root;
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (top) return window;
      window = parent;
    }
  }
  // The position of the window among the root's children, bottom first; -1 when absent.
  static int StackPosition(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree == nullptr) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int position = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (children[i] == window) position = i;
    }
    std::free(tree);
    return position;
  }
  static bool Make(plat::ui::Window& window, plat::DWORD style) {
    return window.CreateEx(0, L"stack", L"", plat::ui::WS_POPUP | style, {50, 50, 150, 120}, nullptr) != 0;
  }
};

// Stacking a window behind another that were never shown leaves both without a native
// window (they become one when shown, not before).
TEST_F(StackingTest, HiddenWindowsStayAlien) {
  plat::ui::Window first;
  plat::ui::Window second;
  ASSERT_TRUE(Make(first, 0));
  ASSERT_TRUE(Make(second, 0));
  plat::ui::SetWindowPos(first.GetSafeHwnd(), second.GetSafeHwnd(), 0, 0, 0, 0,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE);
  EXPECT_FALSE(first.Widget()->testAttribute(Qt::WA_WState_Created));
  EXPECT_FALSE(second.Widget()->testAttribute(Qt::WA_WState_Created));
}

// A shown window goes right behind another shown one, which stays where it is.
TEST_F(StackingTest, ShownWindowGoesBehindTheOther) {
  xcb_connection_t* connection = QtConnection();
  ASSERT_NE(connection, nullptr);
  plat::ui::Window below;
  plat::ui::Window above;
  ASSERT_TRUE(Make(above, plat::ui::WS_VISIBLE));
  ASSERT_TRUE(Make(below, plat::ui::WS_VISIBLE));
  ASSERT_TRUE(PumpUntil([&] { return below.Widget()->internalWinId() != 0 && above.Widget()->internalWinId() != 0; }));
  const auto order = [&] {
    return StackPosition(connection, TopOf(connection, *below.Widget())) -
           StackPosition(connection, TopOf(connection, *above.Widget()));
  };
  ASSERT_TRUE(PumpUntil([&] { return order() > 0; })) << "the later window is not on top";
  plat::ui::SetWindowPos(below.GetSafeHwnd(), above.GetSafeHwnd(), 0, 0, 0, 0,
                         plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return order() < 0; }));
}

}  // namespace

// Qt must meet the display before the application exists.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<support::Xvfb> xvfb;
  if (support::OnPath("Xvfb")) xvfb = std::make_unique<support::Xvfb>();
  onX11 = xvfb && xvfb->Up();
  ::setenv("QT_QPA_PLATFORM", onX11 ? "xcb" : "offscreen", 1);
  if (onX11) ::setenv("DISPLAY", xvfb->Display().c_str(), 1);
  plat::ui::Application app(argc, argv);
  return support::RunTests();
}
