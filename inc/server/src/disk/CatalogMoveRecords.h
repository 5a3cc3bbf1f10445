#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Requests and results of copying, moving and virtual-folder management. Records are plain
// values owned by the caller.

struct tagCopyContentCatalogParam {
  std::wstring msisdn;
  std::vector<std::wstring> contentInfoList;  // file ids
  std::vector<std::wstring> catalogInfoList;  // folder ids
  std::wstring newCatalogID;
  bool bIgnoreEvent = false;
};

struct tagMoveContentCatalogParam : tagCopyContentCatalogParam {};

struct tagCopyContentCatalogRet : tagBaseRet {
  std::vector<std::wstring> array;  // the texts of the reply's "item" elements, in order
  RequestCallback<tagCopyContentCatalogRet> lpFunction = nullptr;
};

struct tagLiteCatalogInfo {
  std::wstring catalogID;
  std::wstring dirEtag;
};

struct tagLiteContentInfo {
  std::wstring contentID;
  std::wstring fileEtag;
  std::wstring path;
};

struct tagMoveContentCatalogRet : tagBaseRet {
  RequestCallback<tagMoveContentCatalogRet> lpFunction = nullptr;
  std::vector<tagLiteCatalogInfo> liteCatalogInfoList;
  std::vector<tagLiteContentInfo> liteContentInfoList;
};

struct MgtVirDirInfoReq {
  std::wstring account;
  std::wstring virCatalogID;
  std::vector<std::wstring> catalogIDList;
  std::vector<std::wstring> contentIDList;
  int opr = 0;
  bool bIgnoreEvent = false;  // honoured by the asynchronous operation only
};

struct MgtVirDirInfoRsp : tagBaseRet {};
