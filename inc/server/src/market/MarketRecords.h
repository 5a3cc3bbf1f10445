#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Records of the marketing service (CIMarket). They belong to the caller; a record handed to
// a callback lives only for that call. Every result record carries the text of the reply's
// "resultCode" element in strResultCode.

struct tagRptClickMsgReq {
  std::wstring account;
  std::wstring msgInfoId;
};

struct tagRptMissonReq {
  std::wstring account;
  std::wstring missionId;
  std::wstring finishCount;
};

struct tagPushMsgInfo {
  std::wstring pushMsgId;
  std::wstring title;
  std::wstring content;
  std::wstring url;
  std::wstring terminal;
  std::wstring endTime;  // yyyyMMddHHmmss, local time
};

struct tagFreeMissionInfo {
  std::wstring missionId;
  std::wstring missionName;
  std::wstring describe;
  std::wstring terminal;
  std::wstring freeSpace;
  std::wstring activeTime;
  std::wstring maxTimes;
  std::wstring finishTimes;
};

struct tagGetPushMsgRet : tagBaseRet {
  std::wstring strResultCode;
  std::vector<tagPushMsgInfo> vecPushMsg;
};

struct tagRptClickMsgRet : tagBaseRet {
  std::wstring strResultCode;
};

struct tagGetMissonInfoRet : tagBaseRet {
  std::wstring strResultCode;
  std::wstring inviteCode;
  std::vector<tagFreeMissionInfo> vecMission;
};

struct tagRptMissonRet : tagBaseRet {
  std::wstring strResultCode;
  std::wstring finishedTimes;
};

struct tagAdvertParam {
  std::wstring advertPos;
  std::wstring startNumber;
  std::wstring endNumber;
  std::wstring strFolder;  // not sent: where the pictures go, ending in a path separator
};

struct tagAdvertInfo {
  std::wstring title;
  std::wstring imgUrl;
  std::wstring imgDigest;  // kept, never compared with the picture
  std::wstring linkUrl;
  std::wstring tips;
  std::wstring content;
  std::wstring activeTime;
  std::wstring endTime;
  std::wstring sort;
};

struct tagAdvertRet : tagBaseRet {
  std::wstring strResultCode;
  std::wstring desc;
  std::wstring totalCount;
  std::vector<tagAdvertInfo> vecAdvert;
};

// The user data of an asynchronous advert request: the caller's user data and the picture
// folder. getAdvert makes it; the dispatcher's row frees it once the reply is read.
struct tagAdvertCallbackCtx {
  void* pUserData = nullptr;
  std::wstring strFolder;
};
