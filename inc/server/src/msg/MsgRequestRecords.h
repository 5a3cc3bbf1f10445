#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/msg/MsgRecords.h"

// Requests and results of the unified-message operations of CIMsg. Texts are sent as they
// stand; records are plain values owned by the caller. lpFunction is the callback of the
// asynchronous form.

struct tagAddMsgParam {
  tagUniMsg uniMsg;
  std::wstring usrType;
};

struct tagMsgDiskInfo {
  std::wstring cSize;
  std::wstring oSize;
  std::wstring sz;
};

struct tagAddMsgRet {
  std::wstring msgID;
  tagMsgDiskInfo diskInfo;
  RequestCallback<tagAddMsgRet> lpFunction = nullptr;
};

// Sent in this order, each as the element of its name.
struct tagGetUniMsgParam {
  std::wstring account;
  std::wstring ctlg;
  std::wstring numFlg;
  std::wstring mType;
  std::wstring srt;
  std::wstring lType;
  std::wstring dFlg;
  std::wstring srtDr;
  std::wstring rdFlg;
  std::wstring bNum;
  std::wstring eNum;
  std::wstring snd;
  std::wstring rcv;
  std::wstring bTime;
  std::wstring eTime;
  std::wstring impt;
  std::wstring t;
  std::wstring channelList;
  std::wstring threadFlag;
};

struct tagGetUniMsgRet {
  std::wstring count;
  std::wstring unrdMsgSum;
  std::vector<tagCatalogInfo> catalogList;  // no message operation fills it
  std::vector<tagUniMsg> msgLst;
  RequestCallback<tagGetUniMsgRet> lpFunction = nullptr;
};

struct tagGetUniMsgByIDParam {
  std::wstring account;
  std::wstring msgID;
};

// The asynchronous form stores the request's user data in pUserData.
struct tagGetUniMsgByIDRet : tagBaseRet {
  tagUniMsg uniMsg;
  std::vector<tagMsgRcvRpt> rcvRpt;
  RequestCallback<tagGetUniMsgByIDRet> lpFunction = nullptr;
};

struct tagDelCatalogMsgParam {
  std::wstring ownerMSISDN;
  std::vector<std::wstring> catalogIDs;
  std::vector<std::wstring> msgIDs;
};

struct tagDelCatalogMsgRet {
  RequestCallback<tagDelCatalogMsgRet> lpFunction = nullptr;
};

struct tagSetMsgStatusParam {
  std::wstring MSISDN;
  std::vector<std::wstring> msgID;
  std::wstring readFlg;
  std::wstring logType;
  std::wstring msgIdType;
};

struct tagSetMsgStatusRet {
  RequestCallback<tagSetMsgStatusRet> lpFunction = nullptr;
};
