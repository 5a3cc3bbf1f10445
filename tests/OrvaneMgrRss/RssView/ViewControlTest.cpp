#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "PubAccCache/RssGoneRecord.h"
#include "RssView/CRViewControl.h"
#include "PainterFixture.h"
#include "RssViewFixture.h"
#include "mfcctrl/View/TransferRequests.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"

namespace rss_view_test {
namespace {

const std::wstring kRoot = CDataManager::kRootId;
const std::wstring kFolder = L"00019700101000000031";

// The host as the view calls it: codes, and the download requests copied during the call.
class RecordingHost final : public IApplication {
 public:
  std::vector<int> codes;
  std::vector<tagDownLoadFireParam> downloads;
  std::vector<std::size_t> itemCounts;

  int Query() override { return 0; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override {
    codes.push_back(code);
    if (code == kHostTransferRequest) {
      downloads.push_back(*reinterpret_cast<tagDownLoadFireParam*>(w));
      itemCounts.push_back(reinterpret_cast<DownLoadFireItems*>(l)->size());
    }
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

class ViewControlTest : public TileFixture {
 protected:
  void SetUp() override {
    TileFixture::SetUp();
    RssViewSetup setup;
    setup.base.timers = &timers;
    setup.base.clock = &clock;
    setup.base.images = &images;
    setup.base.programDir = TestPictureDir();
    setup.cache = &cache;
    setup.source = &source;
    setup.app = &host;
    setup.logoGate = ServiceUrlGate({kServiceUrl});
    control = std::make_unique<CRViewControl>(setup);
    ASSERT_TRUE(control->CreateEx(0, L"RssView", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE,
                                  {0, 0, kClientW, kClientH}, page.GetSafeHwnd()));
    control->AttachCache(page.GetSafeHwnd());
  }
  void TearDown() override {
    control.reset();
    TileFixture::TearDown();
  }

  // The cache announces an event for a folder.
  void Announce(int kind, const std::wstring& folder, int first = 1) {
    auto info = std::make_unique<CacheChangeInfo>();
    info->Id = folder;
    info->kind = kind;
    info->style = 3;
    info->first = first;
    info->Path = L"/path/" + folder;
    plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_DATA_CHANGE_EVENT, 0,
                      reinterpret_cast<plat::LPARAM>(info.release()));
  }
  std::vector<plat::UINT> PageGot() {
    drawntest::PumpPosted();
    std::vector<plat::UINT> got;
    for (const drawntest::Seen& seen : page.others) got.push_back(seen.message);
    page.others.clear();
    return got;
  }
  std::wstring Requested() { return cache.FolderGetter().LatestRequest().text; }

  support::FakeWindowTimers timers{clock};
  RecordingHost host;
  std::unique_ptr<CRViewControl> control;
};

// The view starts in the centre at the root with tiles; the animation timer waits for a
// pending account.
TEST_F(ViewControlTest, StartsWithTilesAndNoTimer) {
  EXPECT_TRUE(control->IsTilePainter());
  EXPECT_EQ(control->Tab(), 0);
  EXPECT_EQ(timers.Period(CRViewControl::kTimerAnimation), 0u);
  EXPECT_EQ(control->GetSort().key, 2);
  EXPECT_EQ(control->GetSort().descending, 1);
}

// The painters' commands reach the page: a press on a tile, a double click that opens it.
TEST_F(ViewControlTest, PaintersReportToThePage) {
  Show({{L"A1", L"晨读", L""}});
  Announce(CacheChangeInfo::kChanged, kRoot);
  control->TilePainter().OnLButtonDown(0, 0, 0, 100, 33, nullptr);
  control->TilePainter().OnLButtonDblClk(0, 0, 0, 100, 33, nullptr);
  EXPECT_EQ(page.viewCodes, (std::vector<int>{VCC_CLICK, VCC_OPEN}));
}

// Another sink takes the commands of every painter.
TEST_F(ViewControlTest, CommandsReachAnotherSinkFromEveryPainter) {
  painter_test::FakeCommands sink;
  control->SetCommandSink(&sink);
  Show({{L"A1", L"晨读", L""}});
  Announce(CacheChangeInfo::kChanged, kRoot);
  control->TilePainter().OnLButtonDblClk(0, 0, 0, 100, 33, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_OPEN, 0}}));
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&control->ListPainter()), static_cast<CDrawBase*>(&control->IconPainter())}) {
    painter->SelectAll(true);
    EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_SELECT_ALL, 0}}));
  }
}

