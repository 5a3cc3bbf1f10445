#pragma once

#include <map>
#include <string>
#include <vector>

// One row of T_ACCOUNT as its users see it: PASSWORD in the clear, LOCK_PSW in its stored
// form (see lockpsw; compare it with CLoginT::LockPasswordMatches).
struct tagAccountRow {
  std::wstring ACCOUNT;
  std::wstring USERNAME;
  std::wstring PHONE_NO;
  std::wstring PASS_ID;
  std::wstring LOGIN_TIME;  // "YYYY-MM-DD hh:mm:ss", local time
  std::wstring SYNC_DIR;
  int REM_PSW = 1;
  std::wstring PASSWORD;
  int AUTO_LOGIN = 0;
  std::wstring LOCK_PSW;
  int LOCK_HOTKEY = 0;
  int SAFE_SET = 0;
};

using AccountRowList = std::vector<tagAccountRow>;
using AccountRowMap = std::map<std::wstring, tagAccountRow>;  // by USERNAME
