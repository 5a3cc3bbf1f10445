/*
 * Sets up a cache, a window and an attached icon painter for the tests, then turns what the
 * painter draws back into values they can compare. SetUp must come first: it opens the database,
 * makes the window and installs the picture host. Show then fills the folder getter and lays out
 * the grid. PaintRecorded returns the drawing calls of one paint, which DrawnAt searches for a
 * picture and TextsDrawn for texts.
 */
#include "IconPainterFixture.h"

#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CachePubAccItem.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/Text.h"

namespace painter_test {

namespace {

using plat::ui::RGB;

struct PictureSpec {
  const wchar_t* name;
  int width, height;
  plat::ui::COLORREF colour;
};

// Each picture a size of its own, so that a drawing call tells which one it drew.
const PictureSpec kPictures[] = {
    {L"IconMouseOn", 20, 20, RGB(229, 243, 255)},      {L"IconMouseSelected", 21, 21, RGB(204, 232, 255)},
    {L"videoSign_n", 22, 22, RGB(60, 60, 60)},         {L"videoSign_o", 23, 23, RGB(0, 0, 0)},
    {L"IConDelBtn_n", 28, 28, RGB(230, 80, 80)},       {L"IConDelBtn_o", 27, 28, RGB(200, 120, 120)},
    {L"IConProgressBgImg", 81, 6, RGB(210, 210, 210)}, {L"IConProgressForeImg", 63, 6, RGB(62, 155, 247)},
    {L"UpStateLogoObj", 30, 31, RGB(40, 170, 90)},     {L"Pause_o", 30, 32, RGB(240, 180, 40)},
    {L"DownStateLogoObj", 30, 33, RGB(40, 120, 220)},  {L"ShareIcon", 16, 17, RGB(250, 140, 0)},
    {L"IconUpLoad_n", 76, 77, RGB(235, 235, 235)},     {L"IconUpLoad_o", 76, 78, RGB(215, 230, 250)},
    {L"IconUpLoad_p", 76, 79, RGB(180, 205, 240)},     {L"icon", 48, 49, RGB(255, 0, 0)},
};

// Any kind other than 'd' or 'p' becomes a file. A folder ignores the spec's thumbnail URL.
CacheItemPtr MakeItem(const ItemSpec& spec) {
  if (spec.kind == 'd') return std::make_unique<CacheFolder>();
  if (spec.kind == 'p') {
    auto item = std::make_unique<CachePubAccItem>();
    item->ThumbURL = spec.thumbUrl;
    return item;
  }
  auto item = std::make_unique<CacheFile>();
  item->ThumbnailUrl = spec.thumbUrl;
  return item;
}

}  // namespace

void IconPainterTest::SetUp() {
  ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
  ASSERT_TRUE(cache.database->CreateTables());
  auto current = std::make_unique<CacheFolder>();
  current->Id = L"00019700101000000777";
  current->ParentId = CDataManager::kRootId;
  cache.curFolderItem = std::move(current);
  ASSERT_TRUE(window.Make({0, 0, kClientW, kClientH}));
  for (const PictureSpec& p : kPictures) pictures[p.name] = drawntest::SolidImage(p.width, p.height, p.colour);
  // The host hands out pointers into the map, so pictures must keep its entries while the host is
  // installed. A request by an unknown name gets null; every other code gets the red "icon"
  // picture.
  CDrawBase::SetPictureHost([this](int code, const CacheItem*, const std::wstring& name, plat::ui::Image** slot) {
    const auto it = pictures.find(code == kPictureNamed ? name : L"icon");
    *slot = it != pictures.end() ? &it->second : nullptr;
  });
  data.SetReady(1);
  painter.SetOwner(&owner, &data);
  painter.SetCommandSink(&sink);
}

void IconPainterTest::TearDown() {
  // The host captured this fixture, so it must not outlive the test.
  CDrawBase::SetPictureHost(nullptr);
  window.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

// Replaces the whole list. A failed assertion in here leaves only Show, and the calling test runs
// on.
void IconPainterTest::Show(const std::vector<ItemSpec>& items) {
  cache.folderGetter->Clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemSpec& spec = items[i];
    CacheItemPtr item = MakeItem(spec);
    item->Id = spec.id.empty() ? L"I" + std::to_wstring(i) : spec.id;
    item->Name = spec.name.empty() ? L"item " + std::to_wstring(i) : spec.name;
    item->State = spec.state;
    item->Progress = spec.progress;
    item->Style = spec.style;
    item->ShareType = spec.shareType;
    cache.folderGetter->AdoptItem(std::move(item));
  }
  // The layout counts the displayed items, so the list is rebuilt before Attach.
  cache.folderGetter->RebuildDisplayList(false);
  ASSERT_TRUE(Attach());
}

void IconPainterTest::ShowFiles(int count) { Show(std::vector<ItemSpec>(static_cast<std::size_t>(count))); }

// Tests that change the search mode after Show call this again to get a new layout.
bool IconPainterTest::Attach() {
  plat::ui::SIZE size;
  return painter.Attach(window.GetSafeHwnd(), &size);
}

std::vector<plat::ui::DrawCall> IconPainterTest::PaintRecorded(int sx, int sy) {
  plat::ui::RecordingDC dc;
  painter.Paint(kClientW, kClientH, sx, sy, dc);
  return dc.Calls();
}

// Finds a picture by its source size, in drawing order; one drawn in pieces gives several
// rectangles. A name not in the map throws.
std::vector<plat::ui::RECT> IconPainterTest::DrawnAt(const std::vector<plat::ui::DrawCall>& calls,
                                                     const std::wstring& name) const {
  const plat::ui::Image& picture = pictures.at(name);
  const plat::ui::SIZE size{static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight())};
  std::vector<plat::ui::RECT> out;
  for (const plat::ui::DrawCall& call : calls) {
    // The source size survives stretching: the 20 x 20 IconMouseOn is still found when drawn 126 x
    // 128.
    if (call.kind == plat::ui::DrawCall::Kind::Image && call.imageSize == size) out.push_back(call.rect);
  }
  return out;
}

std::vector<std::wstring> IconPainterTest::TextsDrawn(const std::vector<plat::ui::DrawCall>& calls) const {
  std::vector<std::wstring> out;
  for (const plat::ui::DrawCall& call : calls) {
    if (call.kind != plat::ui::DrawCall::Kind::Text) continue;
    // Calls with DT_CALCRECT only measure the text and put nothing on screen.
    if ((call.text.flags & plat::ui::DT_CALCRECT) == 0) out.push_back(call.text.text);
  }
  return out;
}

}  // namespace painter_test
