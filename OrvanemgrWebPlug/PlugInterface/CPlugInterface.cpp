/*
 * Serves two kinds of caller with one object: a web page, whose command is handed over on a worker
 * thread, and a local host, which runs the server that receives requests. Once a site is set, the
 * server and login methods refuse with E_ACCESSDENIED. A page's command passes the origin check,
 * then StartWorker, then RunWorker, which stores the result and sets workerDone_ for those who
 * wait. The lock guards the site and the start of a worker, and is not held while a caller waits
 * for the result.
 */
#include "PlugInterface/CPlugInterface.h"

#include <filesystem>

#include "Link/PublishedPort.h"
#include "PlugInterface/CModuleVersion.h"
#include "PlugInterface/WebOrigins.h"
#include "ResultCode/WebPlugResultCode.h"
#include "WebPlugLog/CLog.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kPlug[] = L"CPlugInterface";

// The log folder is made when it is missing.
void PointLogAtItsFile() {
  std::error_code error;
  std::filesystem::create_directories(plat::LogDir(), error);
  const std::wstring path = plat::FromUtf8(plat::JoinPath(plat::LogDir(), "webplug.log"));
  CLog::GetInstance(&path);
}

std::wstring OwnVersion() {
  return CModuleVersion(plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug"))).GetValue(L"FileVersion");
}

// The log gets the length in place of the login text and the command themselves.
std::wstring LengthText(const std::wstring& text) {
  return text.empty() ? L"NULL" : std::to_wstring(text.size()) + L" characters";
}

}  // namespace

CPlugInterface::CPlugInterface()
    : CPlugInterface(plat::ProcessClock(), [] { return std::make_unique<CCmdManage>(); }) {}

CPlugInterface::CPlugInterface(plat::Clock& clock, ManagerFactory managers)
    : clock_(clock), managers_(std::move(managers)) {
  PointLogAtItsFile();
}

// The worker uses this object's members, so it has to end before they are destroyed.
CPlugInterface::~CPlugInterface() {
  server_.reset();
  // The worker's attempts are bounded (CCmdManage): it ends within about a minute.
  if (worker_) worker_->Join(plat::INFINITE);
}

// Deletes the object itself, so it must come from new, and the caller may not touch it after
// giving up its reference.
void CPlugInterface::Release() {
  if (--refs_ == 0) delete this;
}

bool CPlugInterface::HasSite() const {
  std::lock_guard hold(lock_);
  return site_ != Site::kNone;
}

plat::HRESULT CPlugInterface::SetSite(const std::wstring& pageOrigin) {
  std::lock_guard hold(lock_);
  origin_ = pageOrigin;
  site_ = Site::kOrigin;
  return plat::S_OK;
}

plat::HRESULT CPlugInterface::SetUnknownSite() {
  std::lock_guard hold(lock_);
  origin_.clear();
  site_ = Site::kUnknown;
  return plat::S_OK;
}

// A page of unknown origin cannot be checked: the user is asked instead.
bool CPlugInterface::SiteAdmits(bool* askUser) const {
  Site site;
  std::wstring origin;
  {
    std::lock_guard hold(lock_);
    site = site_;
    origin = origin_;
  }
  *askUser = site == Site::kUnknown;
  if (site != Site::kOrigin || weborigins::Allowed(origin, weborigins::Configured())) return true;
  WEBPLUG_LOG(CLog::kWarn, kPlug, L"a page of %s is not allowed to hand commands over", origin);
  return false;
}

// Returns S_OK even for a refused command. What tells them apart is ret: it becomes "0" once the
// worker has started, whatever its later result, and is left untouched otherwise.
plat::HRESULT CPlugInterface::WebCommandToOrvanemgr(const WebArg& cmdLogin, const WebArg& cmdXml, std::wstring* ret) {
  bool askUser = false;
  if (!SiteAdmits(&askUser)) return plat::S_OK;
  std::wstring clientVersion;
  GetVersion(&clientVersion);
  WEBPLUG_LOG(CLog::kInfo, kPlug, L"插件版本号：%s,管家版本号：%s", OwnVersion(),
              clientVersion.empty() ? std::wstring(L"NULL") : clientVersion);
  if (cmdLogin.kind != WebArg::Kind::kString) {
    WEBPLUG_LOG(CLog::kInfo, kPlug, L"传入参数无效，cmdLogin=0x%x,cmdXML=0x%x", static_cast<int>(cmdLogin.kind),
                static_cast<int>(cmdXml.kind));
    return plat::S_OK;
  }
  const std::wstring xml = cmdXml.kind == WebArg::Kind::kString ? cmdXml.text : std::wstring();
  if (!StartWorker(cmdLogin.text, xml, askUser)) return plat::S_OK;
  clock_.Wait(workerDone_, kStartWaitMs);
  if (ret != nullptr) *ret = L"0";
  return plat::S_OK;
}

