#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"
#include "server/src/disk/CatalogInfo.h"

// Requests and results of the catalogue edits. Every text of a request is sent as it
// stands; records are plain values owned by the caller. A set ignore-event flag asks the
// service to raise no change event for that request.

// "creatCatalog" writes the first two as "parentcatalogID" and "newcatalogName";
// "createCatalogExt" as "parentCatalogID" and "newCatalogName" and adds manualRename.
struct tagCreateCatalogParam {
  std::wstring parentCatalogID;
  std::wstring newCatalogName;
  std::wstring ownerMSISDN;
  std::wstring catalogType;
  std::wstring path;  // sent only when not empty
  bool bIgnoreEvent = false;
  std::wstring manualRename;
  std::wstring deviceID;  // not sent: the flat API's device id for Init, when not empty
};

struct tagCreateCatalogRet : tagBaseRet {
  tagCatalogInfo catalogInfo;
  RequestCallback<tagCreateCatalogRet> lpFunction = nullptr;
};

struct tagNewCtlgInfo {
  std::wstring prtCtlgID;
  std::vector<std::wstring> childCtlgNmLst;
  std::wstring path;  // sent only when not empty
};

struct tagCreatMultiCatalogParam {
  std::wstring account;
  std::vector<tagNewCtlgInfo> newCtlgLst;
};

struct tagCatalogNode {
  std::wstring catalogID;
  std::wstring catalogName;
  std::vector<tagCatalogNode> childNodeList;
  std::wstring dirEtag;
};

// No result-record head: the dispatcher hands the callback no user data.
struct tagCreatMultiCatalogRet {
  std::vector<tagCatalogNode> ctlgNodeList;
  RequestCallback<tagCreatMultiCatalogRet> lpFunction = nullptr;
};

struct tagUpdateCatalogInfoParam {
  std::wstring MSISDN;
  std::wstring catalogID;
  std::wstring catalogName;  // always sent
  std::wstring catalogType;  // sent only when not empty
  std::wstring path;         // sent only when not empty
  bool bIgnoreEvent = false;
};

struct tagUpdateCatalogInfoRet : tagBaseRet {
  RequestCallback<tagUpdateCatalogInfoRet> lpFunction = nullptr;
  std::wstring dirEtag;
  std::wstring catalogName;
};

struct DELCATALOGPARA {
  std::wstring ownerMSISDN;
  std::vector<std::wstring> catalogIDs;
  std::vector<std::wstring> contentIDs;
};

struct DELCATALOGRET {
  void (*lpFunction)(int result) = nullptr;
};

struct tagQryCtnCtlgCountParam {
  std::wstring msisdn;
};

// No result-record head: the dispatcher hands the callback no user data.
struct tagQryCtnCtlgCountRet {
  int ctnCount = 0;
  int ctlgCount = 0;
  RequestCallback<tagQryCtnCtlgCountRet> lpFunction = nullptr;
};
