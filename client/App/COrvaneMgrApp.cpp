/*
 * Takes the client from launch through log-in to the end of its message loop as a chain of steps;
 * a failed step normally ends the start, and InitInstance then runs ExitInstance. The command line
 * is parsed once into a client type and a text, which steer the wait for an old process, the web
 * start and the log-in. The version request runs beside skin and module loading, and the upgrade
 * decision waits for its answer and acts through UpgradeView. Dialogs and IPC must come first, the
 * tray before the upgrade decision, and the log-in before the main window.
 */
#include "App/COrvaneMgrApp.h"

#include <unistd.h>

#include <utility>

#include "App/CmdLine.h"
#include "App/DesktopSession.h"
#include "ErrorText/ErrorText.h"
#include "Log/Log.h"
#include "Menu/MenuCreator.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/ModuleCodes.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/NamedEvent.h"
#include "plat/RuntimeObjects.h"
#include "plat/Text.h"
#include "plat/msg/WindowTimer.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

const wchar_t* const kInit = L"COrvaneMgrApp::InitInstanceEx";
const wchar_t* const kNoRuntimeFolderText = L"Tessaly管家无法启动：无法建立只供您使用的运行文件夹，请检查 /tmp 的权限。";
constexpr int kExitStartFailed = 9;
constexpr int kExitWebPullFailed = 6;
constexpr int kExitParamInvalid = 8;
constexpr int kShowNormal = 1;
constexpr int kLoginSourceWeb = 3;
constexpr int kIdOk = 1;
constexpr int kTrayStarting = 1;
constexpr plat::DWORD kSetupRestartEnd = 0;
// On the file-manager view: when it fires the view reports that it is ready (code 1141).
constexpr plat::UINT_PTR kWebGateTimer = 1500;
constexpr plat::UINT kWebGateTimerMs = 500;

// Must be given env_, not the constructor's parameter, which has already been moved from when
// clock_ is set.
plat::Clock& ClockOf(const AppEnv& env) { return env.clock != nullptr ? *env.clock : plat::ProcessClock(); }

// The module's reply record for the re-log-in results; the module keeps its address.
LoginReply g_reLoginTarget;

}  // namespace

// Members are initialised in declaration order, so env_ has to stay declared before clock_ and
// host_, which read from it.
COrvaneMgrApp::COrvaneMgrApp(AppEnv env, IAppPartsFactory& factory)
    : env_(std::move(env)),
      factory_(factory),
      clock_(ClockOf(env_)),
      host_(*this, env_.programDir, clock_),
      selfKill_([this] { KillProcess(); }, clock_) {}

// The menu is torn down only if a skin was opened, because OpenSkin registers this object as the
// menu host only on success. Clearing the host keeps MenuCreator from holding a pointer to a
// destroyed application.
COrvaneMgrApp::~COrvaneMgrApp() {
  StopUninstallWatcher(1000);
  if (skin_ != nullptr) {
    MenuCreator::DestroyMenu();
    MenuCreator::SetHost(nullptr);
  }
}

bool COrvaneMgrApp::PrepareStart(const std::function<bool()>& desktopReady) {
  // With both switches present, the desktop wait comes first, so the program started again below
  // also starts after it.
  if (HasSwitch(env_.args, L"/SELF_RUNNING")) WaitForDesktopSession(clock_, desktopReady);
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::InitInstance", L"Start ShellSeltInstance.");
  if (!HasSwitch(env_.args, L"/SETUPEXCUTE")) return true;
  plat::SpawnRequest request;
  // Only the program path is passed on. Without /SETUPEXCUTE the new process takes the normal path
  // instead of starting yet another one.
  request.argv = {env_.programPath};
  env_.spawn(request);
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::InitInstance", L"SETUPEXCUTE: started again, ending with %u",
          kSetupRestartEnd);
  return false;
}

bool COrvaneMgrApp::InitInstance() {
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::InitInstance", L"Start InitInstanceEx.");
  const bool result = InitInstanceEx();
  ExitInstance();
  return result;
}

// Logs the reason and returns false, so a caller can return the result directly. A negative
// exitIndex leaves webExitIndex_ as it was; zero or more replaces it.
bool COrvaneMgrApp::Fail(const wchar_t* text, int exitIndex) {
  MGR_LOG(CLog::kWarn, kInit, L"%s", text);
  if (exitIndex >= 0) webExitIndex_ = exitIndex;
  return false;
}

