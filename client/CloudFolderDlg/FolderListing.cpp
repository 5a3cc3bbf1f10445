/*
 * Fetches a folder listing as a chain of page requests. StartFolderListing fills a heap
 * ListingRequest and RequestPage hands its address to the service; the reply reaches
 * OnListingPage, which posts a copy of the page and reuses the same request for the next range.
 * One request is outstanding at a time, so the ListingRequest needs no lock and passes from each
 * callback to the next.
 */
#include "CloudFolderDlg/FolderListing.h"

#include <cwchar>

#include "CloudFolderDlg/ICloudFolderService.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "server/src/disk/CatalogListRecords.h"

namespace {

// The chain of page requests owns it; released when the listing ends.
struct ListingRequest {
  ICloudFolderService* service = nullptr;
  plat::HWND window = nullptr;
  int serial = 0;
  bool showFiles = false;
  tagGetDiskParam param;
  int start = 1;
};

void OnListingPage(int status, const tagGetDiskRet& ret);

// Page bounds are 1-based and inclusive: start 1 asks for 1 to 200, start 201 for 201 to 400. Once
// GetDisk returns 0 the callback may already have freed the request on another thread, so nothing
// here reads it afterwards.
int RequestPage(ListingRequest& request) {
  request.param.startNumber = std::to_wstring(request.start);
  request.param.endNumber = std::to_wstring(request.start + kListingPageSize - 1);
  const int rc = request.service->GetDisk(request.param, &OnListingPage, &request);
  if (rc != 0) MGR_LOG(CLog::kError, L"CTreeViewBindDlg::GetDisk", L"Quorel_SDK::GetDisk 失败，错误码：%d", rc);
  return rc;
}

std::unique_ptr<ListingPage> CopyPage(const ListingRequest& request, const tagGetDiskRet& ret) {
  auto page = std::make_unique<ListingPage>();
  page->serial = request.serial;
  page->folderId = request.param.catalogID;
  for (const tagCatalogInfo& folder : ret.catalogList) page->folders.push_back(MakeFolderRecord(folder));
  if (request.showFiles) {
    for (const tagContentInfo& file : ret.contentList) page->files.push_back(MakeFileRecord(file));
  }
  return page;
}

void OnListingPage(int status, const tagGetDiskRet& ret) {
  // Taking ownership first means every early return below frees the request and ends the chain.
  std::unique_ptr<ListingRequest> request(static_cast<ListingRequest*>(ret.pUserData));
  if (!request) return;
  auto page = CopyPage(*request, ret);
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CTreeViewBindDlg::GetDiskCallback", L"GetDiskCallback  失败，错误码：%d", status);
    page->folders.clear();
    page->files.clear();
    page->failed = true;
  } else {
    const long count = std::wcstol(ret.nodeCount.c_str(), nullptr, 10);
    // Position of the last entry received: start 201 with 50 entries gives 250, which ends a
    // listing whose count is 250. An empty page ends it too, so a count that is never reached
    // cannot keep the chain running.
    const long listed = request->start + static_cast<long>(ret.catalogList.size() + ret.contentList.size()) - 1;
    page->last = listed >= count || ret.catalogList.size() + ret.contentList.size() == 0;
  }
  // Worked out before page is moved into the message.
  const bool more = !page->last && !page->failed;
  if (!plat::PostOwnedMessage(request->window, WM_FOLDER_LISTING_PAGE, std::move(page)) || !more) return;
  request->start += kListingPageSize;
  if (RequestPage(*request) != 0) {
    // The page posted before was not marked last, so the receiver still waits; this empty failed
    // page closes its listing.
    auto failed = std::make_unique<ListingPage>();
    failed->serial = request->serial;
    failed->folderId = request->param.catalogID;
    failed->failed = true;
    plat::PostOwnedMessage(request->window, WM_FOLDER_LISTING_PAGE, std::move(failed));
    return;
  }
  request.release();  // the next page's callback owns it
}

}  // namespace

int StartFolderListing(ICloudFolderService& service, plat::HWND window, int serial, const std::wstring& account,
                       const std::wstring& folderId, bool showFiles) {
  auto request = std::make_unique<ListingRequest>();
  request->service = &service;
  request->window = window;
  request->serial = serial;
  request->showFiles = showFiles;
  request->param.MSISDN = account;
  request->param.catalogID = folderId;
  request->param.filterType = showFiles ? L"0" : L"1";
  request->param.contentSortType = L"1";
  request->param.catalogType = L"-1";
  const int rc = RequestPage(*request);
  // release only lets go of the pointer and does not read the request, which the callback may have
  // freed by now.
  if (rc == 0) request.release();  // the callback owns it
  return rc;
}
