#pragma once

#include <string>
#include <vector>

#include "PlugInContract/LoginRecords.h"
#include "plat/WinTypes.h"

// Records of the account codes. The host owns them; the file-manager module reads a request
// during the call and writes into a reply, which the host keeps alive until the module has
// posted (hWnd, uMsg, the reply's address, 0) from a service thread. Replies start like
// LoginReply.

// w of Notify 1047 (0 the kind "1" to "3", 1 the account, 4 the request type), 1061
// (0 to 3: number, dynamic password, new password, client type) and 1062 (0 the number,
// 2 the dynamic password, 3 the new password). Missing positions read as empty.
using AccountRequestTexts = std::vector<std::wstring>;

// l of Notify 1047, 1061, 1062 and 1124.
struct tagAccountReply {
  int nResult = 0;
  std::wstring strText;  // 1061, 1062: the service's text
  plat::HWND hWnd = nullptr;
  plat::UINT uMsg = 0;
  int nKind = 0;  // 1047: the dynamic password's kind, 1 to 3
};

// l of Notify 1048 (picture code) and 1049 (account verification code).
struct tagVerifyCodeReply {
  int nResult = 0;
  std::wstring strText;
  plat::HWND hWnd = nullptr;
  plat::UINT uMsg = 0;
  std::wstring strCodeId;
  std::string strPicture;  // the picture's bytes
};

// l of Sync 1050: the remembered accounts are appended, newest sign-in first.
struct tagAccountListRecord {
  std::vector<AccountInfo> accounts;
};