// Tabs and folders: each tab keeps its folder; the root shows tiles, a folder the painter
// chosen last; the cache gets the tab before the folder; going home resets the tab's folder.
TEST_F(ViewControlTest, TabsKeepTheirFolders) {
  control->ShowMineTab(true);
  EXPECT_EQ(source.tabs, std::vector<int>{1});
  EXPECT_EQ(Requested(), kRoot);
  EXPECT_EQ(control->TilePainter().Tab(), 1);
  EXPECT_EQ(control->IsLoading(), 1);
  control->OpenFolder(kFolder, L"我的订阅>晨读");
  EXPECT_EQ(control->GetPainter(), &control->IconPainter());
  EXPECT_EQ(control->TabFolder(1), kFolder);
  EXPECT_EQ(control->DisplayPath(), L"我的订阅>晨读");
  EXPECT_EQ(Requested(), kFolder);
  EXPECT_TRUE(control->SwitchPainter(CRViewControl::kPainterList));
  EXPECT_EQ(control->GetPainter(), &control->ListPainter());
  control->ShowCentreTab(false);
  EXPECT_TRUE(control->IsTilePainter());
  EXPECT_EQ(control->TilePainter().Tab(), 0);
  EXPECT_EQ(Requested(), kRoot);
  control->ShowMineTab(false);
  EXPECT_EQ(control->GetPainter(), &control->ListPainter()) << "my subscriptions went back to its folder";
  EXPECT_EQ(Requested(), kFolder);
  control->ShowMineTab(true);
  EXPECT_TRUE(control->IsTilePainter());
  EXPECT_EQ(source.tabs, (std::vector<int>{1, 1, 0, 1, 1}));
  EXPECT_FALSE(control->SwitchPainter(7));
}

// A tile pressed (its button, say) is no longer selected once the view clears the selection
// or shows the other tab, also after the list reloads without that tile (a cancelled
// subscription): no other tile takes its place, and the page counts the tiles again.
TEST_F(ViewControlTest, ClearedSelectionTakesTheTile) {
  const auto selected = [this] {
    std::vector<CacheItem*> items;
    control->GetSelectedItems(items);
    return items.size();
  };
  const std::vector<Account> two = {{L"A1", L"晨读", L""}, {L"A2", L"夜读", L""}};
  for (const bool tabSwitch : {false, true}) {
    SCOPED_TRACE(tabSwitch);
    control->ShowCentreTab(true);
    Show(two);
    Announce(CacheChangeInfo::kChanged, kRoot);
    control->TilePainter().OnLButtonDown(0, 0, 0, 100, 33, nullptr);
    control->TilePainter().OnLButtonUp(0, 0, 0, 100, 33, nullptr);
    ASSERT_EQ(selected(), 1u);
    if (tabSwitch) {
      control->ShowMineTab(true);
    } else {
      control->ClearSelection();
    }
    Show({two.back()});
    Announce(CacheChangeInfo::kChanged, kRoot);
    EXPECT_EQ(selected(), 0u);
    EXPECT_EQ(control->TilePainter().GetFocusIndex(), -1);
    EXPECT_EQ(control->TilePainter().GetPressedIndex(), -1) << "a tile is still drawn pressed";
  }
}

