#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "ViewFixture.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"

namespace viewtest {
namespace {

using plat::ui::RGB;

constexpr plat::ui::COLORREF kWhite = RGB(255, 255, 255);
constexpr plat::ui::COLORREF kLoading = RGB(255, 128, 0);
constexpr plat::ui::COLORREF kSelected = RGB(62, 155, 247);

class ViewStateTest : public ViewTest {
 protected:
  std::wstring IdAt(int row) const { return data.GetItem(static_cast<std::size_t>(row))->Id; }
};

// While loading the view shows its background only, the loading picture from the third
// 100 ms tick on, centred; the items come back once the load ends.
TEST_F(ViewStateTest, LoadingPictureFromTheThirdTick) {
  ShowNumbered(10);
  Click(10, 15);
  images.AddImage(L"thumb", L"/nowhere.jpg");
  view->StartLoading();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(data.IsReady(), 0);
  EXPECT_EQ(images.GetImage(L"thumb"), nullptr);
  EXPECT_EQ(timers.Period(CViewBase::kTimerLoading), 100u);

  EXPECT_TRUE(drawntest::Near(PixelAt(200, 150), kWhite));
  EXPECT_TRUE(drawntest::Near(PixelAt(10, 15), kWhite));
  timers.Advance(100);
  EXPECT_TRUE(drawntest::Near(PixelAt(200, 150), kWhite));
  timers.Advance(100);
  EXPECT_EQ(view->GetLoadingStage(), 2);
  EXPECT_TRUE(drawntest::Near(PixelAt(200, 150), kLoading));
  EXPECT_TRUE(drawntest::Near(PixelAt(184, 134), kLoading));
  EXPECT_TRUE(drawntest::Near(PixelAt(183, 150), kWhite));
  timers.Advance(1200);  // twelve frames later: the same frame again
  EXPECT_EQ(view->GetFrameIndex(), 2);

  view->EndLoading();
  data.SetReady(1);
  EXPECT_FALSE(timers.Running(CViewBase::kTimerLoading));
  Click(10, 15);
  EXPECT_TRUE(drawntest::Near(PixelAt(100, 10), kSelected));
}

// The painter's rows, the bars and the white corner between them; nothing but the
// background while the data is not ready.
TEST_F(ViewStateTest, PaintShowsRowsAndBars) {
  painter.contentWidth = 900;
  ShowNumbered(100);
  Click(10, 75);
  Send(WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, 45);
  ASSERT_TRUE(view->HorizontalBar().IsVisible());
  EXPECT_TRUE(drawntest::Near(PixelAt(100, 30), kSelected));  // row 2 at document y 90
  EXPECT_TRUE(drawntest::Near(PixelAt(393, 20), RGB(160, 160, 160)));  // thumb at the top
  EXPECT_TRUE(drawntest::Near(PixelAt(150, 293), RGB(160, 160, 160)));
  EXPECT_TRUE(drawntest::Near(PixelAt(395, 295), kWhite));
  EXPECT_TRUE(plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/viewbase_items.png"));

  data.SetReady(0);
  EXPECT_TRUE(drawntest::Near(PixelAt(100, 30), kWhite));
  EXPECT_TRUE(drawntest::Near(PixelAt(393, 20), kWhite));
}

// The remembered item is selected and scrolled into view once, after the next load.
TEST_F(ViewStateTest, RememberedItemComesBack) {
  ShowNumbered(100);
  Click(10, 165);  // row 5
  view->SetSort(1, 0, 0, 0);
  EXPECT_EQ(view->GetRememberedKey(), IdAt(5));
  view->StartLoading();
  EXPECT_FALSE(view->RestoreSelection());  // not while loading
  data.SetReady(1);
  view->EndLoading();
  EXPECT_TRUE(view->RestoreSelection());
  EXPECT_EQ(Selection(), (std::set<int>{5}));
  EXPECT_TRUE(view->GetRememberedKey().empty());
  EXPECT_FALSE(view->RestoreSelection());

  view->RememberSelection(IdAt(60));
  EXPECT_TRUE(view->RestoreSelection());
  EXPECT_EQ(Selection(), (std::set<int>{60}));
  EXPECT_EQ(view->GetScrollY(), 61 * TestListPainter::kRow - kHeight / 2);

  view->RememberSelection(IdAt(7));
  view->ForgetSelection();
  EXPECT_FALSE(view->RestoreSelection());

  painter.SelectIndex(61);  // two selected: nothing to remember, the selection goes
  view->RememberSelection(L"");
  EXPECT_TRUE(view->GetRememberedKey().empty());
  EXPECT_TRUE(Selection().empty());
}

// The selection as items and operation records, in index order, beyond the list skipped.
TEST_F(ViewStateTest, SelectedItemsAndRecords) {
  ShowItems({L"b.txt", L"a/", L"c.txt"});
  painter.SelectIndex(2);
  painter.SelectIndex(0);
  std::vector<CacheItem*> items;
  view->GetSelectedItems(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], data.GetItem(0));
  EXPECT_EQ(items[1], data.GetItem(2));
  std::vector<ItemOperationRecord> records;
  view->CollectSelectedRecords(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].key, items[0]->Id);
  EXPECT_EQ(records[1].folder, items[1]->IsFile == 0 ? 1 : 0);

