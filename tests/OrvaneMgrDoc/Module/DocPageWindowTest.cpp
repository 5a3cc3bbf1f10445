// The module's file-manager page over the module's own units: the page on its form with
// the catalogue view placed, the host codes and the web hand-over reaching it, and the
// page gone with its transfer window when the module closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "Account/CLockSettings.h"
#include "CmdManager/ITransferEngine.h"
#include "CmdManager/TaskEvent.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileView/CFileViewControl.h"
#include "Module/CDocPageWindow.h"
#include "Module/CDocSession.h"
#include "PlugInContract/IApplication.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/Tips/CDocDragMoveDlg.h"
#include "mfcctrl/Tips/CInfoTip.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/Skin.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

constexpr int kCodeChooseFolder = 4981;
constexpr int kCodeShowFileManager = 1233;
constexpr plat::UINT kMsgWebTask = 2818;

class FakeEngine final : public ITransferEngine {
 public:
  std::vector<std::unique_ptr<TaskEvent>> events;
  bool AddTask(std::unique_ptr<TaskEvent> event) override {
    events.push_back(std::move(event));
    return true;
  }
  void SignalTaskEvent() override {}
  bool QueueDelTaskEvents(std::vector<ShareDelRequest>) override { return true; }
  int RefreshTaskCount() override { return 0; }
};

// Records the codes; chooses folder for 4981 and relays 1233 back to the page as the module
// does (posted).
class PageHost final : public IApplication {
 public:
  std::vector<int> codes;
  std::wstring folder;
  plat::HWND page = nullptr;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override {
    codes.push_back(code);
    if (code == kCodeChooseFolder && !folder.empty()) {
      *reinterpret_cast<int*>(w) = 1;
      *reinterpret_cast<std::wstring*>(l) = folder;
    }
    if (code == kCodeShowFileManager && page != nullptr) plat::PostMessage(page, kCodeShowFileManager, 0, 0);
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
  bool Got(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

class Parent final : public plat::ui::Window {};

class DocPageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(parent_.CreateEx(0, L"Host", L"host", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {50, 50, 948, 569},
                                 nullptr));
    page_.Attach(skin_.get(), &host_);
  }
  void TearDown() override {
    page_.Close();
    FreeDragMoveLabel();
    CGetNetDiskInfo::GetInstance()->Bind(nullptr, {});
    parent_.DestroyWindow();
  }

  // The page placed and shown in the parent as the host does.
  plat::HWND Open() {
    const plat::HWND page = page_.Create(parent_.GetSafeHwnd());
    if (page == nullptr) return nullptr;
    plat::ui::MoveWindow(page, 0, 0, 898, 519, plat::TRUE);
    plat::ui::ShowWindow(page, plat::ui::SW_SHOW);
    support::PumpPosted();
    return page;
  }

  static plat::WPARAM HeapText(const wchar_t* text) {
    const std::size_t size = std::wcslen(text) + 1;
    auto* copy = new wchar_t[size];
    std::wmemcpy(copy, text, size);
    return reinterpret_cast<plat::WPARAM>(copy);
  }

  support::TempHome home_;
  std::unique_ptr<plat::skin::Skin> skin_;
  Parent parent_;
  PageHost host_;
  CDocSession session_;
  CLockSettings lock_{session_};
  support::ManualClock clock_;
  support::FakeWindowTimers timers_{clock_};
  CDocPageWindow page_{session_, lock_, &timers_};
};

// The page is the form "MyDocumentDUI" with every control bound, a child of the host's
// window; the catalogue view is its child and fills the list placeholder; one page per
// module however often the host asks.
TEST_F(DocPageWindowTest, PageOnItsFormWithTheViewPlaced) {
  const plat::HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page, page_.Handle());
  EXPECT_EQ(page, page_.Create(parent_.GetSafeHwnd())) << "a second request gives the same page";
  EXPECT_EQ(plat::GetParent(page), parent_.GetSafeHwnd());
  CMyDocumentDlg& dlg = *page_.Page();
  for (int i = 0; i < static_cast<int>(DocCtrl::Count); ++i) {
    EXPECT_NE(dlg.Controls()[static_cast<DocCtrl>(i)], nullptr) << DocControls::Name(static_cast<DocCtrl>(i));
  }
  ASSERT_NE(dlg.View(), nullptr);
  const plat::HWND view = dlg.View()->Handle();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(plat::GetParent(view), page);
  EXPECT_TRUE(plat::ui::IsWindowVisible(view));
  auto* fileView = dynamic_cast<CFileViewControl*>(dlg.View());
  ASSERT_NE(fileView, nullptr);
  ASSERT_NE(fileView->View().GetInfoTip(), nullptr);
  EXPECT_FALSE(plat::ui::IsWindowVisible(fileView->View().GetInfoTip()->GetHwnd())) << "the information tip waits for the mouse";
  const auto* label = dynamic_cast<CDocDragMoveDlg*>(fileView->View().MoveLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetSafeHwnd(), nullptr) << "the move-to label is made from the module's skin, which has its form";