bool COrvaneMgrApp::InitInstanceEx() {
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 1");
  MGR_LOG(CLog::kInfo, kInit, L"【Login Time】开始启动应用程序");
  const plat::DWORD start = clock_.TickCount();
  // cmdText_ is kept for later steps: WebStart takes it for a web call, and PrepareLogin reads it
  // as a number for a re-log-in.
  clientType_ = ParseCmdLine(env_.args, &cmdText_);
  MGR_LOG(CLog::kInfo, kInit, L"Start Client Type:%d,ProcessId=%d", clientType_,
          static_cast<int>(plat::GetCurrentProcessId()));
  if (!StartKind()) return false;

  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 2");
  if (!TakeRunningMutex()) return false;
  // Comes after the running mutex, so a second instance that only hands over to the first sends no
  // version request.
  StartVersionRequest();

  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 3");
  if (!ipc_->Create()) return Fail(L"Create IpcWindow Failed.", kExitStartFailed);
  InitErrorTextMaps();

  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 4");
  plat::DWORD t = clock_.TickCount();
  if (!OpenSkin()) return false;
  MGR_LOG(CLog::kInfo, kInit, L"加载directUI皮肤耗时：%d", static_cast<int>(clock_.TickCount() - t));
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 5");

  t = clock_.TickCount();
  if (!host_.InitDocModule()) {
    dialogs_->MessageBox(L"没有找到文件管理模块，程序无法启动。请重新安装Tessaly管家。", L"提示", 1, 0x10);
    return Fail(L"InitDocModule failed!", kExitStartFailed);
  }
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 6");
  MGR_LOG(CLog::kInfo, kInit, L"初始化我的文件的逻辑层耗时：%d", static_cast<int>(clock_.TickCount() - t));

  t = clock_.TickCount();
  // The tray object must exist before the upgrade decision, since UpgradeView uses tray_ without a
  // null check. Its icon is created and shown only in CreateTray, once no forced upgrade stands in
  // the way.
  tray_ = factory_.MakeTray(*this);
  if (CheckForceUpgradeAtStart()) return Fail(L"Check Version, Force Upgrade.", kExitStartFailed);
  MGR_LOG(CLog::kInfo, kInit, L"升级检测耗时：%d", static_cast<int>(clock_.TickCount() - t));
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 7");

  t = clock_.TickCount();
  if (!CreateTray()) return false;
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 8");
  MGR_LOG(CLog::kInfo, kInit, L"初始化系统托盘耗时：%d", static_cast<int>(clock_.TickCount() - t));

  if (!RunLogin()) return false;
  if (!CreateMainWindow()) return false;

  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 13");
  MGR_LOG(CLog::kInfo, kInit, L"Call InitWebPullFun Now");
  if (ipc_->InitWebPull()) {
    plat::SetTimer(host_.View(kSlotDoc), kWebGateTimer, kWebGateTimerMs);
  } else {
    // Fail only records exit index 6 here. Its result is dropped on purpose of the flow: the
    // client stays logged in and goes on to the message loop.
    Fail(L"InitWebPullFun Failed", kExitWebPullFailed);
  }
  // Counted from the top of this method, so it includes the time the user spent in the log-in
  // dialog.
  MGR_LOG(CLog::kInfo, kInit, L"【LoginTotalTime】登录总耗时长：%d", static_cast<int>(clock_.TickCount() - start));

  // Blocks for the whole session. The false returned afterwards is the normal end and does not
  // mean that the start failed.
  env_.runLoop();
  MGR_LOG(CLog::kInfo, kInit, L"[MgrUI] m_bQuitClientComplete Is True");
  return false;
}

// Makes the dialogs before checking the runtime folder, because that check reports its failure in
// a message box. A type without a case here, kClientWebSwitch among them, ends the start, but
// WebStart can still change clientType_ through the pointer it is given.
bool COrvaneMgrApp::StartKind() {
  dialogs_ = factory_.MakeDialogs(*this);
  ipc_ = factory_.MakeIpc(*this);
  if (!PrepareRuntimeFolder()) return false;
  switch (clientType_) {
    case kClientRestart:
    case kClientReLogin:
      WaitForOtherProcessQuit(ProgramName(), clock_, env_.findProcess);
      return true;
    case kClientWebCall:
      return ipc_->WebStart(cmdText_, &webExitIndex_, &clientType_);
    case kClientNormal:
      return true;
    default:
      MGR_LOG(CLog::kWarn, kInit, L"Run Client Type Err.");
      return false;
  }
}

