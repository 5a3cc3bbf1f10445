#pragma once

#include <map>
#include <string>

#include "server/src/dispatch/BaseRet.h"

// Records of the common configuration (CIPublic) and the service settings (CIOxel_user).
// They belong to the caller; records handed to a callback live only for that call.

struct tagConfigInfoRet : tagBaseRet {
  std::map<std::wstring, std::wstring> mapItems;  // "pairsItem" key to value
  std::wstring strVersion;                        // "version"
};

struct tagGetSvcSettingReq {
  std::wstring account;
};

// strDesc of the head holds the "desc" attribute of "result".
struct tagGetSvcSettingRes : tagBaseRet {
  std::wstring loginNotify;
};

struct tagSetSvcSettingReq {
  std::wstring account;
  std::wstring loginNotify;
};

struct tagSetSvcSettingRes : tagBaseRet {};
