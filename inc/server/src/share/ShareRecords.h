#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

// Records of CIShare: what a share request sends and what a reply fills. Texts are the
// service's vocabulary, passed as the caller gives them.

// The first members of the share, notification and some link result records: the
// dispatcher stores the request's user data in userData before the reply is read; desc is
// the description of a notification reply.
struct tagShareRetHead {
  void* userData = nullptr;
  std::wstring desc;
};

// One participant of a share. shareTime is filled from replies only, never sent.
struct tagShareeInfo {
  std::wstring sharee;
  std::wstring role;
  std::wstring status;
  std::wstring readStus;
  std::wstring oprType;
  std::wstring shareTime;
};

// One shared object; name is filled from replies only, never sent.
struct tagShareRscID {
  std::wstring objID;
  std::wstring objType;
  std::wstring name;
};

// --- Parameters ---

struct tagInviteShareReq {
  std::wstring sharer;
  std::vector<tagShareeInfo> shareeInfoList;
  std::vector<tagShareRscID> sharingRscList;
  std::wstring ntfType;
};

struct tagCancelShareReq {
  std::wstring sharer;
  std::wstring objID;
  std::wstring objType;
};

// sndRcv "0" received, "1" sent; startRange/endRange are the 1-based page bounds; an empty
// shrType is sent as "21".
struct tagGetShareListReq {
  std::wstring account;
  std::wstring sndRcv;
  std::wstring order;
  std::wstring orderField;
  std::wstring startRange;
  std::wstring endRange;
  std::wstring status;
  std::wstring readStatus;
  std::wstring retrievalItem;
  std::wstring shrType;
};

struct tagGetShareInfoReq {
  std::wstring account;
  std::vector<tagShareRscID> shareRscIDList;
};

struct tagLeaveShareReq {
  std::wstring account;
  std::vector<std::wstring> catalogIDList;
  std::vector<std::wstring> contentIDList;
};

struct tagReplyShareReq {
  std::wstring account;
  std::vector<std::wstring> catalogIDList;
  std::vector<std::wstring> contentIDList;
  std::wstring status;
  std::wstring readStatus;
  std::wstring replyAllFlag;
};

struct tagGetCatalogInfosReq {
  std::wstring account;
  std::wstring ctlgID;
  std::wstring order;
  std::wstring orderField;
  std::wstring startRange;
  std::wstring endRange;
};

// --- Reply elements ---

struct tagShrInfo {
  std::wstring sharer;
  std::vector<tagShareeInfo> shareeInfoList;
  tagShareRscID shareRscID;
  std::wstring shareType;
};

// The outcome of one invitation; shareeInfo.shareTime stays empty.
struct tagShareRspInfo {
  std::wstring sharer;
  tagShareeInfo shareeInfo;
  std::wstring result;
};

struct tagDetailShareRspInfo {
  tagShrInfo shareInfo;
  tagCatalogInfo catalogInfo;
  tagContentInfo contentInfo;
  std::wstring shareTime;
};

// --- Results: readers append to the lists and assign the texts, never clear ---

struct tagInviteShareRet : tagShareRetHead {
  std::vector<tagShareRspInfo> shareRspInfoList;
  std::wstring shareResult;
};

struct tagCancelShareRet : tagShareRetHead {};

struct tagGetShareListRsp : tagShareRetHead {
  std::vector<tagDetailShareRspInfo> detailShareRspInfoList;
  std::wstring totalNums;
};

struct tagGetShareInfoRsp : tagShareRetHead {
  std::vector<tagShrInfo> shareInfoList;
};

struct tagLeaveShareRsp : tagShareRetHead {};

struct tagReplyShareRsp : tagShareRetHead {};

struct tagGetCatalogInfosRes : tagShareRetHead {
  std::vector<tagCatalogInfo> catalogInfoList;
};
