/*
 * Runs the page's two dialogs from the stack, so each call returns only when its dialog has ended.
 */
#include "Module/RssPagePopups.h"

#include "QrDialog/QRcodeDlg.h"
#include "ShareLinkPopup/ShareLink.h"
#include "ShareLinkPopup/ShareLinkDlg.h"

void RssPagePopups::ShowShareLink(plat::HWND page, const RssAccount& account, const std::wstring& folderPath,
                                  const std::wstring& folderName) {
  const sharelink::ShareLinkSettings settings = sharelink::ShareLinkSettings::Load();
  const sharelink::ShareLinkSource source{account.name, account.path, account.desc, account.suffixUrl, folderPath,
                                          folderName};
  const std::optional<sharelink::ShareLinkFields> fields = sharelink::ComposeShareLink(source, settings);
  // Without composed fields there is no link to show, so no dialog opens. One loaded settings
  // object serves both the link and the dialog, which keeps them consistent.
  if (!fields) return;
  ShareLinkDlg dialog(settings);
  dialog.SetLink(*fields, page);
  dialog.DoModal(page);
}

void RssPagePopups::ShowQrCode(plat::HWND page, const std::wstring& path) {
  QRcodeDlg dialog(path);
  dialog.DoModal(page);
}