// Every named object of the client lives in the runtime folder: without one of the user's
// own nothing can start, and the user is told why. What killed clients left there goes.
bool COrvaneMgrApp::PrepareRuntimeFolder() {
  if (!plat::RuntimeDirAvailable()) {
    MGR_LOG(CLog::kError, kInit,
            L"No private runtime folder: none of ORVANEMGR_HOME=%hs, XDG_RUNTIME_DIR=%hs, /tmp/OrvaneMgr-%u "
            L"(or its stand-in) is a folder of the user's that nobody else can write to",
            plat::Env("ORVANEMGR_HOME").c_str(), plat::Env("XDG_RUNTIME_DIR").c_str(),
            static_cast<unsigned>(::geteuid()));
    dialogs_->MessageBox(kNoRuntimeFolderText, L"提示", 1, 0x10);
    return Fail(L"No private runtime folder.", kExitStartFailed);
  }
  plat::RemoveRuntimeLeftovers();
  return true;
}

// An existing mutex means another client runs: that one is notified, this handle is closed and the
// start ends without touching webExitIndex_. Other errors also end the start, and the -1 again
// keeps the exit index.
bool COrvaneMgrApp::TakeRunningMutex() {
  const plat::DWORD rc = runningMutex_.Create("$$$ORVANEMGR_RUNNING_FLAG", true);
  if (rc == plat::ERROR_ALREADY_EXISTS) {
    MGR_LOG(CLog::kInfo, kInit, L"Find Client Exist, Call NotifyMgrToDeal");
    ipc_->NotifyMgrToDeal(2, kShowNormal);
    runningMutex_.Close();
    return false;
  }
  if (rc != plat::ERROR_SUCCESS) return Fail(L"Create RunningMutex Failed.", -1);
  return true;
}

bool COrvaneMgrApp::OpenSkin() {
  const std::wstring dir = plat::FromUtf8(env_.programDir) + L"/";
  skin_ = plat::skin::_OpenSkinW((dir + L"UISkin/OrvaneMgr.dui").c_str(), (dir + L"UISkin/Default.skn").c_str());
  if (skin_ != nullptr) {
    MenuCreator::SetHost(this);
    return true;
  }
  dialogs_->MessageBox(L"Initialize Skin failed!", L"提示", 1, 0x10);
  return Fail(L"Initialize Skin failed!", kExitStartFailed);
}

bool COrvaneMgrApp::CreateTray() {
  if (!tray_->Create()) return Fail(L"Tray Create failed!", kExitStartFailed);
  // The state is set before Show, so the icon first appears as starting.
  SetTrayState(kTrayStarting);
  if (!tray_->Show(true)) return Fail(L"Tray Show failed!", kExitStartFailed);
  return true;
}

void COrvaneMgrApp::PrepareLogin() {
  MGR_LOG(CLog::kInfo, kInit, L"Start Client CmdLine Type: %d", clientType_);
  IAppLoginDialog::Start start;
  switch (clientType_) {
    case kClientWebCall:
      // Exit index 8 left by WebStart turns off the web start, yet the source stays web, so the
      // dialog still knows where the start came from.
      start.webStart = webExitIndex_ != kExitParamInvalid;
      if (!start.webStart) MGR_LOG(CLog::kInfo, kInit, L"[WebPull] Check ExitCode Is ERROR_PARAM_INVALID");
      start.source = kLoginSourceWeb;
      break;
    case kClientWebSwitch:
      start.source = kLoginSourceWeb;
      break;
    case kClientRestart:
      start.restart = true;
      start.hasParam = true;
      break;
    case kClientReLogin:
      start.restart = true;
      start.hasParam = true;
      // The text "-10005" gives the code -10005; empty or non-numeric text gives 0.
      start.reLoginCode = static_cast<int>(std::wcstol(cmdText_.c_str(), nullptr, 10));
      break;
    default:
      break;
  }
  login_->Prepare(start);
}

