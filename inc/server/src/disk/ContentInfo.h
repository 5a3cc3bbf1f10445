#pragma once

#include <string>
#include <vector>

// One file of the cloud disk as a "contentInfo" element of a reply carries it. Every text
// is the element's text exactly as the server sent it; moved is its decimal value (0 when
// missing or not a number). Plain value, owned by whoever holds it.
struct tagContentInfo {
  std::wstring contentID;
  std::wstring contentName;
  std::wstring parentCatalogId;
  std::wstring contentSize;
  std::wstring contentDesc;
  std::wstring contentType;
  std::wstring isShared;
  std::wstring thumbnailURL;
  std::wstring updateTime;
  std::wstring contentOrigin;
  std::wstring safestate;
  std::wstring bigthumbnailURL;
  std::wstring presentURL;
  std::vector<std::wstring> contentTAGList;  // the "item" children of "contentTAGList"
  std::wstring commentCount;
  std::wstring phyFileID;
  std::wstring uploadTime;
  std::wstring shareDoneeCount;
  std::wstring isFocusContent;
  std::wstring ETagOprType;
  std::wstring contentSuffix;
  std::wstring transferstate;
  std::wstring realContentID;
  std::wstring shareFlag;
  std::wstring readFlag;
  std::wstring ownerUserId;
  std::wstring ownerMSISDN;
  std::wstring isCancel;
  std::wstring openType;
  std::wstring storagePlatformId;
  std::wstring auditResult;
  std::wstring channel;
  std::wstring geoLocFlag;
  std::wstring fileEtag;
  std::wstring digest;
  std::wstring tombstoned;
  std::wstring fileVersion;
  std::wstring proxyID;
  int moved = 0;
  std::wstring presentLURL;
  std::wstring presentHURL;
  std::wstring version;
  std::wstring midthumbnailURL;
  std::wstring owner;
  std::wstring modifier;
  std::wstring shareType;
};

// The result of a single-file query: the file, then what its asynchronous form hands back.
// The callback gets the status, the record (valid only during the call) and pUserData; it
// runs on an engine thread. The caller sets both before an asynchronous call.
struct tagGetContentInfoRet : tagContentInfo {
  using Callback = void (*)(int status, tagGetContentInfoRet* ret, void* userData);
  Callback lpFunction = nullptr;
  void* pUserData = nullptr;
};
