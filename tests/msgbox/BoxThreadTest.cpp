#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <atomic>

#include "BoxDriver.h"
#include "BoxRunner.h"
#include "DrawnTestSupport.h"
#include "OrvaneMsgBox.h"
#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

using namespace plat::ui;

constexpr plat::UINT kAsk = plat::WM_USER + 77;
constexpr plat::DWORD kJoinMs = 15000;

// A window on the GUI thread that answers kAsk with 42.
class AnsweringWindow : public Window {
 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == kAsk) return 42;
    return Window::WindowProc(message, wParam, lParam);
  }
};

MsgBoxSettings Question(const wchar_t* caption) {
  MsgBoxSettings s;
  s.text = L"是否继续？";
  s.caption = caption;
  s.buttonFlags = 2;
  s.iconFlags = 0x10;
  return s;
}

class BoxThreadTest : public drawntest::DrawnTest {};

// A worker's SendMessage to a GUI-thread window is answered while the GUI thread sits in
// the library's modal box.
TEST_F(BoxThreadTest, SendToTheGuiThreadDuringTheBox) {
  AnsweringWindow window;
  ASSERT_TRUE(window.CreateEx(0, L"Answering", L"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
  const plat::HWND target = window.GetSafeHwnd();
  std::atomic<plat::LRESULT> answer{0};
  plat::Thread worker("asker");
  const int result = boxtest::WithBox("发送", [&](QWidget* box) {
    worker.Start([&](plat::StopSignal&) { answer = plat::SendMessage(target, kAsk, 0, 0); });
    EXPECT_TRUE(drawntest::PumpUntil([&] { return answer.load() != 0; }));
    boxtest::ClickAt(box, 273, 189);
  }, [] { return UMessageBox(nullptr, L"是否继续？", L"发送", 2, 0x10, 0, 0, nullptr, nullptr); });
  EXPECT_TRUE(worker.Join(kJoinMs));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(answer.load(), 42);
}

// Called from a worker, the library's box runs on the GUI thread and the worker gets its
// result once it closed.
TEST_F(BoxThreadTest, WorkerCallRunsOnTheGuiThread) {
  std::atomic<int> result{0};
  bool onGui = false;
  boxtest::BoxDriver driver("来自工作线程", [&](QWidget* box) {
    onGui = box->thread() == QCoreApplication::instance()->thread();
    QTest::keyClick(box, Qt::Key_Return);
  });
  plat::Thread worker("caller");
  worker.Start([&](plat::StopSignal&) {
    result = UMessageBox(nullptr, L"工作线程的提问", L"来自工作线程", 2, 0x10, 0, 0, nullptr, nullptr);
  });
  EXPECT_TRUE(drawntest::PumpUntil([&] { return result.load() != 0; }));
  EXPECT_TRUE(worker.Join(kJoinMs));
  EXPECT_TRUE(driver.Acted());
  EXPECT_TRUE(onGui);
  EXPECT_EQ(result.load(), 1);
}

// A worker that waits for its box keeps answering the messages the GUI thread sends to its
// windows meanwhile.
TEST_F(BoxThreadTest, WaitingWorkerServesSends) {
  std::atomic<plat::HWND> workerWindow{nullptr};
  std::atomic<int> result{0};
  plat::LRESULT answer = 0;
  boxtest::BoxDriver driver("同一副本", [&](QWidget* box) {
    answer = plat::SendMessage(workerWindow.load(), kAsk, 0, 0);
    boxtest::ClickAt(box, 352, 189);
  });
  plat::Thread worker("waiter");
  worker.Start([&](plat::StopSignal&) {
    const plat::HWND own = plat::CreateWindow(L"Worker", L"", nullptr, [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      return m == kAsk ? plat::LRESULT{7} : plat::DefWindowProc(h, m, w, l);
    });
    workerWindow = own;
    result = msgbox::ShowBox(nullptr, Question(L"同一副本")).result;
    plat::DestroyWindow(own);
  });
  EXPECT_TRUE(drawntest::PumpUntil([&] { return result.load() != 0; }));
  EXPECT_TRUE(worker.Join(kJoinMs));
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(result.load(), 2);
}

// A parent window owns the box, which is centred over it, also when the box is asked for
// through the exported entry with the host's handle.
TEST_F(BoxThreadTest, ParentOwnsAndCentres) {
  AnsweringWindow parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Parent", L"parent", WS_POPUP | WS_VISIBLE, RECT{50, 60, 850, 660}, nullptr));
  QWidget* owner = nullptr;
  QPoint centre;
  boxtest::WithBox("有父窗口", [&](QWidget* box) {
    owner = box->parentWidget();
    centre = box->frameGeometry().center();
    QTest::keyClick(box, Qt::Key_Escape);
  }, [&] { return msgbox::ShowBox(parent.GetSafeHwnd(), Question(L"有父窗口")).result; });
  EXPECT_EQ(owner, parent.Widget());
  EXPECT_LE((centre - parent.Widget()->frameGeometry().center()).manhattanLength(), 2);

  owner = nullptr;
  boxtest::WithBox("宿主父窗口", [&](QWidget* box) {
    owner = box->parentWidget();
    QTest::keyClick(box, Qt::Key_Escape);
  }, [&] { return UMessageBox(parent.GetSafeHwnd(), L"x", L"宿主父窗口", 1, 0, 0, 0, nullptr, nullptr); });
  EXPECT_EQ(owner, parent.Widget());
}

}  // namespace