bool CPlugInterface::StartWorker(const std::wstring& login, const std::wstring& xml, bool askUser) {
  std::lock_guard hold(lock_);
  // One hand-over at a time, since the result and the event are shared. Join(0) only asks whether
  // the last worker has ended; if so, its thread is replaced.
  if (worker_) {
    if (!worker_->Join(0)) {
      WEBPLUG_LOG(CLog::kWarn, kPlug, L"a hand-over still runs; the command is refused");
      return false;
    }
    worker_.reset();
  }
  // Reset before the start: an event still set from the last run would end the wait at once, and a
  // reset after the start could wipe out the new worker's signal.
  workerDone_.Reset();
  result_ = -1;
  worker_ = std::make_unique<plat::Thread>("webplug-worker");
  // The texts are captured by value, because the calling method may return before the worker is
  // done with them.
  if (worker_->Start([this, login, xml, askUser](plat::StopSignal&) { RunWorker(login, xml, askUser); })) return true;
  worker_.reset();
  return false;
}

void CPlugInterface::RunWorker(const std::wstring& login, const std::wstring& xml, bool askUser) {
  const int result = managers_()->DealWebCommand(login, xml, askUser);
  if (result != webplugcode::kSuccess) {
    const int index = FindResultText(result);
    WEBPLUG_LOG(CLog::kError, L"CPlugInterface::ThreadOfWorking", L"错误码：%d,%s", result,
                index >= 0 ? WebPlugResultCode[static_cast<std::size_t>(index)].text : L"");
    WEBPLUG_LOG(CLog::kError, L"CPlugInterface::ThreadOfWorking", L"cmdXML：%s", LengthText(xml));
    WEBPLUG_LOG(CLog::kError, L"CPlugInterface::ThreadOfWorking", L"cmdXML：%s", LengthText(login));
  }
  // Stored before the event is set, as a waiter reads it as soon as it wakes.
  result_ = result;
  workerDone_.Set();
}

int CPlugInterface::WaitForHandOver(plat::DWORD ms) {
  {
    std::lock_guard hold(lock_);
    if (!worker_) return -1;
  }
  if (!clock_.Wait(workerDone_, ms)) return -1;
  return result_;
}

plat::HRESULT CPlugInterface::GetVersion(std::wstring* ret) {
  std::wstring path;
  std::wstring version;
  if (CCmdManage::GetAppPath(&path)) version = CModuleVersion(path).GetValue(L"FileVersion");
  if (ret != nullptr) *ret = version;
  WEBPLUG_LOG(CLog::kInfo, kPlug, L"WEB插件版本号：%s。文件路径：%s", version, path);
  return plat::S_OK;
}

plat::HRESULT CPlugInterface::InitWebPlugCallBack(WebPlugCallBackFun callback, void* context) {
  if (HasSite()) return E_ACCESSDENIED;
  auto server = std::make_unique<CCommunicationServer>();
  SetReturnCode(0);
  WEBPLUG_LOG(CLog::kInfo, kPlug, L"WEB插件版本号：%s。文件路径 :%s", OwnVersion(), plat::FromUtf8(plat::ProgramDir()));
  // Set before Init, because the accept thread reads it without a lock.
  server->SetBusyAnswer(linkframe::IntPayload(webplugcode::kInternal));
  // The callback runs on the connection threads, perhaps several at once, so it and its context
  // must allow that and stay valid while requests are served. A null callback ends the connection
  // without an answer.
  const bool started = server->Init([callback, context](std::string_view request) -> std::optional<std::string> {
    if (callback == nullptr) return std::nullopt;
    const int result = callback(request.data(), static_cast<int>(request.size()), context);
    return linkframe::IntPayload(result);
  });
  server_ = std::move(server);
  return started ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CPlugInterface::StopService() {
  if (HasSite()) return E_ACCESSDENIED;
  // The object stays, so connections already accepted are served until they end or the server is
  // replaced or destroyed.
  if (server_) server_->Stop();
  return plat::S_OK;
}

plat::HRESULT CPlugInterface::SetReturnCode(int code) {
  if (HasSite()) return E_ACCESSDENIED;
  CCmdManage::SetErrorCode(code);
  return plat::S_OK;
}

plat::HRESULT CPlugInterface::FetchLoginText(int port, std::wstring* text) {
  if (HasSite()) return E_ACCESSDENIED;
  return loginhandover::Fetch(port, text, clock_) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CPlugInterface::ReportLoginDecided(int port) {
  if (HasSite()) return E_ACCESSDENIED;
  return loginhandover::ReportDecided(port, clock_) ? plat::S_OK : plat::S_FALSE;
}
