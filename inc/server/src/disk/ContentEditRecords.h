#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"
#include "server/src/disk/ContentInfo.h"

// Requests and results of the content edits. Every text of a request is sent as it stands;
// records are plain values owned by the caller. A set ignore-event flag asks the service to
// raise no change event for that request.

struct tagUpdateContentInfoParam {
  std::wstring MSISDN;
  std::wstring contentID;
  std::wstring contentName;
  std::wstring Desc;
  std::vector<std::wstring> tagList;
  std::wstring path;  // sent only when not empty
  bool bIgnoreEvent = false;
};

struct tagUpdateContentInfoRet : tagBaseRet {
  void (*lpFunction)(int status, tagUpdateContentInfoRet* ret) = nullptr;
  std::wstring fileEtag;
  std::wstring contentName;
};

struct tagUpdtCntntInfo {
  std::wstring contentID;
  std::wstring contentName;  // the file name; sent up to its last "."
  std::wstring desc;
  std::vector<std::wstring> tagList;
};

struct tagUpdateMultiContentInfoParam {
  std::wstring account;
  std::vector<tagUpdtCntntInfo> updtCntntInfoSet;
};

struct tagLiteFileVerInfo {
  std::wstring contentID;
  std::wstring fileVersion;
};

struct tagUpdateMultiContentInfoRet {
  void (*lpFunction)(int status, tagUpdateMultiContentInfoRet* ret) = nullptr;
  std::vector<tagLiteFileVerInfo> liteContentInfoList;
};

// Of each file only its id and version are sent.
struct tagMgtFileVersionParam {
  std::wstring account;
  std::vector<tagContentInfo> liteFileVerInfoList;
  std::wstring opr;
};

struct tagDelCatalogContentParam {
  std::wstring ownerMSISDN;
  std::vector<std::wstring> catalogIDs;
  std::vector<std::wstring> contentIDs;
  std::vector<std::wstring> contentURLs;
  bool bIgnoreEvent = false;
};

struct tagAddLinkParam {
  std::wstring MSISDN;
  std::wstring catalogID;
  std::vector<std::wstring> contentIDs;
  std::wstring entryShareCatalogID;
  std::wstring entryType;
};

struct tagDownloadToDiskParam {
  std::wstring MSISDN;
  std::vector<std::wstring> ctnIDs;
  std::wstring ctlgID;
  std::wstring entryID;
};

struct tagClearVirusParam {
  std::wstring userMSISDN;
  std::wstring contentID;
};

struct tagClearVirusRet {
  std::wstring result;  // the text of "int"
};

// These requests give the server's result code only.
struct tagDelCatalogContentRet {};
struct tagAddLinkRet {};
struct tagDownloadToDiskRet {};
