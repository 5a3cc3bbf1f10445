#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"

struct CacheItem;

// Folders of this media kind are moved and deleted by the cache's list operations.
inline constexpr short kShareMediaList = 7;

// A delete of the selection: files and folders by id, folders of kind 7 as {id, name}
// entries; "VID_" entries are left out.
struct ShareDeleteRequest {
  MgtVirDirInfoReq ordinary;
  std::vector<tagUpdateCatalogInfoParam> listItems;
  bool Empty() const;
};
ShareDeleteRequest MakeDeleteRequest(const std::vector<CacheItem*>& items);

// The notice of a folder the service did not create: "云端目录不存在" for 9406, else the
// text of the result code (the content table), "新建文件夹失败" when the code has none.
std::wstring NewFolderFailureText(int code);
