#pragma once

#include "RssPage/IRssPopups.h"

// The page's pop-ups: "分享" (ShareLinkDlg) with the link composed for the account and
// folder, and the QR-code dialog (QRcodeDlg), which removes the picture. GUI thread.
class RssPagePopups final : public IRssPopups {
 public:
  void ShowShareLink(plat::HWND page, const RssAccount& account, const std::wstring& folderPath,
                     const std::wstring& folderName) override;
  void ShowQrCode(plat::HWND page, const std::wstring& path) override;
};
