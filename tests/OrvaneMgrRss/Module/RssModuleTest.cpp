/*
 * Drives a CRss built over a fake page, a fake cache and a store getter, and checks what its calls
 * do to them. The page fake logs calls by name, the cache fake counts its closes, and a real
 * window made by the fixture collects the messages the module delivers. The page reports a null
 * window until a test assigns page_.window, which has to happen before GetModule asks the page to
 * create one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CRss.h"
#include "RssPage/IRssPage.h"
#include "RssPage/IRssPageCache.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

namespace {

// A page whose window is the test's; records what the module asked of it.
class FakePage final : public IRssPage {
 public:
  plat::HWND window = nullptr;
  // Kept in call order, so a test compares the whole sequence at once; Window() leaves no entry,
  // so the module may query it freely.
  std::vector<std::string> calls;
  void SetSession(const std::wstring&, const std::wstring&) override { calls.push_back("session"); }
  void SetHost(IApplication*, plat::skin::Skin*) override { calls.push_back("host"); }
  plat::HWND Create(plat::HWND) override {
    calls.push_back("create");
    return window;
  }
  plat::HWND Window() const override { return window; }
  void SetDropWindow(plat::HWND given) override {
    calls.push_back("drop");
    drop = given;
  }
  void ShowPage() override { calls.push_back("show"); }
  void Close() override { calls.push_back("close"); }
  plat::HWND drop = nullptr;
};

// A cache that only counts its stops.
class FakeCache final : public IRssPageCache {
 public:
  int closed = 0;
  void Start(plat::HWND, const std::wstring&, const std::wstring&) override {}
  void Close() override { ++closed; }
  void Refresh() override {}
  void SetMore() override {}
  int ChangeSubscription(int, const std::vector<std::wstring>&) override { return 0; }
  void SetSubscribeFlag(const std::wstring&, int) override {}
  int IsSubscribeState(const std::wstring&, int) override { return 1; }
  int SubscribeSync(RssSubscribeResult&, const std::wstring&, const std::vector<std::wstring>&) override { return -1; }
  IShareCopyOwner* CopyOwner() override { return nullptr; }
};

CUpDownloadSetter* TestStore() {
  // Static, so each call gives the same address and the answer to 4985 can be compared by pointer.
  static CUpDownloadSetter store;
  return &store;
}

class RssModuleTest : public ::testing::Test {
 protected:
  RssModuleTest() {
    window_ = plat::CreateWindow(L"RssPage", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      // Messages below 0x0400 (WM_USER) are the system's own, such as those of window creation;
      // leaving them out keeps the counts exact. The codes used here, such as 2826 and 4993, lie
      // above 1024.
      if (m >= 0x0400) got_.push_back({m, w, l});
      return plat::DefWindowProc(h, m, w, l);
    });
  }
  ~RssModuleTest() override {
    // Destroyed in the body, while got_ still exists, because the window procedure captures this
    // and may append to got_ during destruction.
    if (window_ != nullptr) plat::DestroyWindow(window_);
  }

  struct Got {
    plat::UINT message;
    plat::WPARAM w;
    plat::LPARAM l;
  };

  FakePage page_;
  FakeCache cache_;
  // Declared after page_ and cache_, whose addresses it holds, so it is built after them and
  // destroyed before them.
  CRss module_{CRss::Parts{&page_, &cache_, &TestStore}};
  plat::HWND window_ = nullptr;
  std::vector<Got> got_;
};

// The store's address on every 4985; Sync answers 1 whatever the code; CanQuit never
// refuses; unknown codes and a null out-pointer are ignored.
TEST_F(RssModuleTest, StoreAddressAndQuietCodes) {
  for (int i = 0; i < 2; ++i) {
    CUpDownloadSetter* answer = nullptr;
    EXPECT_EQ(module_.Notify(4985, 0, reinterpret_cast<plat::LPARAM>(&answer)), 1);
    EXPECT_EQ(answer, TestStore());
  }
  EXPECT_EQ(module_.Notify(4985, 0, 0), 1);
  for (int code : {0, 1054, 4959, 4985, 99999}) EXPECT_EQ(module_.Sync(code, 0, 0), 1);
  EXPECT_EQ(module_.Notify(4904, 0, 0), 1);
  EXPECT_TRUE(module_.CanQuit());
  EXPECT_TRUE(page_.calls.empty());
}

// 2825, 4959, 4993 and 2826 reach the page only while its window lives: before GetModule
// nothing happens and nothing is sent.
TEST_F(RssModuleTest, PageCodesWaitForThePageWindow) {
  for (int code : {2825, 4959, 4993, 2826}) EXPECT_EQ(module_.Notify(code, 1, 2), 1);
  EXPECT_TRUE(page_.calls.empty());
  EXPECT_TRUE(got_.empty());

  page_.window = window_;
  wchar_t name[kModuleTextUnits];
  wchar_t title[kModuleTextUnits];
  plat::HWND view = nullptr;
  EXPECT_EQ(module_.GetModule(nullptr, name, title, &view), 1);
  EXPECT_EQ(view, window_);
  EXPECT_EQ(std::wstring(name), L"RssDlg");
  EXPECT_EQ(std::wstring(title), L"订阅");
  module_.Notify(2825, 0, reinterpret_cast<plat::LPARAM>(window_));
  module_.Notify(4959, 0, 0);
  // GetModule gave "create", 2825 gave "drop" with the handle from its LPARAM, and 4959 gave
  // "show".
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"create", "drop", "show"}));
  EXPECT_EQ(page_.drop, window_);

  module_.Notify(4993, 7, 8);  // sent: there at once
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].message, 4993u);
  EXPECT_EQ(got_[0].w, 7u);
  EXPECT_EQ(got_[0].l, 8);
  module_.Notify(2826, 0, 0);  // posted: transfers run
  // A posted message arrives only when the loop runs; if the wait ends without it, the size check
  // below fails.
  plat::RunLoopUntil([&] { return got_.size() >= 2; }, 5000);
  ASSERT_EQ(got_.size(), 2u);
  EXPECT_EQ(got_[1].message, 2826u);
}

// The stop ends the cache and then the page's windows.
TEST_F(RssModuleTest, StopClosesCacheThenPage) {
  // No GetModule came first, so the page is closed even while its window is null.
  module_.Stop();
  EXPECT_EQ(cache_.closed, 1);
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"close"}));
}

}  // namespace
