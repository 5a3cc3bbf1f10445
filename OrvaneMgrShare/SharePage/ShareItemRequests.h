#pragma once

#include <string>
#include <vector>

#include "PlugInContract/MediaRecords.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"

struct CacheItem;

// Folders of this media kind are moved and deleted by the cache's list operations.
inline constexpr short kShareMediaList = 7;

// The host code that opens a file by its media kind: 4928 a picture (photo preview), 1219 a
// video, 1220 an audio file; 0 for any other kind, which is downloaded and opened.
int MediaOpenCode(const CacheItem& item);

// The records of 1219 and 1220 for an item of the folder whose id path is folderPath.
VideoPlayRequest MakeVideoPlayRequest(const CacheItem& item, const std::wstring& folderPath);
AudioPlayRequest MakeAudioPlayRequest(const CacheItem& item, const std::wstring& folderPath,
                                      const plat::ui::RECT& viewRect);

// A delete of the selection: files and folders by id, folders of kind 7 as {id, name}
// entries; "VID_" entries are left out.
struct ShareDeleteRequest {
  MgtVirDirInfoReq ordinary;
  std::vector<tagUpdateCatalogInfoParam> listItems;
  bool Empty() const;
};
ShareDeleteRequest MakeDeleteRequest(const std::vector<CacheItem*>& items);