bool COrvaneMgrApp::RunLogin() {
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 9");
  {
    // Held only while the dialog is made. Keeping it through RunModal would block everyone who
    // takes LoginDialogLock for as long as the dialog is open.
    std::lock_guard<std::mutex> hold(loginLock_);
    login_ = factory_.MakeLoginDialog(*this);
    if (!login_->Create()) return Fail(L"LoginDlg Create failed!", kExitStartFailed);
  }
  topDialog_ = login_->Hwnd();
  PrepareLogin();
  // Started before the modal dialog, so an uninstall can also end a client that is still waiting
  // for the user to log in.
  StartUninstallWatcher();
  MGR_LOG(CLog::kInfo, kInit, L"【Login Time】开始创建登录界面");
  const plat::DWORD t = clock_.TickCount();
  if (login_->RunModal() != kIdOk) return Fail(L"Close LoginDlg.", kExitStartFailed);
  MGR_LOG(CLog::kInfo, kInit, L"创建登录界面与登录网络耗时：%d", static_cast<int>(clock_.TickCount() - t));
  MGR_LOG(CLog::kInfo, kInit, L"【Login Time】创建登录界面并且登录结束");
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 10");
  topDialog_ = nullptr;
  mainHwnd_ = nullptr;
  return true;
}

bool COrvaneMgrApp::CreateMainWindow() {
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 11");
  const plat::DWORD t = clock_.TickCount();
  main_ = factory_.MakeMainWindow(*this);
  // Made before main_->Create() runs, so UiLock() already returns it to code called while the
  // window initialises.
  lock_ = factory_.MakeLock(*this);
  if (main_ == nullptr || !main_->Create()) return Fail(L"OrvaneMgrUIDlg New Failed!", kExitStartFailed);
  mainHwnd_ = main_->Hwnd();
  floatHwnd_ = main_->FloatWindow();
  topDialog_ = mainHwnd_.load();
  MGR_LOG(CLog::kInfo, kInit, L"创建Dravik主界面到显示耗时：%d", static_cast<int>(clock_.TickCount() - t));
  MGR_LOG(CLog::kInfo, kInit, L"MgrLogin Step 12");
  RegisterReloginTarget();
  return true;
}

// The record has static storage because the module keeps its address. It holds a copy of the
// handle, so a new main window needs another call.
void COrvaneMgrApp::RegisterReloginTarget() {
  IModule* doc = host_.Module(kSlotDoc);
  if (doc == nullptr) return;
  g_reLoginTarget.hWnd = mainHwnd_;
  g_reLoginTarget.uMsg = modcode::kRegisterRelogin;
  doc->Notify(modcode::kRegisterRelogin, 0, reinterpret_cast<plat::LPARAM>(&g_reLoginTarget));
}

// The event is made before the thread, so that a stop interrupts a wait that has an event.
void COrvaneMgrApp::StartUninstallWatcher() {
  const plat::DWORD rc = uninstallEvent_.Create(env_.uninstallEvent, false, false);
  if (rc != plat::ERROR_SUCCESS && rc != plat::ERROR_ALREADY_EXISTS) {
    MGR_LOG(CLog::kWarn, L"COrvaneMgrApp::WatchUninstall", L"uninstall event not open: %u", rc);
    return;
  }
  // Clears a signal left from before this start, which would otherwise end the wait at once and
  // quit the client.
  uninstallEvent_.Reset();
  uninstallWatcher_.Start([this](plat::StopSignal& stop) { WatchUninstall(stop); });
}

// The stop is requested before the wait is interrupted, so the woken watcher sees it and returns
// without quitting the client. The event is closed only after a successful join, as a thread still
// running may be using it. On the watcher itself the join is skipped, since a thread cannot wait
// for its own end.
void COrvaneMgrApp::StopUninstallWatcher(plat::DWORD joinMs) {
  uninstallWatcher_.RequestStop();
  uninstallEvent_.Interrupt();
  if (uninstallWatcher_.Id() != std::this_thread::get_id() && uninstallWatcher_.Join(joinMs)) uninstallEvent_.Close();
}

// Only the uninstaller's event ends the client: a wait that failed says nothing of an
// uninstall, and the client quitting on it would end the user's session and transfers
// without anyone asking. The watch then ends, said in the log.
void COrvaneMgrApp::WatchUninstall(plat::StopSignal& stop) {
  const plat::DWORD waited = uninstallEvent_.Wait();  // until set, or interrupted by the stop
  if (stop.Requested()) return;
  if (waited != plat::WAIT_OBJECT_0) {
    MGR_LOG(CLog::kWarn, L"COrvaneMgrApp::WatchUninstall", L"uninstall event wait failed: %u", waited);
    return;
  }
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::WatchUninstall", L"uninstall asks the client to quit");
  // Set before ExitClient, so the exit already finds the flag.
  forcedQuit_ = true;
  ExitClient();
}