  plat::ui::RECT viewRect{}, pageRect{};
  plat::ui::GetWindowRect(view, &viewRect);
  plat::ui::GetWindowRect(page, &pageRect);
  const plat::skin::DuiRect holder = GetDuiCtrlObject(dlg.Controls()[DocCtrl::ListViewHolder]);
  EXPECT_EQ(viewRect.top - pageRect.top, holder.top);
  EXPECT_EQ(viewRect.bottom - pageRect.top, holder.bottom);
  EXPECT_EQ(viewRect.right - pageRect.left, holder.right);
  EXPECT_GT(viewRect.right - viewRect.left, 400);

  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(page, shot));
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/docmodule-page.png"));
}

// The page's host codes go to the host application (a skin notice closes the tray menu,
// 1108); the page's transfer window comes 2 s after creation over the module's host and
// goes with the page.
TEST_F(DocPageWindowTest, HostCodesAndTransferWindow) {
  const plat::HWND page = Open();
  ASSERT_NE(page, nullptr);
  plat::SendMessage(page, 0x403, 0, 0);
  EXPECT_TRUE(host_.Got(1108));
  timers_.Advance(1999);
  EXPECT_EQ(page_.Page()->TransferWindow(), nullptr);
  timers_.Advance(1);
  CTransManageUIDlg* transfers = page_.Page()->TransferWindow();
  ASSERT_NE(transfers, nullptr);
  const plat::HWND transferWindow = transfers->GetSafeHwnd();
  EXPECT_TRUE(plat::IsWindow(transferWindow));

  page_.OnNotify(1142, 0, 0);
  page_.OnSync(1095, 0, 0);
  page_.Close();
  EXPECT_EQ(page_.Handle(), nullptr);
  EXPECT_EQ(page_.Page(), nullptr);
  EXPECT_FALSE(plat::IsWindow(transferWindow));
  page_.OnNotify(1142, 0, 0);  // no page: nothing
  EXPECT_NE(Open(), nullptr) << "the module can make its page again";
}

constexpr wchar_t kHandOver[] =
    L"<xml><login account=\"a\"/><download>"
    L"<file fileid=\"F1\" parentid=\"00019700101000000001\" filename=\"a.txt\" isfile=\"true\" totalsize=\"3\"/>"
    L"</download></xml>";

// A web page's download handed to the page: the folder is asked from the host, the host is
// asked to show the file manager, and once the transfer window exists (timer 8800) the
// page's timer 1300 hands the request to the engine.
TEST_F(DocPageWindowTest, WebHandOverReachesTheEngine) {
  FakeEngine engine;
  CGetNetDiskInfo::GetInstance()->Bind(&engine, [this](int code) { host_.CustomMessage(code, 0, 0); });
  host_.folder = L"/home/u/下载";
  host_.page = Open();
  ASSERT_NE(host_.page, nullptr);
  EXPECT_EQ(1, plat::SendMessage(host_.page, kMsgWebTask, HeapText(kHandOver), 0));
  EXPECT_TRUE(host_.Got(kCodeChooseFolder));
  EXPECT_TRUE(host_.Got(kCodeShowFileManager));
  ASSERT_TRUE(support::PumpUntil([this] { return timers_.Running(CMyDocumentDlg::kShowTransferTimer); }, 10000));
  timers_.Advance(100);
  EXPECT_TRUE(engine.events.empty()) << "no transfer window yet";
  timers_.Advance(2000);
  ASSERT_EQ(1u, engine.events.size());
  EXPECT_EQ(L"/home/u/下载", engine.events[0]->desPath);
  EXPECT_FALSE(timers_.Running(CMyDocumentDlg::kShowTransferTimer));

  EXPECT_EQ(0, plat::SendMessage(host_.page, kMsgWebTask, 0, 0)) << "no text: nothing";
}

}  // namespace