// The cache's downloader fetches logos and thumbnails only with a preview folder: once the
// cache has data, the thumbnail folder is that folder too (so a picture it deletes goes from
// there).
TEST_F(ViewControlTest, DownloaderGetsTheThumbnailFolder) {
  WriteLogo(L"A9", plat::ui::RGB(20, 160, 60));
  CThumbnailManager* downloader = cache.GetThumbnailManager();
  ASSERT_NE(downloader, nullptr);
  downloader->DeleteCachedThumbnails({L"A9"});
  ASSERT_TRUE(std::filesystem::exists(LogoFile(L"A9"))) << "no preview folder yet";
  Announce(CacheChangeInfo::kChanged, kRoot);
  downloader->DeleteCachedThumbnails({L"A9"});
  EXPECT_FALSE(std::filesystem::exists(LogoFile(L"A9")));
}

// The view takes data only when the cache announces it for the folder the tab shows; then
// the page hears of the reload. A repaint of that folder keeps what it shows; anything else
// leaves it unready. A reload and a repaint (states changed in place) tell the view data
// that its items changed, so that the painters look at them again.
TEST_F(ViewControlTest, CacheEventsForTheShownFolderOnly) {
  const struct {
    int kind;
    std::wstring folder;
    int ready;
    bool reloaded;
    bool itemsChanged;
  } cases[] = {
      {CacheChangeInfo::kChanged, kRoot, 1, true, true},
      {CacheChangeInfo::kRepaintOrFailed, kRoot, 1, false, true},
      {CacheChangeInfo::kAboutToChange, kRoot, 0, false, false},
      {CacheChangeInfo::kChanged, kFolder, 0, false, false},
      {CacheChangeInfo::kChanged, kRoot, 1, true, true},
      {CacheChangeInfo::kRepaintOrFailed, kFolder, 0, false, true},
  };
  Show({{L"A1", L"晨读", L""}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.ready);
    page.others.clear();
    const unsigned revision = control->Data().Revision();
    Announce(c.kind, c.folder);
    EXPECT_EQ(control->Data().IsReady(), c.ready);
    EXPECT_EQ(control->Data().Revision() != revision, c.itemsChanged);
    EXPECT_EQ(PageGot(), c.reloaded ? std::vector<plat::UINT>{WM_RSS_VIEW_RELOADED} : std::vector<plat::UINT>{});
    if (c.reloaded) {
      EXPECT_EQ(control->Data().GetCurrentPath(), L"/path/" + c.folder);
    }
  }
}

// The recommendations' header shows in the centre exactly while the cache shows display
// mode 2.
TEST_F(ViewControlTest, HeaderFollowsTheDisplayMode) {
  Show({{L"A1", L"晨读", L""}});
  const struct {
    int tab, mode;
    bool header;
  } cases[] = {{0, 2, true}, {0, 0, false}, {1, 2, false}, {0, 2, true}};
  for (const auto& c : cases) {
    if (c.tab == 0) {
      control->ShowCentreTab(true);
    } else {
      control->ShowMineTab(true);
    }
    source.displayMode = c.mode;
    Announce(CacheChangeInfo::kChanged, kRoot);
    EXPECT_EQ(control->TilePainter().Header(), c.header) << c.tab << " " << c.mode;
  }
}

// A pending account animates a frame per 100 ms until the cache reports it settled; the
// timer runs only meanwhile.
TEST_F(ViewControlTest, PendingAccountsAnimate) {
  Show({{L"A1", L"晨读", L""}, {L"A2", L"夜读", L""}});
  source.pending = {L"A2"};
  Announce(CacheChangeInfo::kChanged, kRoot);
  EXPECT_TRUE(control->TilePainter().AnimationPending());
  EXPECT_EQ(timers.Period(CRViewControl::kTimerAnimation), 100u);
  timers.Advance(300);
  EXPECT_EQ(control->TilePainter().Frame(), 3);
  timers.Advance(500);
  EXPECT_EQ(control->TilePainter().Frame(), 0) << "eight frames, then again";
  control->ClearSelection();
  control->TilePainter().OnLButtonDown(0, 0, 0, 500, 33, nullptr);
  EXPECT_TRUE(control->IsSelectedPending());
  source.pending.clear();
  Announce(CacheChangeInfo::kChanged, kRoot);
  EXPECT_FALSE(control->TilePainter().AnimationPending());
  EXPECT_FALSE(control->IsSelectedPending());
  EXPECT_EQ(timers.Period(CRViewControl::kTimerAnimation), 0u);
  timers.Advance(200);
  EXPECT_EQ(control->TilePainter().Frame(), 0);
}

