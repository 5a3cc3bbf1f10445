#pragma once

#include <string>

#include "plat/WinTypes.h"

// Records of the log-in codes (1046, 1050, 1051, 1052, 1121). The host owns them; the
// file-manager module copies a request and writes only into a reply.

// w of 1046: one sign-in request. nType: 0 password, 1 SMS code, 2 portal cookie, 3 web pull.
struct LoginRequest {
  int nType = 0;
  std::wstring strAccount;
  std::wstring strPassword;  // plain or protected (bPasswordProtected), or the SMS code
  std::wstring strDeviceId;
  int bNeedVerifyCode = 0;
  std::wstring strVerifyCode;
  std::wstring strVerifyCodeId;
  unsigned char bRememberPassword = 0;
  unsigned char bAutoLogin = 0;
  unsigned char bPasswordProtected = 0;
  std::wstring strPortalCookie;
  std::wstring strPortalCookieList;  // comma separated
  std::wstring strToken;
  std::wstring strUserId;
  std::wstring strGateId;
  std::wstring strReserved;
  std::wstring strXmppServers;  // "host:port,host:port"
  std::wstring strBoshServers;
};

// l of 1046 and 1052, and an observer's record. Allocated by the host and kept valid while
// the module may post it: the module fills it and posts (hWnd, uMsg, address of the record, 0).
struct LoginReply {
  int nResult = 0;
  std::wstring strText;
  plat::HWND hWnd = nullptr;
  plat::UINT uMsg = 0;
  std::wstring strPassId;
  std::wstring strTicket;
  std::wstring strAccount;
};

// One account's sign-in and lock data: a remembered account (query 1050) and the module's
// current log-in information. PASSWORD is the stored, protected form.
struct AccountInfo {
  std::wstring ACCOUNT;
  std::wstring USERNAME;
  std::wstring PASS_ID;
  std::wstring UNIFIED_ID;
  std::wstring PHONE_NO;
  std::wstring PASSWORD;
  int REM_PSW = -1;     // -1: unset
  int AUTO_LOGIN = -1;  // -1: unset
  std::wstring LOCK_PSW;
  int LOCK_HOTKEY = 1203;
  int SAFE_SET = 0;
};

// w of 1051: a remembered account to forget; bDeleteFolder 1 also deletes its data folder.
struct DeleteAccountRecord {
  int bDeleteFolder = 0;
  std::wstring strAccount;
};
