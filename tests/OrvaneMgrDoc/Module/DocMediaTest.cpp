// What the media players ask of the module: whether a file is in the download list of its
// source's transfer state store.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "FileManager/IDocDialogs.h"
#include "Module/CDocMedia.h"
#include "Module/CDocSession.h"
#include "PlugInContract/IApplication.h"
#include "plat/Text.h"

namespace {

// Answers the store questions 4984 and 4985 from a table.
class StoreHost final : public IApplication {
 public:
  std::map<int, CUpDownloadSetter*> stores;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM l) override {
    auto found = stores.find(code);
    if (found != stores.end() && l != 0) *reinterpret_cast<void**>(l) = found->second;
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

class NoDialogs final : public IDocDialogs {
 public:
  void ShowPhotoView(plat::HWND, const PhotoViewRequest&, const std::vector<CacheItem*>&) override {}
  plat::HWND PhotoViewWindow() override { return nullptr; }
  bool HasMediaPlayer() override { return false; }
  void PlayVideoItem(const VideoPlayRequest&) override {}
  void PlayMediaItem(const std::wstring&, const std::wstring&, const plat::ui::RECT&) override {}
  void ShareFile(plat::HWND, const ShareRequest&, const std::wstring&) override {}
  void ShareLink(plat::HWND, const ShareRequest&) override {}
  void ShowShareLink(plat::HWND, const CacheLinkItem&) override {}
  void PlayVideo(plat::WPARAM) override {}
  void PlayAudio(plat::WPARAM) override {}
  void ShowVideoState(plat::WPARAM) override {}
  void ShowAudioState(plat::WPARAM) override {}
};

// One file item filed in the store's download (0) or upload (1) list under folder.
void File(CUpDownloadSetter& store, const std::wstring& folder, const std::wstring& id, int upload) {
  CacheItemPtr item = NewCacheItem(kCacheItemFile);
  item->Id = id;
  item->Name = id + L".mp4";
  CacheItemList items;
  items.push_back(std::move(item));
  ASSERT_EQ(store.AddItems(folder, items, upload), 0);
}

// Source 0 asks this module's store, 1 the share module's (4984), 2 the subscription
// module's (4985): a file counts as queued only in its own source's download list, under
// its folder; uploads, other sources and a host without the store say no.
TEST(DocMediaTest, IsDownloadingAsksTheStoreOfTheSource) {
  CUpDownloadSetter& own = *CUpDownloadSetter::GetInstance();
  CUpDownloadSetter shares;
  CUpDownloadSetter subscriptions;
  File(own, L"F0", L"v0", 0);
  File(own, L"F0", L"up", 1);
  File(shares, L"F1", L"v1", 0);
  File(subscriptions, L"F2", L"v2", 0);
  StoreHost host;
  host.stores = {{4984, &shares}, {4985, &subscriptions}};
  CDocSession session;
  NoDialogs dialogs;
  CDocMedia media(session, &host, dialogs);
  const struct {
    int source;
    const wchar_t* folder;
    const wchar_t* id;
    bool queued;
  } cases[] = {
      {0, L"F0", L"v0", true},  {1, L"F1", L"v1", true},  {2, L"F2", L"v2", true},  {0, L"F0", L"up", false},
      {0, L"F1", L"v0", false}, {1, L"F0", L"v0", false}, {2, L"F1", L"v1", false}, {3, L"F0", L"v0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(media.IsDownloading(c.source, c.folder, c.id), c.queued)
        << c.source << " " << plat::ToUtf8(c.folder) << " " << plat::ToUtf8(c.id);
  }
  host.stores.clear();
  EXPECT_FALSE(media.IsDownloading(1, L"F1", L"v1"));
  EXPECT_FALSE(media.IsDownloading(2, L"F2", L"v2"));
  CDocMedia hostless(session, nullptr, dialogs);
  EXPECT_TRUE(hostless.IsDownloading(0, L"F0", L"v0"));
  EXPECT_FALSE(hostless.IsDownloading(1, L"F1", L"v1"));
}

}  // namespace
