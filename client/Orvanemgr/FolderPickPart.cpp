/*
 * Runs the cloud folder picker for callers that pass its request and result as message parameters,
 * and serves as the picker's host. Run unpacks the two addresses and hands over to RunFolderPick,
 * which gets this object for skin, account, icons and message boxes. A created folder or copied
 * item is announced through the plug-in host.
 */
#include "FolderPickPart.h"

#include <cstring>

#include "App/COrvaneMgrApp.h"
#include "CloudFolderDlg/FolderPick.h"
#include "CloudFolderDlg/FolderTreeItem.h"
#include "FileIcon/CFileIconCache.h"
#include "OrvaneMsgBox.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr int kFolderCreated = 1148;  // w: tagCatalogInfo, for the call
constexpr int kItemCopied = 4912;     // w: a new id text, the receivers' from then on

}  // namespace

void CFolderPickPart::Run(int code, plat::WPARAM request, plat::LPARAM result) {
  // With either address missing nothing runs, and a result record that was given stays untouched.
  if (request == 0 || result == 0) return;
  RunFolderPick(*this, service_, code, *reinterpret_cast<const FolderPickRequest*>(request),
                *reinterpret_cast<FolderPickResult*>(result));
}

plat::skin::Skin* CFolderPickPart::SkinObject() { return app_.SkinObject(); }

std::wstring CFolderPickPart::Account() { return app_.GetAccount(); }

bool CFolderPickPart::IsUiLocked() { return app_.IsUiLocked(); }

int CFolderPickPart::MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption,
                                unsigned buttons, unsigned icon) {
  return UMessageBox(owner, text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

plat::ui::Image* CFolderPickPart::NamedImage(const std::wstring& name) {
  return CFileIconCache::GetInstance().GetNamedImage(name);
}

plat::ui::Image* CFolderPickPart::ItemIcon(const FolderTreeItem& item) {
  // The second argument is true for a file and false for a folder.
  return CFileIconCache::GetInstance().GetSmallIcon(item.id, !item.IsFolder(), item.name);
}

void CFolderPickPart::FolderCreated(const tagCatalogInfo& folder) {
  app_.Host().CustomMessage(kFolderCreated, reinterpret_cast<plat::WPARAM>(&folder), 0);
}

void CFolderPickPart::ItemCopied(const std::wstring& id) {
  // Room for the terminator too: an id of 3 characters takes 4. The array is not freed here, since
  // ownership passes on with the message.
  auto* text = new wchar_t[id.size() + 1];
  std::memcpy(text, id.c_str(), (id.size() + 1) * sizeof(wchar_t));
  app_.Host().CustomMessage(kItemCopied, reinterpret_cast<plat::WPARAM>(text), 0);
}

void CFolderPickPart::RaiseMainWindow() {
  // Does nothing until a main window is known.
  if (mainWindow_ != nullptr) plat::ui::SetForegroundWindow(mainWindow_);
}
