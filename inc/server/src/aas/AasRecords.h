#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Parameter and result records of the account class CAas. Result records start empty; the
// dispatcher stores the caller's user data in pUserData where a record has one.

// The encrypted log-in's parameters; the fields marked unused are carried along and read
// by no step of the log-in.
struct ThirdPartyAasLoginPara {
  std::wstring strAccount;        // "msisdn" and the route code
  std::wstring strRouteType;      // type of the route header
  std::wstring strRandom;         // "random" of a password log-in
  std::wstring strUnused4;
  std::wstring strClientVersion;  // "version"
  std::wstring strClientType;     // the body takes the configured client type
  std::wstring strPassword;       // password (pin types "0", "9") or one-time code
  std::wstring strCpid;           // the body takes the configured Cpid
  std::wstring strPintype;        // "0"/"9" password, any other value one-time code
  std::wstring strVerfyCode;      // "verfycode" when not empty
  std::wstring strUnused11;
  std::wstring strUnused12;
  std::wstring strPid;            // inside "extInfo" when not empty
  std::wstring strUnused14;
  std::wstring strLoginMode;      // "loginMode" when not empty
  std::wstring strUnused16;
};

// The server address table of a log-in reply ("serverinfo") and the client version block.
struct tagServerinfo {
  bool bClientVersion = false;  // the reply carried "clientVersion"
  std::wstring strName;
  std::wstring strVersion;
  std::wstring strDescription;
  std::wstring strUrl;
  std::wstring strForceupdate;
  std::wstring strMd5;
  std::wstring strSize;
  std::wstring strUpdateMode;
  std::wstring strImsuser;
  std::wstring strCabSyncmlURL;
  std::wstring strPortalurl;
  std::wstring strImsaddr;
  std::wstring strSvnuser;
  std::wstring strSvnpwd;
  std::wstring strSvnlist;
  std::wstring strCabgroupurl;
  std::wstring strNduploadurl;
  std::wstring strLiveupdateurl;
  std::wstring strRifhttpsurl;
  std::wstring strCabhttpurl;
  std::wstring strCabhttpsurl;
  std::wstring strRifurl;
  std::wstring strXmppaddr;
  std::wstring strBoshurl;
  std::wstring strCalURL;
  std::wstring strMarketurl;
  std::wstring strFburl;
  std::wstring strEditurl;
  std::wstring strMediaurl;
  std::wstring strIdvaulturl;
  std::wstring strBrztxlurl;
  std::wstring strChxcaptchaurl;
};

// The encrypted log-in's result; every text holds one reply element.
struct ThirdPartyAasLoginRsp : tagBaseRet {
  std::wstring strSbc;
  std::wstring strImspwd;
  std::wstring strToken;
  std::wstring strLoginid;
  std::wstring strHeartime;
  std::wstring strExpiretime;
  std::wstring strUserid;
  std::wstring strDomain;
  std::wstring strSvnuser;
  std::wstring strSvnpwd;
  std::wstring strSvnlist;
  std::wstring strHtslist;
  std::wstring strDeviceid;
  tagServerinfo serverInfo;
  std::wstring strExtSecInfo;
  std::wstring strAccount;
  std::wstring strTmpTicket;
  std::wstring strGateID;
  std::wstring strAccessToken;
  std::wstring strUnoID;
  std::wstring strIsRegWeibo;
  std::wstring strIsFirstReg;
  std::wstring strSrvInfoVer;
  std::wstring strProvCode;
};

using ThirdLoginCallback = void (*)(int result, const ThirdPartyAasLoginRsp& rsp);

// What the asynchronous log-in hands to its worker; the worker owns it and the copies it
// points to.
struct tagThirdLoginThreadParam {
  int nResult = 0;
  ThirdPartyAasLoginRsp* pRsp = nullptr;
  ThirdLoginCallback pfnCallback = nullptr;
  void* pUserData = nullptr;
  ThirdPartyAasLoginPara* pPara = nullptr;

  tagThirdLoginThreadParam(int result, ThirdPartyAasLoginRsp* rsp, ThirdPartyAasLoginPara* para,
                           ThirdLoginCallback callback, void* userData)
      : nResult(result), pRsp(rsp), pfnCallback(callback), pUserData(userData), pPara(para) {}
};

// The plain log-in.
struct tagLoginParam {
  std::wstring user;
  std::wstring random;
  std::wstring secInfo;  // rewritten by CAas::Login
  std::wstring version;
  std::wstring clientType;
  std::wstring verfycode;
  std::wstring pintype;
  std::wstring requestip;
  std::wstring cpid;
  std::wstring dycpwd;
};

struct tagLoginRet {
  void (*pfnCallback)(int result) = nullptr;
};

struct tagGetVerifyCodeReq {
  std::wstring strAccount;    // also the route code
  std::wstring strRouteType;
};

struct tagGetVerifyCodeRet {
  void* pUserData = nullptr;
  std::string strPicture;   // the picture's bytes (asynchronous form only)
  std::wstring strReply;
};

struct tagCheckVersionReq {
  std::wstring strAccount;
  std::wstring strRouteType;
  std::vector<std::pair<std::wstring, std::wstring>> vecConditions;  // key, value
};

struct tagCheckVersionRet {
  void* pUserData = nullptr;
  std::wstring strReturn;
  std::uint8_t bClientVersion = 0;
  std::wstring name;
  std::wstring version;
  std::wstring description;
  std::wstring url;
  std::wstring forceupdate;
  std::wstring md5;
  std::wstring size;
  std::wstring updateMode;
};

// Accepted and not read: the token refresh always names the signed-in account.
struct tagAuthTokenRefreshPara {
  std::wstring strFirst;
  std::wstring strSecond;
};

struct tagAuthTokenRefreshRet {
  int nResult = 0;
  std::wstring strDesc;
  std::wstring strToken;
  std::wstring strAccessToken;
  int nExpireTime = 0;
};

struct ThirdPartyAasLogoutRsp {
  std::wstring strReturn;
  std::wstring strDesc;
};

// Accepted and not read: the ticket is always asked for the signed-in account.
struct tagThirPassScripPara {
  std::wstring strFirst;
  std::wstring strSecond;
};

struct tagThirPassScripRet {
  void* pUserData = nullptr;
  std::wstring strHead;
  int nResult = 0;
  std::wstring strTmpTicket;
  std::wstring strDesc;
};

struct ResultOfModifyPwd {
  std::wstring strResultCode;
  std::wstring strDesc;
};