  data.SetReady(0);
  view->GetSelectedItems(items);
  EXPECT_TRUE(items.empty());
}

// The catalogue cache's edit results reach the host as posted messages with the same
// parameters; other cache messages stay with the view.
TEST_F(ViewStateTest, EditResultsAreRepostedToTheHost) {
  const plat::UINT results[] = {2048, 2049, 2050, 2051, 2052, 2053, 2056, 2057, 4868};
  for (plat::UINT message : results) Send(message, message + 1, 0);
  Send(2054, 1, 0);
  Send(WM_CACHE_FOLDER_CHANGED, 1, 0);
  drawntest::PumpPosted();
  std::vector<plat::UINT> reposted;
  for (const auto& seen : host.seen) {
    if (seen.wParam == seen.message + 1) reposted.push_back(seen.message);
  }
  EXPECT_EQ(reposted, std::vector<plat::UINT>(std::begin(results), std::end(results)));
  EXPECT_TRUE(host.Of(2054).empty());
  EXPECT_TRUE(host.Of(WM_CACHE_FOLDER_CHANGED).empty());
}

// Downloaded thumbnails replace the cache's entries by their real file; outdated ones go.
// The host hears of every download notice, also an empty one.
TEST_F(ViewStateTest, ThumbnailNoticesUpdateTheImageCache) {
  drawntest::WriteSolidImage(dir.File("idA.jpg"), 20, 20, RGB(0, 200, 0));
  auto finished = std::make_unique<ThumbFinishedList>();
  finished->push_back({L"idA", plat::FromUtf8(dir.File("idA.jp"))});
  finished->push_back({L"idB", L""});
  EXPECT_EQ(Send(WM_CACHE_THUMB_EVENT, 0, reinterpret_cast<plat::LPARAM>(finished.release())), 0);
  EXPECT_EQ(app.codes, (std::vector<int>{kHostThumbnailsArrived}));
  EXPECT_NE(images.GetImage(L"idA"), nullptr);
  EXPECT_EQ(images.GetImage(L"idB"), nullptr);

  auto outdated = std::make_unique<std::vector<std::wstring>>(std::vector<std::wstring>{L"idA"});
  EXPECT_EQ(Send(WM_CACHE_THUMBNAILS, 0, reinterpret_cast<plat::LPARAM>(outdated.release())), 1);
  EXPECT_EQ(images.GetImage(L"idA"), nullptr);

  EXPECT_EQ(Send(WM_CACHE_THUMB_EVENT, 0, 0), 0);
  EXPECT_EQ(app.codes.size(), 2u);
}

// A new folder goes to the view data as a create-folder task; missing parts are refused.
TEST_F(ViewStateTest, NewFolderQueuesATask) {
  EXPECT_EQ(view->NewFolder(L"", L"name", L"/p"), -1);
  EXPECT_EQ(view->NewFolder(L"00019700101000000777", L"", L"/p"), -1);
  EXPECT_TRUE(cache.taskList.empty());
  EXPECT_EQ(view->NewFolder(L"00019700101000000777", L"新建文件夹", L"/root/p"), 0);
  ASSERT_EQ(cache.taskList.size(), 1u);
  const auto* task = dynamic_cast<CCreateFolder*>(cache.taskList.back());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->param.parentCatalogID, L"00019700101000000777");
  EXPECT_EQ(task->param.newCatalogName, L"新建文件夹");
  EXPECT_EQ(task->param.catalogType, L"0");
  EXPECT_EQ(task->param.path, L"/root/p");
}

}  // namespace
}  // namespace viewtest