// The cache's count, subscribe and account-gone notices reach the page unchanged; a folder
// change becomes the host's refresh code; an error record is freed.
TEST_F(ViewControlTest, NoticesGoOnToThePage) {
  plat::SendMessage(control->GetSafeHwnd(), WM_PUBACC_UNREAD_COUNT, (5 << 16) | 3, 0);
  plat::SendMessage(control->GetSafeHwnd(), WM_PUBACC_SUBSCRIBE_DONE, 2, 1);
  auto gone = std::make_unique<RssGoneRecord>(RssGoneRecord{kAccountGoneKind, 1, L"pa1"});
  plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_FOLDER_GONE, reinterpret_cast<plat::WPARAM>(gone.get()), 0);
  ASSERT_EQ(page.others.size(), 3u);
  EXPECT_EQ(page.others[2].message, WM_CACHE_FOLDER_GONE);
  EXPECT_EQ(page.others[2].wParam, reinterpret_cast<plat::WPARAM>(gone.get()));  // the page frees it
  EXPECT_EQ(page.others[0].message, WM_PUBACC_UNREAD_COUNT);
  EXPECT_EQ(page.others[0].wParam, static_cast<plat::WPARAM>((5 << 16) | 3));
  EXPECT_EQ(page.others[1].message, WM_PUBACC_SUBSCRIBE_DONE);
  EXPECT_EQ(page.others[1].wParam, 2u);
  EXPECT_EQ(page.others[1].lParam, 1);
  plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_FOLDER_CHANGED, 0, 0);
  EXPECT_EQ(host.codes, std::vector<int>{CRViewControl::kHostCacheRefreshed});
  auto* error = new CacheErrorEvent{};
  plat::SendMessage(control->GetSafeHwnd(), WM_CACHE_ERROR_EVENT, 0, reinterpret_cast<plat::LPARAM>(error));
}

// A download goes to the host (mode 7, the subscription plug-in's items) only when the page
// allows file commands now.
TEST_F(ViewControlTest, DownloadsAskThePageFirst) {
  ItemOperationRecord record;
  record.key = L"F1";
  record.name = L"散文.txt";
  control->DownloadTo(1, L"/home/user/下载", {record});
  EXPECT_TRUE(host.downloads.empty());
  page.allowFiles = 1;
  control->DownloadTo(1, L"/home/user/下载", {record});
  ASSERT_EQ(host.downloads.size(), 1u);
  const tagDownLoadFireParam& request = host.downloads[0];
  EXPECT_EQ(request.bUpload, 0);
  EXPECT_EQ(request.nEventKind, 7);
  EXPECT_EQ(request.strDest, L"/home/user/下载");
  EXPECT_EQ(request.strPath, L"");
  EXPECT_EQ(request.nSource, 2);
  EXPECT_EQ(request.bNotice, 0);
  EXPECT_EQ(host.itemCounts[0], 1u);
}

// Opening after the download: only a single file is opened, and only by the download that
// follows the wish; a refused download takes the wish too.
TEST_F(ViewControlTest, OpenAfterDownloadTakesOneSingleFile) {
  ItemOperationRecord file;
  file.key = L"F1";
  file.name = L"notes.md";
  ItemOperationRecord other = file;
  other.key = L"F2";
  ItemOperationRecord folder = file;
  folder.key = L"D1";
  folder.folder = 1;
  struct Case {
    const char* what;
    std::vector<ItemOperationRecord> items;
    bool open;
    int notice;
  };
  const Case cases[] = {
      {"one file opened", {file}, true, 1},
      {"one file without the wish", {file}, false, 0},
      {"a folder", {folder}, true, 0},
      {"two files", {file, other}, true, 0},
  };
  page.allowFiles = 1;
  for (const Case& c : cases) {
    host.downloads.clear();
    control->OpenNextDownload(c.open);
    control->DownloadTo(1, L"", c.items);
    control->DownloadTo(1, L"", {file});
    ASSERT_EQ(host.downloads.size(), 2u) << c.what;
    EXPECT_EQ(host.downloads[0].bNotice, c.notice) << c.what;
    EXPECT_EQ(host.downloads[1].bNotice, 0) << c.what << ": the wish was taken by the download before";
  }
  page.allowFiles = 0;
  control->OpenNextDownload(true);
  control->DownloadTo(1, L"", {file});
  page.allowFiles = 1;
  host.downloads.clear();
  control->DownloadTo(1, L"", {file});
  ASSERT_EQ(host.downloads.size(), 1u);
  EXPECT_EQ(host.downloads[0].bNotice, 0) << "the refused download took the wish";
}

