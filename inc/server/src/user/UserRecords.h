#pragma once

#include <string>

#include "server/src/dispatch/BaseRet.h"

// Requests and results of the disk-information class CIUser. Texts are sent as they stand;
// records are plain values owned by the caller.

struct tagGetDiskInfoParam {
  std::wstring strMSISDN;  // the account, sent as "MSISDN"
};

// Sizes in megabytes, as the service writes them. The readers leave a size that the reply
// does not hold as it was.
struct tagGetDiskInfoRet : tagBaseRet {
  std::wstring freeDiskSize;
  std::wstring diskSize;
  RequestCallback<tagGetDiskInfoRet> lpFunction = nullptr;  // the asynchronous form's callback
};

struct tagGetLoginLogParam {
  std::wstring user;
  std::wstring type;
};

// One log-in history entry; the reader writes every field but strReserved.
struct tagGetLoginLogRet {
  std::wstring usr;
  std::wstring userID;
  std::wstring loginType;
  std::wstring clientType;
  std::wstring clientIP;
  std::wstring proxyIp;
  std::wstring mac;
  std::wstring clientVersion;
  std::wstring loginTime;
  std::wstring aasLoginID;
  std::wstring status;
  std::wstring statusText;
  std::wstring strReserved;
  RequestCallback<tagGetLoginLogRet> lpFunction = nullptr;
};
