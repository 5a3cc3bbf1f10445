#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Cache/Transfer/CThumbnailManager.h"
#include "Cache/Transfer/SdkThumbnailTransport.h"
#include "QuorelSdk/SdkCatalog.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "support/TempHome.h"

namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr plat::DWORD kWaitMs = 30000;
constexpr char kToken[] = "dGh1bWItdG9rZW4=";

// Thumbnails through the flat API's downloadFile from the emulator, with the gate made
// of the configured service address.
class ThumbnailEmulatorTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    CAas::SetBASE64Token(plat::FromUtf8(kToken));
    view_ =
        plat::CreateWindow(L"ThumbView", L"", nullptr, [this](plat::HWND, plat::UINT m, plat::WPARAM, plat::LPARAM l) {
          if (m == WM_CACHE_THUMB_EVENT) {
            std::unique_ptr<ThumbFinishedList> list(reinterpret_cast<ThumbFinishedList*>(l));
            posted_.insert(posted_.end(), list->begin(), list->end());
          }
          return plat::LRESULT{0};
        });
    ASSERT_NE(view_, nullptr);
    manager_ = std::make_unique<CThumbnailManager>(transport_, ServiceUrlGate::FromSdkConfig());
    manager_->SetPreviewFolder(plat::FromUtf8(dir_.File("preview")));
    manager_->Start(view_, plat::FromUtf8(dir_.File("thumbs")), L"key", Account());
  }
  void TearDown() override {
    manager_.reset();
    plat::DestroyWindow(view_);
    CAas::SetBASE64Token(L"");
    SdkTest::TearDown();
  }

  // The thumbnail address of each file of the root, by name, from a listing.
  static std::map<std::wstring, std::wstring> ListedThumbnails() {
    tagGetDiskParam param;
    param.MSISDN = Account();
    param.catalogID = Root();
    tagGetDiskRet ret;
    EXPECT_EQ(SyncLsAll(param, ret, nullptr), 0);
    std::map<std::wstring, std::wstring> urls;
    for (const tagContentInfo& file : ret.contentList) urls[file.contentName] = file.thumbnailURL;
    return urls;
  }
  static std::string ThumbPath(const std::wstring& id) { return "/lumoraApp/thumbnail/" + plat::ToUtf8(id); }
  bool Await(const std::function<bool()>& done) { return plat::RunLoopUntil(done, kWaitMs) == plat::LoopEnd::Done; }

  support::TempDir dir_;
  SdkThumbnailTransport transport_;
  plat::HWND view_ = nullptr;
  std::vector<ThumbFinished> posted_;
  std::unique_ptr<CThumbnailManager> manager_;
};

// The listed thumbnails land in the thumbnail folder as "<id>.jpg" with the service's
// bytes and are reported; the access token went along. A file without a thumbnail address,
// a plain-HTTP address and another host's address are never fetched.
TEST_F(ThumbnailEmulatorTest, FetchesListedThumbnailsIntoTheFolder) {
  const std::wstring a = PutFile(Root(), "a.jpg", "picture a");
  const std::wstring b = PutFile(Root(), "b.png", "picture b");
  const std::wstring c = PutFile(Root(), "c.txt", "text");
  const std::wstring d = PutFile(Root(), "d.jpg", "picture d");
  std::map<std::wstring, std::wstring> urls = ListedThumbnails();
  ASSERT_FALSE(urls[L"a.jpg"].empty());
  EXPECT_TRUE(urls[L"c.txt"].empty());
  const std::wstring e = PutFile(Root(), "e.jpg", "picture e");
  manager_->AddThumbTasks(
      Root(), {{a, urls[L"a.jpg"]},
               {c, urls[L"c.txt"]},
               {d, HttpUrl(ThumbPath(d))},
               {e, L"https://localhost:" + std::to_wstring(Emu().HttpsPort()) + plat::FromUtf8(ThumbPath(e))},
               {b, urls[L"b.png"]}});
  ASSERT_TRUE(Await([&] { return posted_.size() >= 2; }));
  std::vector<std::wstring> ids;
  manager_->TakeFinishedIds(ids);
  EXPECT_THAT(ids, ::testing::UnorderedElementsAre(a, b));
  EXPECT_EQ(support::ReadFile(dir_.File("thumbs/" + plat::ToUtf8(a) + ".jpg")), "picture a");
  EXPECT_EQ(support::ReadFile(dir_.File("thumbs/" + plat::ToUtf8(b) + ".jpg")), "picture b");
  ASSERT_THAT(Requests(ThumbPath(a)), SizeIs(1));
  EXPECT_EQ(Requests(ThumbPath(a))[0].Header("x-access-token"), kToken);
  EXPECT_THAT(Requests(ThumbPath(d)), IsEmpty());
  EXPECT_THAT(Requests(ThumbPath(e)), IsEmpty());
}

// Failed fetches are tried again 700 ms apart on the worker: a failure once costs one more
// request and the thumbnail comes; failing every time, the third request is the last and
// nothing is reported.
TEST_F(ThumbnailEmulatorTest, FailedFetchesAreRetriedThenGivenUp) {
  struct Case {
    const char* what;
    bool always;
    std::size_t requests;
    bool reported;
  };
  const Case cases[] = {{"fails once", false, 2, true}, {"fails always", true, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posted_.clear();
    const std::string name = c.always ? "always.jpg" : "once.jpg";
    const std::wstring id = PutFile(Root(), name, "picture");
    support::EmulatorFault fault = support::EmulatorFault::Status(ThumbPath(id), 500);
    if (c.always) fault.Always();
    ASSERT_TRUE(Emu().AddFault(fault));
    manager_->AddThumbTasks(Root(), {{id, ListedThumbnails()[plat::FromUtf8(name)]}});
    if (c.reported) {
      ASSERT_TRUE(Await([&] { return !posted_.empty(); }));
    } else {
      ASSERT_TRUE(Await([&] { return Requests(ThumbPath(id)).size() >= c.requests && manager_->HeldRecords() == 0; }));
      std::vector<std::wstring> ids;
      EXPECT_FALSE(manager_->TakeFinishedIds(ids));
      EXPECT_FALSE(std::filesystem::exists(dir_.File("thumbs/" + plat::ToUtf8(id) + ".jp")));
    }
    EXPECT_THAT(Requests(ThumbPath(id)), SizeIs(c.requests));
    ASSERT_TRUE(Emu().Reset());
  }
}

}  // namespace