// The account the page acts on: the one selected tile, or inside an account the account the
// cache names (none when it names none).
TEST_F(ViewControlTest, CurrentAndShownAccounts) {
  Show({{L"A1", L"晨读", L"", 1}, {L"A2", L"夜读", L""}, {L"A3", L"午读", L""}});
  Announce(CacheChangeInfo::kChanged, kRoot);
  EXPECT_EQ(control->GetCurrentAccount(), nullptr) << "nothing selected";
  control->TilePainter().OnLButtonDown(0, 0, 0, 500, 33, nullptr);
  CacheItemPtr current = control->GetCurrentAccount();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Id, L"A2");
  std::wstring pub, name;
  EXPECT_TRUE(control->GetSelectedAccount(pub, name));
  EXPECT_EQ(pub, L"PA2");
  EXPECT_EQ(name, L"夜读");
  source.pending = {L"A3"};
  EXPECT_EQ(control->CollectUnsubscribed(), std::vector<std::wstring>{L"PA2"});

  control->OpenFolder(kFolder, L"晨读");
  EXPECT_EQ(control->GetCurrentAccount(), nullptr);
  control->QueryShownAccount();
  EXPECT_EQ(control->ShownAccountId(), L"");
  EXPECT_FALSE(control->ShownAccountSubscribed());
  auto shown = std::make_unique<CachePubAccItem>();
  shown->Id = L"A1";
  shown->PubAccount = L"PA1";
  shown->SubFlag = 1;
  source.shown = std::move(shown);
  Announce(CacheChangeInfo::kChanged, kFolder);
  EXPECT_EQ(control->ShownAccountId(), L"PA1") << "asked again with the folder's data";
  EXPECT_TRUE(control->ShownAccountSubscribed());
  EXPECT_EQ(control->GetCurrentAccount()->Id, L"A1");
}

// In my subscriptions, opened accounts that are unread and subscribed (or of share level 1)
// become read at once and at the cache, in one request; elsewhere nothing changes.
TEST_F(ViewControlTest, OpenedAccountsBecomeRead) {
  Show({{L"A1", L"a", L"", 1, 2},
        {L"A2", L"b", L"", 1, 1},
        {L"A3", L"c", L"", 0, 2},
        {L"A4", L"d", L"", 0, 2, 1}});
  control->SetAccountRead(L"A1");
  EXPECT_TRUE(source.readCalls.empty()) << "the centre marks nothing";
  control->ShowMineTab(true);
  Announce(CacheChangeInfo::kChanged, kRoot);
  std::vector<CacheItem*> opened;
  for (std::size_t i = 0; i < control->Data().GetCount(); ++i) opened.push_back(control->Data().GetItem(i));
  control->SetOpenedRead(opened);
  EXPECT_EQ(source.readCalls, (std::vector<std::vector<std::wstring>>{{L"A1", L"A4"}}));
  EXPECT_EQ(static_cast<CachePubAccItem*>(control->Data().FindItem(L"A1"))->ReadStatus, 1);
  EXPECT_EQ(static_cast<CachePubAccItem*>(control->Data().FindItem(L"A3"))->ReadStatus, 2);
  control->SetAccountRead(L"A1");
  EXPECT_EQ(source.readCalls.size(), 1u) << "already read";
}

}  // namespace
}  // namespace rss_view_test