std::wstring COrvaneMgrApp::ReadSdkConfig(const std::wstring& section, const std::wstring& key) {
  wchar_t buffer[260] = {};
  const std::wstring file = plat::FromUtf8(plat::JoinPath(env_.programDir, "sdkconfig.ini"));
  // The size passed is one less than the zeroed buffer, so its last character always remains a
  // terminator.
  plat::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, 259, file.c_str());
  return buffer;
}

IVersionSource& COrvaneMgrApp::VersionSource() {
  // Static, so the version thread's reference to it stays valid even if that thread outlives the
  // application object.
  static CSdkVersionSource sdk;
  return env_.versionSource != nullptr ? *env_.versionSource : sdk;
}

bool COrvaneMgrApp::CheckForceUpgrade(int flags) {
  return ::CheckForceUpgrade(flags, VersionSource(), upgradeView_, env_.versionText,
                             ReadSdkConfig(L"SDK", L"OrvanemgClientType"));
}

// The request's time-outs are the service library's; the start waits for its answer as it
// waited for the request itself.
void COrvaneMgrApp::StartVersionRequest() {
  startVersion_ = std::make_shared<StartVersion>();
  // Captures the shared state and copies of the texts but not this, because the thread may outlive
  // the application. The configuration is read here, on the calling thread.
  auto request = [state = startVersion_, &source = VersionSource(), work = env_.startWork,
                  version = env_.versionText, clientType = ReadSdkConfig(L"SDK", L"OrvanemgClientType")] {
    if (work) work();
    state->reply = RequestVersion(source, version, clientType);
    // Set only after the reply is stored; the waiting side reads the reply without a lock and
    // relies on this order.
    state->done.Set();
  };
  // If no thread can be started, the request runs here and delays the start. Skipping it would
  // leave CheckForceUpgradeAtStart waiting forever.
  if (!versionRequest_.Start([request](plat::StopSignal&) { request(); })) request();
}

bool COrvaneMgrApp::CheckForceUpgradeAtStart() {
  startVersion_->done.Wait(plat::INFINITE);
  versionRequest_.Join(plat::Thread::kDestroyWaitMs);
  return DecideUpgrade(kUpgradeAtStart, startVersion_->reply, upgradeView_, env_.versionText);
}

void COrvaneMgrApp::UpgradeView::ShowRestrictedBox(const std::wstring& text, const std::wstring& caption) {
  app_.dialogs_->MessageBox(text, caption, 1, 0x20);
}

void COrvaneMgrApp::UpgradeView::SetVersionChecking(bool on) { app_.tray_->SetVersionChecking(on); }

int COrvaneMgrApp::UpgradeView::UpgradeBadge() { return app_.tray_->UpgradeBadge(); }

void COrvaneMgrApp::UpgradeView::SetUpgradeBadge(int badge) { app_.tray_->SetUpgradeBadge(badge); }

void COrvaneMgrApp::UpgradeView::HideTrayIcon() { app_.tray_->Show(false); }

bool COrvaneMgrApp::UpgradeView::LoginDialogVisible() {
  // The start's upgrade decision comes before the log-in dialog is made, so a null login_ is
  // normal here and counts as not visible.
  return app_.login_ != nullptr && plat::ui::IsWindowVisible(app_.login_->Hwnd());
}

void COrvaneMgrApp::UpgradeView::ShowLoginDialog(bool show) {
  if (app_.login_ != nullptr) plat::ui::ShowWindow(app_.login_->Hwnd(), show ? plat::ui::SW_SHOW : plat::ui::SW_HIDE);
}

int COrvaneMgrApp::UpgradeView::ShowSoftVersionDlg(const std::wstring& version) {
  return app_.dialogs_->ShowSoftVersionDlg(version);
}

// Returns 1 whether or not a prompt was shown, even before the dialogs exist, so the result tells
// the caller nothing about the outcome.
int COrvaneMgrApp::ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) {
  if (dialogs_ != nullptr) dialogs_->ShowBindNumDlg(parent, gateId, artifact);
  return 1;
}
