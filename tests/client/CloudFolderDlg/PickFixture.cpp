/*
 * Backs the dialog tests with a host that records calls instead of showing boxes, and an owner
 * window that logs messages. Tests act first, then read the public vectors.
 */
#include "PickFixture.h"

#include "CloudFolderDlg/FolderTreeItem.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowStyles.h"
#include "server/src/disk/CatalogInfo.h"

namespace folderpick {

FakePickHost::FakePickHost() : skin(clienttest::OpenProgramSkin()) { icons_.LoadFrom(plat::FromUtf8(plat::ProgramDir())); }

FakePickHost::~FakePickHost() = default;

// Answers 1 whatever buttons were asked for, so callers never block.
int FakePickHost::MessageBox(plat::HWND, const std::wstring& text, const std::wstring&, unsigned, unsigned) {
  boxes.push_back(text);
  return 1;
}

plat::ui::Image* FakePickHost::ItemIcon(const FolderTreeItem& item) {
  return icons_.GetSmallIcon(item.id, !item.IsFolder(), item.name);
}

void FakePickHost::FolderCreated(const tagCatalogInfo& folder) { created.push_back(folder.catalogName); }

bool OwnerWindow::Make(int width, int height) {
  // The rectangle holds edges, not sizes: 260 x 280 gives {100, 100, 360, 380}.
  return CreateEx(0, L"PickOwner", L"", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {100, 100, 100 + width, 100 + height},
                  nullptr);
}

plat::LRESULT OwnerWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // Keeps only messages from WM_USER (0x400) up, such as 1025, leaving out system traffic like
  // painting.
  if (message >= 0x400) messages.push_back(message);
  return Window::WindowProc(message, wParam, lParam);
}

std::string ScreenPath(const std::string& name) { return plat::ui::ScreenshotDir() + "/" + name; }

}  // namespace folderpick
