#pragma once

#include <string>

// Section "SDK" of sdkconfig.ini as one record, members in their fixed order: other
// deliverables receive the record as it is and read its members in this order. Each member
// is named by the key that fills it. Texts hold at most 254 characters.
struct tagConfigParam {
  int N5ByPassChatra = 0;
  std::wstring Version;
  std::wstring ChatraServerDomain;
  std::wstring ChatraServerIp;
  std::wstring ChatraServerPort;
  std::wstring CHATRA_HTTP;
  std::wstring AppDomains;  // every "%3b" of the file's value read as ","
  std::wstring ThirdLoginHttp;
  std::wstring ThirdLoginHttps;
  std::wstring CAFile;  // a CA file the transport trusts besides the system store
  std::wstring OSE_HTTP;
  std::wstring OSE_HTTPS;
  std::wstring Cpid;
  std::wstring AppointCode;
  std::wstring ClientType;  // key chosen by the user type, see CIConfig::SetUserType
  std::wstring AasVerifyDomain;
  int IsNeedLogOutputToConsole = 0;
  int IsNeedLogOutputToFile = 0;
  int IsLoginChatraMode = 0;
  int LogLevel = 0;
  int IsCompressHttp = 0;
  std::wstring AgoraLoginUrl;
  std::wstring AgoraVerifyUrl;
  std::wstring IAgoraDomains;
  std::wstring IAgoraUrl;
  std::wstring BlackListUrl;
  std::wstring PCRegisterUrl;
  std::wstring MobileCreateUrl;
  std::wstring MoblieCreateApp_key;
  std::wstring Channel;           // key chosen by the user type
  std::wstring VDShellExChannel;  // key chosen by the user type
  std::wstring ChannelSafeBox;
  int PerWriteFileBuff = 0;
  int PerInternetReadFileBuff = 0;
  std::wstring OrvaneLoginUrl;
  std::wstring ORVANE_HTTP;
  std::wstring OrvaneLoginAppid;
  std::wstring WeiboOPAPIUrl;
  std::wstring NetTrackUrl;
  std::wstring NetTrackTimer;
  std::wstring NetTrackReturn;
  std::wstring MARKET_HTTP;
  std::wstring CAL_HTTP;
  std::wstring SrvInfoVer;
  std::wstring BASE64Token;
  int IsLogEncode = 0;
  std::wstring REPORT_HTTP;
};
