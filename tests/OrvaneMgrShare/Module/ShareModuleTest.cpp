/*
 * Drives CShare through Notify, Sync and GetModule and checks what reaches its page and the page's
 * window. Method calls on the fake page are kept as a list of names and messages to the window as
 * a list of numbers, so both content and order can be compared. The fixture creates the window up
 * front, but the page reports none until a test hands it over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CShare.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

namespace {

// A page whose window is the test's; records what the module asked of it.
class FakePage final : public ISharePage {
 public:
  // Null until a test assigns it. Create makes no window of its own but returns this one, so
  // Create and Window agree.
  plat::HWND window = nullptr;
  bool visible = true;
  std::vector<std::string> calls;
  ShareSession session;
  plat::HWND Create(plat::HWND, const ShareSession& given) override {
    session = given;
    calls.push_back("create");
    return window;
  }
  plat::HWND Window() const override { return window; }
  bool Visible() const override { return visible; }
  void RefreshShown() override { calls.push_back("refresh"); }
  void SetDropWindow(plat::HWND) override { calls.push_back("drop"); }
  void ShowPage() override { calls.push_back("show"); }
  void Close() override { calls.push_back("close"); }
};

class ShareModuleTest : public ::testing::Test {
 protected:
  ShareModuleTest() {
    window_ = plat::CreateWindow(L"SharePage", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      // Lower-numbered messages, such as those of window creation and destruction, are left out so
      // that got_ can be compared exactly.
      if (m >= 0x0200) got_.push_back(m);
      return plat::DefWindowProc(h, m, w, l);
    });
  }
  ~ShareModuleTest() override {
    if (window_ != nullptr) plat::DestroyWindow(window_);
  }

  CUpDownloadSetter store_;
  FakePage page_;
  // Holds pointers to store_ and page_, so it is declared after them and destroyed before them.
  CShare module_{CShare::Parts{nullptr, nullptr, &store_, &page_}};
  plat::HWND window_ = nullptr;
  std::vector<plat::UINT> got_;
};

// The store's address on every 4984; Sync answers 1 whatever the code; unknown codes and
// null lists are ignored.
TEST_F(ShareModuleTest, StoreAddressAndQuietCodes) {
  // Asked twice to show that the answer is not used up by the first request.
  for (int i = 0; i < 2; ++i) {
    CUpDownloadSetter* answer = nullptr;
    EXPECT_EQ(module_.Notify(4984, 0, reinterpret_cast<plat::LPARAM>(&answer)), 1);
    EXPECT_EQ(answer, &store_);
  }
  EXPECT_EQ(module_.Notify(4984, 0, 0), 1);
  for (int code : {0, 1054, 4904, 4905, 99999}) EXPECT_EQ(module_.Sync(code, 0, 0), 1);
  EXPECT_EQ(module_.Notify(4946, 0, 0), 1);
  EXPECT_EQ(module_.Notify(1329, 0, 0), 1);
  EXPECT_EQ(module_.Notify(4904, 0, 0), 1);
  EXPECT_TRUE(page_.calls.empty());
}

// The page's codes reach it only while its window lives.
TEST_F(ShareModuleTest, PageCodesWaitForThePageWindow) {
  for (int code : {1330, 2825, 4867, 4945, 4993, 2826}) module_.Notify(code, 0, 0);
  EXPECT_TRUE(page_.calls.empty());

  page_.window = window_;
  wchar_t name[kModuleTextUnits];
  wchar_t title[kModuleTextUnits];
  plat::HWND view = nullptr;
  EXPECT_EQ(module_.GetModule(nullptr, name, title, &view), 1);
  EXPECT_EQ(view, window_);
  EXPECT_EQ(std::wstring(name), L"ShareDlg");
  EXPECT_EQ(std::wstring(title), L"共享");
  for (int code : {1330, 2825, 4945}) module_.Notify(code, 0, 0);
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"create", "refresh", "drop", "show"}));

  // Notified before the wheel code yet expected after it in got_: a posted message waits for the
  // loop below, a sent one arrives at once.
  module_.Notify(4993, 7, 8);
  module_.Notify(4867, 120, 0);
  // With the page hidden the same wheel code must add nothing, so got_ holds one 0x020A for two
  // notifications.
  page_.visible = false;
  module_.Notify(4867, 120, 0);
  module_.Notify(2826, 0, 0);
  plat::RunLoopUntil([&] { return got_.size() >= 3; }, 5000);
  // the wheel is sent; the badge and the notice that transfers run are posted
  EXPECT_EQ(got_, (std::vector<plat::UINT>{0x020A, 4993, 2826}));
}

}  // namespace
