// The window layer on a real X display (its own Xvfb): the compositing manager check follows
// the manager's coming and going and costs no request to the server when asked; the screen
// grab reads what the display shows.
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
#include "plat/ui/WindowApi.h"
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
