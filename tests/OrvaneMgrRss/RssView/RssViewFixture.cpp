#include "RssViewFixture.h"

#include <filesystem>

#include "Cache/Getters/CFolderGetter.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/ui/WindowStyles.h"

namespace rss_view_test {

plat::BOOL CommandWindow::Make() {
  return CreateEx(0, L"RssCommandWindow", L"", plat::ui::WS_POPUP, {0, 0, 50, 50}, nullptr);
}

plat::LRESULT CommandWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_VIEW_COMMAND) {
    const auto* base = reinterpret_cast<const ViewCommandMsg*>(wParam);
    if (base->code < kTileOneKey || base->code > kTileEmptyCentre) {
      viewCodes.push_back(base->code);
      return 0;
    }
    const auto* command = static_cast<const RssTileCommand*>(base);
    Got one{command->code, command->flag, command->pubAccount, {}, {}};
    if (const auto* ref = reinterpret_cast<const RssAccountRef*>(lParam)) {
      one.catalogId = ref->catalogId;
      one.name = ref->name;
    }
    got.push_back(one);
    if (onCommand) onCommand();
    return 1;
  }
  if (message == WM_RSS_FILE_COMMANDS_ALLOWED) *reinterpret_cast<int*>(wParam) = allowFiles;
  if (message >= plat::WM_USER) others.push_back({message, wParam, lParam, {}});
  return plat::ui::Window::WindowProc(message, wParam, lParam);
}

void PrintTo(const CommandWindow::Got& got, std::ostream* out) {
  *out << "{" << got.code << ", " << got.flag << ", " << plat::ToUtf8(got.pubAccount) << ", "
       << plat::ToUtf8(got.catalogId) << ", " << plat::ToUtf8(got.name) << "}";
}

std::wstring TileFixture::ProgramDir() {
  std::wstring folder;
  return Untils::GetModuleDir(folder) ? folder : std::wstring();
}

plat::ui::SIZE SizeOf(RssTilePicture picture) {
  for (const PictureSpec& spec : kPictures) {
    if (spec.picture == picture) return {spec.width, spec.height};
  }
  return {};
}

std::wstring TileFixture::TestPictureDir() const { return plat::FromUtf8(program.Path()); }

std::vector<RECT> TileFixture::PlacesOf(RssTilePicture picture) const {
  const plat::ui::SIZE size = SizeOf(picture);
  std::vector<RECT> out;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) {
    if (call.imageSize == size) out.push_back(call.rect);
  }
  return out;
}

std::wstring TileFixture::LogoFolder() const { return plat::FromUtf8(dir.File("ThumbFile")); }

void TileFixture::SetUp() {
  std::filesystem::create_directories(dir.File("ThumbFile"));
  const RssTilePictures paths(TestPictureDir());
  for (const PictureSpec& spec : kPictures) {
    const std::string path = plat::ToUtf8(paths.PathOf(spec.picture));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    drawntest::WriteSolidImage(path, spec.width, spec.height, plat::ui::RGB(200, 100, 50));
  }
  ASSERT_TRUE(view.Make({100, 100, 100 + kClientW, 100 + kClientH}));
  ASSERT_TRUE(page.Make());
  data.SetReady(1);
  tiles.SetViewData(&data);
  tiles.SetSource(&source);
  tiles.SetCommandWindow(page.GetSafeHwnd());
}

void TileFixture::TearDown() {
  view.DestroyWindow();
  page.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

void TileFixture::Show(const std::vector<Account>& accounts) {
  cache.folderGetter->Clear();
  for (const Account& a : accounts) {
    auto item = std::make_unique<CachePubAccItem>();
    item->Id = a.id;
    item->Name = a.name;
    item->Desc = a.desc;
    item->SubFlag = a.subscribed;
    item->ReadStatus = a.readStatus;
    item->ShareLev = a.shareLevel;
    item->BigThumbURL = a.logoUrl;
    item->PubAccount = a.pubAccount.empty() ? L"P" + a.id : a.pubAccount;
    item->ParentId = CDataManager::kRootId;
    cache.folderGetter->AdoptItem(std::move(item));
  }
  cache.folderGetter->RebuildDisplayList(false);
  Attach();
}

void TileFixture::Attach() {
  plat::ui::SIZE size;
  ASSERT_TRUE(tiles.Attach(view.GetSafeHwnd(), &size));
}

void TileFixture::Paint(int sy) {
  dc.Clear();
  tiles.Paint(kClientW, kClientH, 0, sy, dc);
}

std::string TileFixture::LogoFile(const std::wstring& id) const { return dir.File("ThumbFile/" + plat::ToUtf8(id) + ".jpg"); }

void TileFixture::WriteLogo(const std::wstring& id, plat::ui::COLORREF colour) {
  drawntest::WriteSolidImage(LogoFile(id), 74, 74, colour);
}

DrawCall TileFixture::TextOf(const std::wstring& text) const {
  for (const DrawCall& call : Texts()) {
    if (call.text.text == text) return call;
  }
  ADD_FAILURE() << "not drawn: " << plat::ToUtf8(text);
  return {};
}

bool TileFixture::Drew(const std::wstring& text) const {
  for (const DrawCall& call : Texts()) {
    if (call.text.text == text) return true;
  }
  return false;
}

std::vector<DrawCall> TileFixture::ImagesAt(const RECT& rect) const {
  std::vector<DrawCall> out;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Image)) {
    if (call.rect == rect) out.push_back(call);
  }
  return out;
}

}  // namespace rss_view_test
