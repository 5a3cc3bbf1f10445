#include <sys/stat.h>

#include <mutex>

#include "ExportFrame.h"
#include "QuorelSdk/SdkSetup.h"
#include "SafeBoxWorkers.h"
#include "http/curl/CurlNetRequest.h"
#include "http/httpx/HttpX.h"
#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/ilog/ILog.h"
#include "server/src/login/Login.h"
#include "server/src/market/IMarket.h"
#include "server/src/msg/IMsg.h"
#include "toolsHelp/GZipFile.h"

namespace {

constexpr wchar_t kSdkLogName[] = L"SDK.log";
constexpr char kHttpLogFolder[] = "HttpService";
constexpr char kHttpLogName[] = "httpservice.log";
constexpr int kLogFileMegabytes = 10;
constexpr int kLogFileCount = 5;
constexpr int kStopPauseMs = 1000;
// How long shut-down waits for the service library's workers still under way (safe-box
// requests, messages, adverts, contact lists), all of them together.
constexpr plat::DWORD kWorkerStopMs = 4000;

// Stops the workers of the safe box, the messages, the adverts and the contact lists, each
// with what is left of ms (real time: a shut-down bound).
void StopWorkers(plat::DWORD ms) {
  plat::Clock& clock = plat::SystemClock();
  const std::uint64_t start = clock.TickCount64();
  const auto left = [&] {
    const std::uint64_t spent = clock.TickCount64() - start;
    return spent >= ms ? plat::DWORD{0} : static_cast<plat::DWORD>(ms - spent);
  };
  sdk::SafeBoxWorkers().StopAll(left());
  CIMsg::StopWorker(left());
  CIMarket::StopAdvertWorker(left());
  CIAdressOP::StopItemWorkers(left());
}

// Creates the last component of path only; its parents are expected to exist. A failure,
// whatever the cause, is not an error of the set-up.
void CreateOneLevel(const std::string& path) { ::mkdir(path.c_str(), 0700); }

// The HTTP library's log folder: the older product keeps its logs in a folder of its own
// beside the manager's data folder.
std::string HttpLogFolder(int userType) {
  if (userType != 0) return plat::JoinPath(plat::LogDir(), kHttpLogFolder);
  const std::string data = plat::DataDir();
  return plat::JoinPath(data.substr(0, data.find_last_of('/')), std::string("VRX/log/") + kHttpLogFolder);
}

// The HTTP library's own log unit, made on its first line and ended at shut-down (its writer
// thread with it); a line after that makes a fresh one.
std::mutex g_httpLogLock;
CLog* g_httpLog = nullptr;  // under g_httpLogLock

CLog* MakeHttpLogUnit() {
  CreateOneLevel(plat::JoinPath(plat::LogDir(), kHttpLogFolder));
  const std::wstring path = plat::FromUtf8(plat::JoinPath(plat::LogDir(), kHttpLogName));
  CLog* made = CLog::Instance(path.c_str(), 1);
  if (made != nullptr) made->Init(path.c_str(), CIConfig::GetConfigParam()->LogLevel, kLogFileMegabytes, kLogFileCount);
  return made;
}

void HttpLogCallBack(int level, const char* file, int line, const char* function, const char* text) {
  if (CLog::m_bStop) return;
  std::lock_guard hold(g_httpLogLock);
  if (g_httpLog == nullptr) g_httpLog = MakeHttpLogUnit();
  if (g_httpLog != nullptr) g_httpLog->LogText(level, file, line, function, text == nullptr ? "" : text);
}

// Ends the HTTP library's log unit: its pending lines are written and its writer thread is
// waited for (CLog's bound).
void StopHttpLog() {
  CLog* unit = nullptr;
  {
    std::lock_guard hold(g_httpLogLock);
    std::swap(unit, g_httpLog);
  }
  if (unit != nullptr) CLog::StopLogInstance(unit);
}

void StoreLoginMode(int loginType) {
  tagConfigParam copy = *CIConfig::GetConfigParam();
  copy.IsLoginChatraMode = loginType;
  CIConfig::InitConfigParam(&copy);
}

void SetUpLoginClasses(const sdk::ExportFrame& frame, int loginType, int channelSrcMode) {
  if (loginType != 0) return frame.Log(LOG_INFO, L"登陆类型非法[%d]", loginType);
  const tagConfigParam* config = CIConfig::GetConfigParam();
  CLogin::getLoginInstance()->InitConfigParam(config);
  CAas::InitAas(L"", config->ThirdLoginHttps, config->ThirdLoginHttp, config->ThirdLoginHttps, channelSrcMode);
}

}  // namespace

