/*
 * Turns a selection into the records of a delete request and a failed folder creation into its
 * notice. The delete splits items by kind because folders of kind 7 go through separate list
 * operations and need their names as well as their ids.
 */
#include "SharePage/ShareItemRequests.h"

#include <utility>

#include "Cache/CacheItem.h"
#include "ErrorTexts/ModuleErrorTexts.h"

bool ShareDeleteRequest::Empty() const {
  return ordinary.catalogIDList.empty() && ordinary.contentIDList.empty() && listItems.empty();
}

ShareDeleteRequest MakeDeleteRequest(const std::vector<CacheItem*>& items) {
  ShareDeleteRequest request;
  for (const CacheItem* item : items) {
    if (item->Id.starts_with(L"VID_")) continue;
    // Everything that is not a plain folder, links included, goes by content id.
    if (item->IsFile != kCacheItemFolder) {
      request.ordinary.contentIDList.push_back(item->Id);
    } else if (item->Style == kShareMediaList) {
      tagUpdateCatalogInfoParam entry;
      entry.catalogID = item->Id;
      entry.catalogName = item->Name;
      request.listItems.push_back(std::move(entry));
    } else {
      request.ordinary.catalogIDList.push_back(item->Id);
    }
  }
  return request;
}

// The parent-gone code is tested first, so its own text wins over the content table.
std::wstring NewFolderFailureText(int code) {
  constexpr int kParentGone = 9406;
  if (code == kParentGone) return L"云端目录不存在";
  std::wstring text = GetContentErrorText(code);
  return text.empty() ? std::wstring(L"新建文件夹失败") : text;
}
