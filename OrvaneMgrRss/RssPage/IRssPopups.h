#pragma once

#include <string>

#include "RssPage/RssAccount.h"
#include "plat/WinTypes.h"

// The page's two pop-ups, modal on the user-interface thread.
class IRssPopups {
 public:
  // The share-link pop-up for the account, at the folder whose id path and name the view
  // shows; its QR request comes back to page as message 6000.
  virtual void ShowShareLink(plat::HWND page, const RssAccount& account, const std::wstring& folderPath,
                             const std::wstring& folderName) = 0;
  // The QR-code dialog on the bitmap at path (the dialog removes the file).
  virtual void ShowQrCode(plat::HWND page, const std::wstring& path) = 0;

 protected:
  ~IRssPopups() = default;
};