QUOREL_SDK_API bool init(const wchar_t* logDir, int loginType, const wchar_t* configDir, int channelSrcMode,
                         int userType) {
  const sdk::ExportFrame frame("init");
  bool result = false;
  frame.Guard(
      [&] {
        if (userType == -1) return frame.Log(LOG_INFO, L"初始化SDK失败,没有指定是用在Lumeo或管家中");
        CIConfig::SetUserType(userType);
        if (logDir == nullptr) return frame.Log(LOG_INFO, L"日志目录无效pLogDir = NULL");
        if (configDir != nullptr) CIConfig::SetConfigDir(std::wstring(configDir) + L"/");
        CAas::SetLoginType(loginType);
        CHttpX::StartUp();
        CAas::StartUp();
        CIConfig::InitConfigParam(nullptr);
        const std::wstring logPath = std::wstring(logDir) + L"/" + kSdkLogName;
        CLog::Instance()->Init(logPath.c_str(), CIConfig::GetConfigParam()->LogLevel, kLogFileMegabytes,
                               kLogFileCount);
        const std::string httpLogFolder = HttpLogFolder(userType);
        result = true;
        CreateOneLevel(httpLogFolder);
        plat::http::HttpConfig* http = plat::http::HttpConfig::shareInstance();
        http->changeLogDir(plat::FromUtf8(httpLogFolder));
        http->SetLogCallBack(&HttpLogCallBack);
        frame.Log(LOG_INFO, L"===============[SDK]===============\n");
        frame.Log(LOG_INFO, L" type = %s\n\n", loginType == 0 ? L"Chatrion" : L"AAS");
        StoreLoginMode(loginType);
        SetUpLoginClasses(frame, loginType, channelSrcMode);
        CAas::SetSafeBoxURL(CIConfig::GetConfigParam()->OSE_HTTPS + L"/devapp/ISafe");
      },
      L"%s,%d,%s,%d", logDir, loginType, configDir, channelSrcMode);
  return result;
}

QUOREL_SDK_API bool InitEx(const tagSdkInitParam* param) {
  if (param == nullptr) return false;
  const bool result = init(param->pLogDir, param->nLoginType, param->pConfigDir, param->nChannelSrcMode,
                           param->nUserType);
  if (param->pSpecialCodeCallBack != nullptr) CCurlNetRequest::SetSpecialCodeCallBack(param->pSpecialCodeCallBack);
  return result;
}

QUOREL_SDK_API void AddCallBack(void* callback, int code) {
  const sdk::ExportFrame frame("AddCallBack");
  frame.Guard([&] { sdk::RegisterAlways(callback, static_cast<EN_CALLBACK>(code)); });
}

QUOREL_SDK_API int setProperties(void*) { return 0; }

QUOREL_SDK_API tagConfigParam* GetSdkConfig() {
  const sdk::ExportFrame frame("GetSdkConfig");
  return frame.Run<tagConfigParam*>(nullptr, [] { return CIConfig::GetConfigParam(); });
}

QUOREL_SDK_API bool GetIEProxy(std::wstring& address, std::wstring& port) {
  const sdk::ExportFrame frame("GetIEProxy");
  return frame.Run(false, [&] { return CHttpX::GetIEProxy(address, port); });
}

QUOREL_SDK_API void InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                              const std::wstring& password, unsigned int accessType, unsigned int proxyType) {
  const sdk::ExportFrame frame("InitHttpX");
  frame.Guard([&] { CHttpX::InitHttpX(address, port, user, password, accessType, proxyType); });
}

QUOREL_SDK_API void StopAllReq(int stop) { CHttpX::StopReq(stop); }

QUOREL_SDK_API void StopAllInstance() {
  CLog::StopLogInstance(nullptr);
  plat::http::HttpConfig::shareInstance()->SetAllInstanceStop();
  CILog::StopWorkingThread();
  CHttpX::StopReq(1);
  StopWorkers(kWorkerStopMs);
  // The HTTP library's own threads end here too, within their bound, so that nothing of the
  // library runs on while the process ends.
  plat::http::HttpConfig::shareInstance()->StopEngine();
  StopHttpLog();
  plat::ProcessClock().Sleep(kStopPauseMs);
}

QUOREL_SDK_API void ZipHistoryLog(const std::wstring& source, const std::wstring& target) {
  CGZipFile(source, target).ZipFile(1);
}
