#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

// Requests and results of the catalogue listings. Every text of a request is sent as it
// stands; records are plain values owned by the caller.

struct tagGetDiskParam {
  std::wstring MSISDN;
  std::wstring catalogID;
  std::wstring entryShareCatalogID;
  std::wstring filterType;
  std::wstring catalogSortType;
  std::wstring contentType;
  std::wstring contentSortType;
  std::wstring sortDirection;
  std::wstring startNumber;
  std::wstring endNumber;
  std::wstring channelList;
  std::wstring strReserve;  // kept for the caller, never sent
  std::wstring catalogType;
  std::wstring path;  // sent only when not empty
};

// One folder page; the readers append to the lists and overwrite the two texts.
struct tagGetDiskRet : tagBaseRet {
  std::wstring parentCatalogID;
  std::wstring nodeCount;
  std::vector<tagCatalogInfo> catalogList;
  std::vector<tagContentInfo> contentList;
  int nReserve = 0;  // left alone by the listing
};

struct tagGetRecursiveDiskParam {
  std::wstring account;
  std::wstring catalogID;
  std::wstring catalogSortType;
  std::wstring contentSortType;
  std::wstring sortDirection;
  std::wstring depth;
};

struct tagGetRecursiveDiskRet : tagBaseRet {
  std::wstring completion;
  std::vector<tagGetDiskRet> getDiskResults;  // head and reserve of the items stay empty
  int nReserve = 0;
};

struct tagGetWholeCatalogParam {
  std::wstring ownerMSISDN;
};

// One node of the folder tree; the top-level record is the root and the result.
struct tagGetWholeCatalogRet : tagBaseRet {
  std::wstring catalogID;
  std::wstring catalogName;
  std::vector<tagGetWholeCatalogRet> childNodeList;
  RequestCallback<tagGetWholeCatalogRet> lpFunction = nullptr;
};

struct tagSyncDirFileInfoParam {
  std::wstring account;
  std::vector<std::wstring> catalogIDList;
  std::wstring syncToken;  // always sent
  std::wstring strReserve;  // kept for the caller, never sent
  std::wstring syncFlag;       // sent only when not empty
  std::wstring depth;          // sent only when not empty
  std::wstring snapshotToken;  // sent only when not empty
  int pageSize = 0;
};

struct tagSyncDirFileInfoRet : tagBaseRet {
  std::vector<tagCatalogInfo> catalogInfoList;
  std::vector<tagContentInfo> contentInfoList;
  std::wstring syncToken;
  int completed = 0;
  std::wstring snapshotToken;
  RequestCallback<tagSyncDirFileInfoRet> lpFunction = nullptr;
};
