#pragma once

#include <map>
#include <string>

#include "server/src/dispatch/BaseRet.h"

// Parameter and result records of the portal client CLogin. They belong to the caller;
// result records handed to a callback live only for that call.

// --- Portal sign-in and keep-alive ---

struct tagLoginServerParam {
  std::wstring strSid;          // "sid"
  std::wstring strMobileNo;     // "mobileno"
  std::wstring strEmail;        // "email"
  int nDigestType = 0;          // "v4digest-type"
  std::wstring strUserId;       // "userid", decimal; also mixed into the digest
  std::wstring strPicId;        // "pid"
  std::wstring strPicCode;      // "pic", typed by the user
  std::wstring strPassword;     // digested, never sent
};

struct tagLoginServerRet : tagBaseRet {
  std::wstring strUri;          // "uri" of "user"
  std::wstring strMobileNo;     // "mobile-no"
  int nUserStatus = 0;          // "user-status"
  std::wstring strUserId;       // "user-id"
  std::wstring strAlgorithm;    // "verification" attributes of a refusal
  std::wstring strType;
  std::wstring strText;
  std::wstring strTips;
  std::map<std::wstring, std::wstring> mapCredentials;  // "domain" to "c"
};

struct tagKeepActiveParam {
  std::wstring strSsic;     // the portal cookie value
  std::wstring strDomains;  // the domain list sent with the keep-alive
};

struct tagTestServerOnlineParam {};
struct tagTestServerOnlineRet {};

struct tagSetTokenInfoExParam {
  std::wstring strUser;
  std::wstring strToken;         // stored under "AAS"
  std::wstring strDeviceId;
  std::wstring strBrisaHao;      // the account-centre ticket, stored under "BrisaHao"
  std::wstring strAccessToken;   // stored under "access_token"
  std::wstring strAccessSecret;  // stored under "access_secret"
};

// --- Verify codes and dynamic passwords ---

struct tagPictureVerifyCodeParam {
  std::wstring strAlgorithm;  // "Algorithm"
};

struct tagPictureVerifyCodeRet {
  std::wstring strPicId;  // "id" of "pic-certificate"
  std::string strPicture; // the decoded bytes of "pic"
};

struct tagSmsVerifyCodeParam {
  std::wstring strPicCertSessionId;
  std::wstring strPicCertCode;
  std::wstring strMobileNo;
};

struct tagSmsVerifyCodeRet {
  int nCode = 0;         // "code" of "error"
  std::wstring strMsg;   // "user-msg"
};

struct tagGetDyncPasswdParam {
  std::wstring account;
  std::wstring random;
  std::wstring mode;
  std::wstring reqType;
};

struct tagGetDyncPasswdRet {
  std::wstring strReturn;  // "return"
  std::wstring strDesc;    // "desc"
};

// --- Account centre ---

struct tagOrvaneLoginShowParam {
  std::wstring strOnce;
};

struct tagOrvaneLoginParam {
  std::wstring strOnce;
  std::wstring strAccount;
  std::wstring strPassword;  // sent as its MD5 digest
};

struct tagOrvaneThirdLoginParam {
  std::wstring strOnce;
  std::wstring strCredential;
  std::wstring strType;
};

struct tagOrvaneValidateParam {
  std::wstring strOnce;
  std::wstring strSt;
};

struct tagOrvaneLogoutParam {
  std::wstring strSt;
  std::wstring strKeepSession;
  std::wstring strOnce;
};

struct tagOrvaneSendCodeParam {
  std::wstring strAccount;
  std::wstring strOnce;
};

struct tagOrvaneRegisterParam {
  std::wstring strPassword;  // sent as its MD5 digest
  std::wstring strOnce;
  std::wstring strAccount;
  std::wstring strCode;
  std::wstring strCredential;
  std::wstring strType;
};

struct tagOrvaneRegisterAndLoginParam : tagOrvaneRegisterParam {};

struct tagOrvaneLoginShowRet {
  std::wstring strErrorCode;  // "error_code"
  std::wstring strMsg;        // "msg"
  std::wstring strSt;
  std::wstring strExpires;
};

struct tagOrvaneValidateRet {
  std::wstring strErrorCode;
  std::wstring strMsg;
  std::wstring strId;
  std::wstring strMobile;
  std::wstring strEmail;
};

struct tagOrvaneLogoutRet {
  std::wstring strErrorCode;
  std::wstring strMsg;
};

struct tagOrvaneSendCodeRet {
  std::wstring strErrorCode;
  std::wstring strMsg;
};

struct tagOrvaneRegisterRet {
  std::wstring strErrorCode;
  std::wstring strMsg;
  std::wstring strId;
};

struct tagOrvaneRegisterAndLoginRet {
  std::wstring strErrorCode;
  std::wstring strMsg;
  std::wstring strId;
  std::wstring strSt;
  std::wstring strExpires;
};
