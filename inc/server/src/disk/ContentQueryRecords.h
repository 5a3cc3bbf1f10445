#pragma once

#include <string>
#include <vector>

#include "server/src/disk/ContentInfo.h"

// Requests and results of the content queries. Every text of a request is sent as it
// stands; records are plain values owned by the caller. A result's callback gets the
// status and the record, which lives only during the call, on an engine thread.

struct tagGetContentInfoParam {
  std::wstring contentID;            // "ContentID" (versions: "contentID")
  std::wstring entryShareCatalogID;  // not sent by the versions request
  std::wstring ownerMSISDN;          // "ownerMSISDN " (versions: "account")
  std::wstring path;                 // sent only when not empty
  bool bIgnoreEvent = false;         // the single-file request only
};

struct tagGetContentInfosByTypeParam {
  std::wstring userMSISDN;
  std::wstring isSumnum;
  std::wstring contentType;
  std::wstring contentSortType;
  std::wstring sortDirection;
  std::wstring startNumber;
  std::wstring endNumber;
  std::wstring channelList;
  std::wstring tag;  // sent only when not empty
};

struct tagGetContentInfosByTypeRet {
  std::vector<tagContentInfo> contentList;
  void (*lpFunction)(int status, tagGetContentInfosByTypeRet* ret) = nullptr;
  int length = 0;     // "length" of "contentList"
  int nodeCount = 0;
};

struct tagGetAllContentInfosBySuffixParam {
  std::wstring MSISDN;
  std::wstring isSumnum;
  std::wstring contentType;
  std::wstring contentSuffix;
  std::wstring contentSortType;
  std::wstring sortDirection;
  std::wstring startNumber;
  std::wstring endNumber;
  std::wstring channelList;
  std::wstring tag;  // sent only when not empty
};

struct tagGetAllContentInfosBySuffixRet {
  std::wstring nodeCount;
  std::vector<tagContentInfo> contentList;
  void (*lpFunction)(int status, tagGetAllContentInfosBySuffixRet* ret) = nullptr;
};

struct tagGetCntNumGroupBySuffixParam {
  std::wstring account;
  std::wstring contentID;
};

struct tagGetCntNumGroupBySuffixRet {
  std::wstring countText;  // the text of "string"
  void (*lpFunction)(int status, const tagGetCntNumGroupBySuffixRet& ret) = nullptr;
};

struct tagGetThbnlURLParam {
  std::wstring msisdn;
  std::wstring contentID;
  std::vector<std::wstring> picSize;
  std::wstring cutType;
  std::wstring filterType;
  std::wstring suffix;
  std::wstring needType;
};

struct tagGetThbnlURLRet {
  std::vector<std::wstring> array;
};

struct tagGetMutiCtnThbnlURLsParam {
  std::wstring msisdn;
  std::vector<std::wstring> contentIDs;
  std::vector<std::wstring> picSize;
  std::wstring cutType;
  std::wstring filterType;
  std::wstring suffix;
  std::wstring needType;
};

struct tagThbnlURL {
  std::wstring contentID;
  std::vector<std::wstring> url;
};

struct tagGetMutiCtnThbnlURLsRet {
  std::vector<tagThbnlURL> array;
  void (*lpFunction)(int status, tagGetMutiCtnThbnlURLsRet* ret) = nullptr;
};

struct tagGetCtnOutAccessInfoParam {
  std::wstring strReserve;  // never sent
  std::vector<std::wstring> contentIDs;
};

struct tagGetCtnOutAccessInfoRet {
  std::wstring contentID;
  std::wstring contentName;
  std::wstring contentType;
  std::wstring thumbnailURL;
  std::wstring bigthumbnailURL;
  std::wstring presentURL;
  std::wstring updateTime;
  std::wstring ownerUserID;
  std::wstring openType;
  std::wstring auditResult;
  std::wstring contentSize;
  std::wstring originURL;
};

struct tagGetSaveUrlParam {
  std::wstring MSISDN;
  std::wstring catalogID;
  std::wstring contentID;
  std::wstring contentName;
};

struct tagGetSaveUrlRet {
  std::wstring saveUrl;
  std::wstring contentID;
  std::wstring contentName;
};
