/*
 * Sets up a file-list painter over a test cache and a recording window, with fixed text sizes so
 * that positions can be computed by hand. SetUp binds the view data, command sink and owner to the
 * painter. Show then turns item descriptions into cache items, rebuilds the display list and
 * attaches the painter, after which a test can paint or send mouse input.
 */
#include "ListPainterFixture.h"

#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "plat/Text.h"
#include "plat/ui/RecordingDC.h"

namespace list_test {

FileListPainter::FileListPainter(const std::wstring& programDir) : CDrawListBase(programDir) {
  SetShowTransfer(1);
  SetShareBadges(1);
  AddColumn(L"文件名", ListMetrics::kLeftMargin + 300, 0, true);
  AddColumn(L"文件位置", 180, 3, false);
  AddColumn(L"大小", 100, 1, true);
  AddColumn(L"修改时间", 130, 2, true);
  PlaceColumns();
  // The size depends on the character count alone, whatever the window or its font: "file 0"
  // measures 48 x 20.
  SetTextMeasure([](plat::HWND, const std::wstring& text) {
    return plat::ui::SIZE{static_cast<plat::LONG>(text.size()) * kCharWidth, kLine};
  });
}

void FileListPainter::DrawItem(DC& dc, int index, int left, int top, int, int bottom) {
  DrawRowIcon(dc, index, left, top);
  int x = left;
  for (int c = 0; c < Columns().Count(); ++c) {
    // A hidden column does not advance x, so the later cells close up. With left at 10 and the
    // location hidden, the name covers 10 to 320, the size 320 to 420, the time 420 to 550, and
    // the state cell starts at 550.
    if (!Columns().IsShown(c)) continue;
    const RECT cell{x, top, x + Columns().At(c).width, bottom};
    x = cell.right;
    switch (Columns().At(c).key) {
      case 0:
        DrawNameColumn(dc, index, cell);
        break;
      case 1:
        DrawSizeColumn(dc, index, cell);
        break;
      case 2:
        DrawTimeColumn(dc, index, cell);
        break;
      // The location column, key 3, ends up here: when shown it takes its width but nothing is
      // drawn in it.
      default:
        break;
    }
  }
  DrawStateColumn(dc, index, {x, top, x + kStateWidth, bottom});
}

void ListFixture::SetUp() {
  ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
  ASSERT_TRUE(cache.database->CreateTables());
  auto current = std::make_unique<CacheFolder>();
  current->Id = L"00019700101000000777";
  current->ParentId = CDataManager::kRootId;
  cache.curFolderItem = std::move(current);
  ASSERT_TRUE(view.Make({100, 100, 500, 400}));
  data.SetReady(1);
  painter.SetViewData(&data);
  painter.SetCommandSink(&sink);
  painter.SetOwnerWindow(&owner);
}

void ListFixture::TearDown() {
  view.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

void ListFixture::Show(const std::vector<ItemSpec>& items) {
  cache.folderGetter->Clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemSpec& spec = items[i];
    CacheItemPtr item;
    if (spec.kind == 'd') {
      item = std::make_unique<CacheFolder>();
    } else {
      item = std::make_unique<CacheFile>();
    }
    item->Id = L"I" + std::to_wstring(i);
    item->Name = spec.name;
    item->State = spec.state;
    item->Progress = static_cast<short>(spec.progress);
    item->ContentSize = spec.size;
    item->UpdateTime = spec.time;
    item->ShareType = static_cast<short>(spec.shareType);
    // Ownership passes to the getter here, so the fields are filled in beforehand.
    cache.folderGetter->AdoptItem(std::move(item));
  }
  cache.folderGetter->RebuildDisplayList(false);
  data.SetReady(1);  // a new list, as the view takes it from the cache
  plat::ui::SIZE size;
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  painter.UpdateVisibleRange(400, 300, sx, sy);
}

void ListFixture::ShowFiles(int n) {
  std::vector<ItemSpec> items;
  for (int i = 0; i < n; ++i) items.push_back({'f', L"file " + std::to_wstring(i)});
  Show(items);
}

// Scrolls by scrollY alone; the fixture's sx and sy, which the mouse helpers use, have no effect
// here.
void ListFixture::PaintRecorded(plat::ui::RecordingDC& dc, int scrollY) { painter.Paint(400, 300, 0, scrollY, dc); }

// Repeats are kept, so the length of the result gives the number of matching messages.
std::vector<plat::UINT> ListFixture::Seen(plat::UINT message) const {
  std::vector<plat::UINT> out;
  for (const auto& s : view.Of(message)) out.push_back(s.message);
  return out;
}

}  // namespace list_test
