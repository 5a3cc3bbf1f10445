#pragma once

#include <wchar.h>

// The set-up record of InitEx, owned and filled by the caller. Plain C, so that a C
// program can set the library up. Pointers are the platform's width.
typedef struct tagSdkInitParam {
  const wchar_t* pLogDir;     // folder of the library's own log; required
  int nLoginType;             // 0, the only log-in family that is set up
  const wchar_t* pConfigDir;  // folder of sdkconfig.ini; null keeps the library's default
  int nChannelSrcMode;        // 1: the alternate channel-source value for account requests
  int nUserType;              // 0 the older product, other values the manager; -1 unset (fails)
  void* pSpecialCodeCallBack; // called by the HTTP layer on a configured special result code
} tagSdkInitParam;
