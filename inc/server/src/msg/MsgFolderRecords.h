#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/dispatch/BaseRet.h"

// Requests and results of the message folder, contact and management operations of CIMsg.
// Plain values owned by the caller.

struct tagDelMsgParam {
  std::wstring ownerMSISDN;
  std::wstring catalogID;
  std::wstring logType;
};

struct tagDelMsgRet {};  // no operation reads or writes it

struct tagGetMessageInfoExParam {
  std::wstring ownerMSISDN;
  std::wstring catalogID;
  std::wstring onlyMsgNum;
  std::wstring messageType;
  std::wstring messageSortType;
  std::wstring logType;
  std::wstring delFlg;
  std::wstring sortDirection;
  std::wstring messageStatus;
  std::wstring ETag_Catalog;
  std::wstring startNumber;
  std::wstring endNumber;
  std::vector<std::wstring> MSISDN;
  std::wstring bTime;
  std::wstring eTime;
};

// One message of the folder listing.
struct tagMessageInfo {
  std::wstring messageID;
  std::wstring senderMSISDN;
  std::wstring receiverMSISDN;
  std::wstring messageTitle;
  std::wstring messageContent;
  std::wstring messageSize;
  std::wstring messageBodyURL;
  std::wstring messageType;
  std::wstring msgorigin;
  std::wstring logType;
  std::wstring oprType;
  std::wstring readFlag;
  std::wstring sendTime;
  std::wstring filterType;
  std::wstring cmnt;
  std::wstring filterID;
  std::wstring sendstate;
};

// Synchronous only: no callback.
struct tagGetMessageInfoExRet {
  std::wstring nodeCount;
  std::wstring unreadMsgSum;
  std::vector<tagCatalogInfo> catalogList;
  std::vector<tagMessageInfo> messageList;
  std::wstring parentcatalogID;
  std::wstring ETag_Catalog;
};

struct tagGetMsgContactsParam {
  std::wstring MSISDN;
  std::wstring catalogID;
  std::wstring logType;
  std::wstring operation;
  std::wstring startNum;
  std::wstring endNum;
  std::wstring reFreshFlag;
  std::wstring msgType;
};

// One conversation of a folder.
struct tagMsgContact {
  std::wstring MSISDN;
  std::wstring msgNum;
  std::wstring unReadMsgNum;
  std::wstring maxTime;
  std::wstring msgType;
  std::wstring msgCtnt;  // decoded when msgCtntType is "4"
  std::wstring msgCtntType;
};

struct tagGetMsgContactsRet {
  std::vector<tagMsgContact> contacts;
  RequestCallback<tagGetMsgContactsRet> lpFunction = nullptr;
};

struct tagMgtMessageInfoParam {
  std::wstring ownerMSISDN;
  std::vector<std::wstring> catalogID;
  std::vector<std::wstring> messageID;
  int operate = 0;
  int logType = 0;
  int msgIdType = 0;
  int msgType = 0;
  std::wstring contact;
};

// Its head's user data stays null and its text empty, also in the asynchronous form.
struct tagMgtMessageInfoRet : tagBaseRet {
  std::wstring desc;
};
