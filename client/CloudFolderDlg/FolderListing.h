#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CloudFolderDlg/FolderTreeItem.h"
#include "plat/msg/Messages.h"

class ICloudFolderService;

// Posted to the listing's window for each page of a folder listing: wParam is a heap
// ListingPage the receiver takes with plat::AdoptRecord (freed with the message when the
// window is gone).
inline constexpr plat::UINT WM_FOLDER_LISTING_PAGE = 4896;

inline constexpr int kListingPageSize = 200;

// A copy of one page, made on the service's reply thread.
struct ListingPage {
  int serial = 0;          // the listing it belongs to
  std::wstring folderId;   // the folder the listing asked for
  std::vector<FolderTreeItem> folders;
  std::vector<FolderTreeItem> files;  // only when files were asked for
  bool last = false;       // the listing ended with this page
  bool failed = false;     // it ended without its last page
};

// Starts the listing of one folder in pages of 200 (folders only, or folders and files):
// the service's callback copies each page and posts it to window, then asks for the next
// page, until the folder's node count is reached, a page fails or window is gone. Returns
// the start status (0 sent; else nothing is posted). service must outlive the listing.
// Any thread; the callbacks run on the service's threads and never wait for window.
int StartFolderListing(ICloudFolderService& service, plat::HWND window, int serial, const std::wstring& account,
                       const std::wstring& folderId, bool showFiles);
