// Downloads a web page hands over, as the module's window takes them: the folder asked
// from the host, the text read and freed, the host asked to show the file manager, and the
// requests handed to the engine only when timer 1300 fires after 1233 came back.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "CmdManager/ITransferEngine.h"
#include "CmdManager/TaskEvent.h"
#include "Module/CWebTaskRelay.h"
#include "PlugInHost/IApplication.h"
#include "Transport/Records/TaskRecords.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"

namespace {

class FakeEngine final : public ITransferEngine {
 public:
  std::vector<std::unique_ptr<TaskEvent>> events;
  int signals = 0;
  bool AddTask(std::unique_ptr<TaskEvent> event) override {
    events.push_back(std::move(event));
    return true;
  }
  void SignalTaskEvent() override { ++signals; }
  bool QueueDelTaskEvents(std::vector<ShareDelRequest>) override { return true; }
  int RefreshTaskCount() override { return 0; }
};

// Chooses a folder for 4981 (none while folder is empty) and relays 1233 back to the view
// as a posted message, as the host and the module do.
class RelayHost final : public IApplication {
 public:
  std::wstring folder;
  plat::HWND view = nullptr;
  std::vector<int> codes;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override {
    codes.push_back(code);
    if (code == CWebTaskRelay::kCodeChooseFolder && !folder.empty()) {
      *reinterpret_cast<int*>(w) = 1;
      *reinterpret_cast<std::wstring*>(l) = folder;
    }
    if (code == CWebTaskRelay::kMsgShowView && view != nullptr) plat::PostMessage(view, CWebTaskRelay::kMsgShowView, 0, 0);
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

constexpr wchar_t kHandOver[] =
    L"<xml><login account=\"a\"/><download>"
    L"<share fileid=\"S1\" parentid=\"P\" filename=\"共享.txt\" isfile=\"true\" totalsize=\"5\"/>"
    L"<file fileid=\"F1\" parentid=\"00019700101000000001\" filename=\"a.txt\" isfile=\"true\" totalsize=\"3\"/>"
    L"</download></xml>";

class WebTaskRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = plat::CreateWindow(L"WebTaskView", L"", nullptr,
                               [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                 plat::LRESULT result = 0;
                                 return relay_.OnMessage(h, m, w, l, result) ? result : plat::DefWindowProc(h, m, w, l);
                               });
    ASSERT_NE(view_, nullptr);
    host_.view = view_;
    receiver_.Bind(&engine_, [this](int code) { host_.CustomMessage(code, 0, 0); });
    relay_.SetHost(&host_);
  }
  void TearDown() override { plat::DestroyWindow(view_); }

  // A copy of text on the heap, as the host sends it.
  static plat::WPARAM HeapText(const wchar_t* text) {
    const std::size_t size = std::wcslen(text) + 1;
    auto* copy = new wchar_t[size];
    std::wmemcpy(copy, text, size);
    return reinterpret_cast<plat::WPARAM>(copy);
  }

  support::ManualClock clock_;
  support::FakeWindowTimers timers_{clock_};
  CGetNetDiskInfo receiver_;
  CWebTaskRelay relay_{receiver_, timers_};
  FakeEngine engine_;
  RelayHost host_;
  plat::HWND view_ = nullptr;
};

// With a folder: the text is read, 1233 comes back and starts the 100 ms timer, and the
// requests reach the engine when it fires, the file request before the share request,
// each signalled; the timer then stops.
TEST_F(WebTaskRelayTest, HandOverReachesTheEngineWhenTheTimerFires) {
  host_.folder = L"/home/u/下载";
  EXPECT_EQ(1, plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, HeapText(kHandOver), 0));
  EXPECT_EQ((std::vector<int>{CWebTaskRelay::kCodeChooseFolder, CWebTaskRelay::kMsgShowView}), host_.codes);
  ASSERT_EQ(plat::RunLoopUntil([this] { return timers_.Running(CWebTaskRelay::kTimerAddTask); }, 10000),
            plat::LoopEnd::Done);
  EXPECT_EQ(CWebTaskRelay::kAddTaskDelayMs, timers_.Period(CWebTaskRelay::kTimerAddTask));

  timers_.Advance(CWebTaskRelay::kAddTaskDelayMs - 1);
  EXPECT_TRUE(engine_.events.empty());
  timers_.Advance(1);
  ASSERT_EQ(2u, engine_.events.size());
  EXPECT_EQ(2, engine_.signals);
  EXPECT_FALSE(timers_.Running(CWebTaskRelay::kTimerAddTask));
  for (const auto& event : engine_.events) {
    EXPECT_EQ(CONFLICT_WEB, event->bConflict);
    EXPECT_EQ(L"/home/u/下载", event->desPath);
  }
  ASSERT_EQ(1u, engine_.events[0]->webTree.files.size());
  EXPECT_EQ(L"a.txt", engine_.events[0]->webTree.files[0]->Name);
  ASSERT_EQ(1u, engine_.events[1]->webTree.files.size());
  EXPECT_EQ(L"共享.txt", engine_.events[1]->webTree.files[0]->Name);
}

// No folder chosen (the dialog cancelled) or no host: 0, nothing read, the host not asked
// to show the file manager, no timer; the text is freed either way.
TEST_F(WebTaskRelayTest, NoFolderReadsNothing) {
  EXPECT_EQ(0, plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, HeapText(kHandOver), 0));
  EXPECT_EQ(std::vector<int>{CWebTaskRelay::kCodeChooseFolder}, host_.codes);
  relay_.SetHost(nullptr);
  EXPECT_EQ(0, plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, HeapText(kHandOver), 0));
  EXPECT_EQ(0, plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, 0, 0));
  EXPECT_FALSE(timers_.Running(CWebTaskRelay::kTimerAddTask));

  receiver_.AddTask();
  EXPECT_TRUE(engine_.events.empty());
}

// Two hand-overs before the timer fires go to the engine together; another window timer
// is not the relay's.
TEST_F(WebTaskRelayTest, HandOversCollectUntilTheTimer) {
  host_.folder = L"/d";
  plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, HeapText(kHandOver), 0);
  plat::SendMessage(view_, CWebTaskRelay::kMsgWebTask, HeapText(kHandOver), 0);
  ASSERT_EQ(plat::RunLoopUntil([this] { return timers_.Running(CWebTaskRelay::kTimerAddTask); }, 10000),
            plat::LoopEnd::Done);
  plat::LRESULT result = 0;
  EXPECT_FALSE(relay_.OnMessage(view_, plat::WM_TIMER, 1500, 0, result));
  timers_.Advance(CWebTaskRelay::kAddTaskDelayMs);
  EXPECT_EQ(4u, engine_.events.size());
}

}  // namespace
