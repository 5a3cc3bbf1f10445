#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"
#include "server/src/msg/MsgRecords.h"

// Requests and results of the message state, comment, receipt and move operations of
// CIMsg. Plain values owned by the caller; lpFunction is the asynchronous form's callback.

struct tagGetUnreadMsgSumParam {
  std::wstring ownerMSISDN;
  std::wstring messageType;
};

struct tagGetUnreadMsgSumRet {
  std::wstring unreadSum;  // the text of "int"
  RequestCallback<tagGetUnreadMsgSumRet> lpFunction = nullptr;
};

struct tagSetMsgCmtParam {
  std::wstring MSISDN;
  std::vector<std::wstring> msgIDList;
  std::wstring cmnt;
};

struct tagSetMsgCmtRet {
  RequestCallback<tagSetMsgCmtRet> lpFunction = nullptr;
};

struct tagGetOnlineMsgFlgParam {
  std::wstring ownerMsisdn;
};

struct tagGetOnlineMsgFlgRet {
  int flag = 0;  // the decimal value of "int"
  RequestCallback<tagGetOnlineMsgFlgRet> lpFunction = nullptr;
};

struct tagSetRptParam {
  std::wstring msgID;
  std::vector<tagMsgRcvRpt> rcvRpt;
};

struct tagSetRptRet {
  RequestCallback<tagSetRptRet> lpFunction = nullptr;
};

struct tagMvMsgParam {
  std::wstring account;
  std::wstring dstCltg;
  std::vector<std::wstring> msgIDs;
};

struct tagMvMsgRet {
  RequestCallback<tagMvMsgRet> lpFunction = nullptr;
};
