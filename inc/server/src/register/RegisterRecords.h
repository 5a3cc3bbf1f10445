#pragma once

#include <string>

// Records of the registration clients (CIRegister, Oxel::IRank) and of the micro-blog
// session (CIAuth). They belong to the caller.

struct PCRegisterParam {
  std::wstring msisdn;
  std::wstring tokenType;
  std::wstring unused;  // carried along, never sent
  std::wstring created;
  std::wstring formNum;
  std::wstring oprType;
  std::wstring userType;
  std::wstring provCode;
  std::wstring areaCode;
  std::wstring operatorType;
  std::wstring privID;
  std::wstring sourceIPAddress;
  std::wstring source;
  std::wstring uid;
};

struct PCRegisterRet {
  std::wstring formNum;  // "formnum"
  std::wstring retn;     // "retn"
  std::wstring desc;
  std::wstring msisdn;
};

struct tagMobileCreateParam {
  std::wstring ipAuthMobile;  // "ip_auth_mobile"
  std::wstring mobile;
  std::wstring password;
  std::wstring sendSms;       // "sendsms"
  std::wstring regApps;       // "regapps"
};

struct tagMobileCreateRet {
  int userId = 0;             // "user_id"
  std::wstring errorCode;     // "error_code"
  std::wstring errorMsg;      // "error_msg"
};

struct UserRankInfo {
  int exp = 0;
  int level = 0;
  int nextExp = 0;
  int reserved = 0;  // always 0
};

struct ResultOfCreateUser {
  std::wstring strReturnCode;  // "return"
  std::wstring strDesc;        // "desc"
};

struct tagGetSessionParam {};
struct tagGetSessionRet {};
