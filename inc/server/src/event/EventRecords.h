#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Records of the timeline requests (CIEvent). They belong to the caller; a record handed to
// a callback lives only for that call.

struct tagNewEventReq {
  std::wstring strReserved;  // not sent
  std::wstring eventType;
  std::wstring space;
  std::wstring subObjects;  // sent as CDATA
  std::wstring objectNum;   // decimal text
  std::wstring extInfo;
};

struct tagNewEventRes : tagBaseRet {
  std::wstring eventID;
};

struct tagGetEventsReq {
  std::wstring strReserved;  // not sent
  std::wstring eventSort;
  std::vector<std::wstring> eventIDs;
  std::wstring spaceSort;
  std::wstring spaceOwner;
  std::wstring bNum;
  std::wstring eNum;
  std::wstring bTime;
  std::wstring eTime;
};

struct tagEventInfo {
  std::wstring eventID;
  std::wstring eventOwner;
  int eventType = 0;
  int spaceContext = 0;
  std::wstring spaceOwner;
  std::wstring space;
  std::wstring spaceName;
  std::wstring operatorName;  // "operator"
  std::wstring objectName;
  std::wstring subObjects;
  std::wstring clientType;
  int objectNum = 0;
  std::wstring extInfo;
  int oprTime = 0;
  int status = 0;
  std::wstring relativeEventID;
};

struct tagEventRes : tagBaseRet {
  int count = 0;
  std::vector<tagEventInfo> events;  // in reply order
};

struct tagundoEventReq {
  std::wstring account;
  std::wstring eventOwner;
  std::wstring eventID;
};

struct tagundoEventRsp : tagBaseRet {};
