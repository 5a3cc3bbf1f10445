/*
 * Gives the file view tests a cache on a fresh database, a window, a folder of solid-colour
 * pictures and a recording device context. A test usually calls Fill, Bind and Paint in that
 * order, then reads the recorded calls through TextOf, Drew and PlacesOf.
 */
#include "FileViewFixture.h"

#include <filesystem>
#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "plat/Text.h"

namespace file_view_test {

void FileViewFixture::SetUp() {
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an unopened
  // database.
  ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
  ASSERT_TRUE(cache.database->CreateTables());
  ASSERT_TRUE(view.Make({100, 100, 100 + kClientW, 100 + kClientH}));
  data.SetReady(1);
  std::filesystem::create_directories(program.File("images/MyDocImg"));
  for (const PictureSpec& p : {kEmptyFolder, kEmptySearch, kEmptyDetail, kEmptyLinks, kLinkCopied}) {
    drawntest::WriteSolidImage(program.Path() + plat::ToUtf8(p.relative), p.width, p.height,
                               plat::ui::RGB(200, 100, 50));
  }
}

void FileViewFixture::TearDown() {
  view.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

std::wstring FileViewFixture::ProgramDir() const { return plat::FromUtf8(program.Path()); }

// Clears the earlier items first, so a test can call this again with other rows. A kind other than
// 'd' or 'l' becomes a file.
void FileViewFixture::Fill(const std::vector<Row>& rows) {
  cache.folderGetter->Clear();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    CacheItemPtr item;
    if (row.kind == 'd') {
      item = std::make_unique<CacheFolder>();
    } else if (row.kind == 'l') {
      // The link's own fields are filled through the typed pointer before ownership moves to item,
      // which leaves link null.
      auto link = std::make_unique<CacheLinkItem>();
      link->BrowseCount = row.counts[0];
      link->DownloadCount = row.counts[1];
      link->SaveCount = row.counts[2];
      link->CreateTime = row.time;
      item = std::move(link);
    } else {
      item = std::make_unique<CacheFile>();
      item->ContentSize = 2048;
    }
    item->Id = L"I" + std::to_wstring(i);
    item->Name = row.name;
    item->NamePath = row.namePath;
    item->State = row.state;
    item->Progress = static_cast<short>(row.progress);
    if (row.kind != 'l') item->UpdateTime = row.time;
    cache.folderGetter->AdoptItem(std::move(item));
  }
  cache.folderGetter->RebuildDisplayList(false);
  data.SetReady(1);  // a new list, as the view takes it from the cache
}

// Text width depends on length alone: 11 characters measure 88 by 20. A failed ASSERT here returns
// from Bind but does not stop the calling test.
void FileViewFixture::Bind(CDrawListBase& painter) {
  painter.SetTextMeasure([](plat::HWND, const std::wstring& text) {
    return plat::ui::SIZE{static_cast<plat::LONG>(text.size()) * kCharWidth, kLine};
  });
  painter.SetViewData(&data);
  plat::ui::SIZE size;
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
}

void FileViewFixture::Paint(CDrawBase& painter, int sy) {
  dc.Clear();
  painter.Paint(kClientW, kClientH, 0, sy, dc);
}

// Returns the first exact match. ADD_FAILURE is not fatal, so without a match the caller goes on
// with an empty DrawCall.
DrawCall FileViewFixture::TextOf(const std::wstring& text) const {
  for (const DrawCall& call : Texts()) {
    if (call.text.text == text) return call;
  }
  ADD_FAILURE() << "not drawn: " << plat::ToUtf8(text);
  return {};
}

// Unlike TextOf, a missing text is no failure here, so tests can also check for absence.
bool FileViewFixture::Drew(const std::wstring& text) const {
  for (const DrawCall& call : Texts()) {
    if (call.text.text == text) return true;
  }
  return false;
}

// Pictures are told apart by size alone, so a new PictureSpec needs a size no other has.
std::vector<RECT> FileViewFixture::PlacesOf(const PictureSpec& picture) const {
  std::vector<RECT> out;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) {
    if (call.imageSize.cx == picture.width && call.imageSize.cy == picture.height) out.push_back(call.rect);
  }
  return out;
}

}  // namespace file_view_test
