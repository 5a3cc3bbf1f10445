#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Records of the operation-log class CILog. Every field is written under the element of
// its name; the records are plain values owned by the caller.

// One user-behaviour record. CILog fills oprStartTime and time itself; userAgent, os,
// clientVer, reserved and xSource are never sent (the class writes its own "userAgent",
// "os", "clientVer" and "xSource" elements).
struct tagUserBehaviorLog {
  std::wstring key;  // the event key, such as "Term.Mgr.ReceiveShare"
  std::wstring oprStartTime;
  std::wstring time;
  std::wstring owner;
  std::wstring uid;
  std::wstring operated;
  std::wstring caid;
  std::wstring coid;
  std::wstring fid;
  std::wstring share;
  std::wstring reqChunnel;
  std::wstring other;
  std::wstring contenttype;
  std::wstring result;
  std::wstring appType;
  std::wstring clientIP;
  std::wstring userAgent;
  std::wstring iLoginType;
  std::wstring bodySize;
  std::wstring oprCount;
  std::wstring devType;
  std::wstring os;
  std::wstring deltaSpace;
  std::wstring tagList;
  std::wstring loginfirsttime;
  std::wstring devModel;
  std::wstring clientVer;
  std::wstring netType;
  std::wstring areaCode;
  std::wstring reserved;
  std::wstring xSource;  // the client's name
};

// Prepared record texts (as CILog::RecordOprLogExXml makes them), oldest first.
struct tagRecordOprLogExParam {
  std::vector<std::wstring> vecUserBehaviorLog;
};

struct tagRecordOprLogExRet {
  RequestCallback<tagRecordOprLogExRet> lpFunction = nullptr;  // the asynchronous form's callback
};

// One record of the older form; reserved is never sent.
struct tagRecordOprLogParam {
  std::wstring key;
  std::wstring time;
  std::wstring owner;
  std::wstring uid;
  std::wstring operated;
  std::wstring caid;
  std::wstring coid;
  std::wstring reserved;
  std::wstring share;
  std::wstring reqChunnel;
  std::wstring other;
};

struct tagRecordOprLogRet {
  RequestCallback<tagRecordOprLogRet> lpFunction = nullptr;
};
