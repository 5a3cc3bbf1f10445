#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/AppParts.h"
#include "App/CSelfKill.h"
#include "App/ProcessScan.h"
#include "Menu/MenuHost.h"
#include "PlugInHost/CPlugInHost.h"
#include "PlugInHost/IHostShell.h"
#include "SkinKit/AboutHost.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/Process.h"
#include "plat/Thread.h"

// What the application takes from the process it runs in; the program fills it from the
// system, tests with fakes.
struct AppEnv {
  plat::Clock* clock = nullptr;       // waits and times; ProcessClock when null
  std::string programDir;             // lib<module>.so, UISkin and sdkconfig.ini lie here
  std::string programPath;            // the own program, started again by a restart
  std::vector<std::wstring> args;     // the command line without the program path
  std::wstring versionText;           // the client version, four dotted numbers
  std::function<int()> runLoop;       // the message loop; returns once WM_QUIT came
  std::function<void()> endProcess;   // ends the process; returns only in tests
  std::function<void()> stopService;  // stops the service library's instances
  std::function<plat::DWORD(const plat::SpawnRequest&)> spawn;  // starts a program
  ProcessFinder findProcess;          // FindProcessByName
  IVersionSource* versionSource = nullptr;
  // Runs on the start's version thread before the version request, beside the start (the
  // program asks the session bus there for the tray); may be empty.
  std::function<void()> startWork;
  // The uninstaller's quit request; tests that run beside a client give a name of their own.
  std::string uninstallEvent = "$$ORVANE_MGR_MUTEX_UN_SETUP";
};

// The log-in values copied from the log-in result.
struct LoginInfo {
  std::wstring account;
  std::wstring password;  // never logged
  std::wstring userId;
  std::wstring token;     // never logged
  std::wstring deviceId;
  int loginType = 0;      // 0 or 1 account log-in, 2 a web log-in
  std::wstring userName;
  std::wstring gateId;
  int rememberPassword = 1;
  int autoLogin = -1;     // -1: no record
};

// The application object: the client's start-up, its single instance, the version
// decision, the log-in and main windows, the exit and restart, and the operations the
// other windows call. It is the host of the modules through its CPlugInHost, and the
// IHostShell, IMenuHost and IAboutHost of the units that ask the application.
//
// Threads: start-up, the loop and every window on the GUI thread. CustomMessage (through
// the plug-in host) and IHostShell on any thread. ExitClient from any thread (run on the GUI
// thread). The uninstall watcher and the self-kill thread are owned here and stopped with
// bounded joins. Locks, each a leaf: tray, floating flag, auto-shutdown, log-in info, log-in
// dialog, kill.
class COrvaneMgrApp final : public IHostShell, public IMenuHost, public IAboutHost {
 public:
  COrvaneMgrApp(AppEnv env, IAppPartsFactory& factory);
  ~COrvaneMgrApp() override;
  COrvaneMgrApp(const COrvaneMgrApp&) = delete;
  COrvaneMgrApp& operator=(const COrvaneMgrApp&) = delete;

  // The start before the window system is reached: "/SETUPEXCUTE" starts the program
  // again and ends this process; "/SELF_RUNNING" waits for the desktop (desktopReady).
  // False when this process must end now.
  bool PrepareStart(const std::function<bool()>& desktopReady);
  // Start-up, log-in, main window and the message loop, then the end of the process
  // (ExitInstance). Returns only in tests, false.
  bool InitInstance();

  // Exit and restart.
  int ExitClient();
  void ExitInstance();
  void KillProcess();
  // The log-in window was closed: the tray icon goes and the process is ended if the exit
  // that follows hangs (the exit watch, armed now).
  void EndProcessLater();
  void Restart(int reLoginCode);
  // The automatic re-log-in in this process. With a reason (a re-log-in code such as
  // -10005, the token no longer valid) the log-in window shows the code's warning and signs
  // in only when the user asks; once signed in again, the main window takes the file-manager
  // module's re-log-in results again, and a sign-in of another account restarts the client
  // as an account switch does.
  void ReLoginAuto(int reason = 0);
  void SetForcedQuit() { forcedQuit_ = true; }
  // The client version, once the service library has read its configuration.
  void SetVersionText(std::wstring version) { env_.versionText = std::move(version); }

  // Tray, windows and flags.
  int SetTrayState(int state);
  int TrayState();
  void OnTrayMouse(plat::UINT event, int x, int y);
  void ShowCurrentWindow(int showCommand, int page);
  // Shows or hides the floating window and has the file-manager module store the switch.
  void ShowSuspensionWnd(bool show);
  bool IsSuspensionWndShown();
  bool GetAutoShutdown() override;
  void SetAutoShutdown(bool on) override;
  // Kind 3 (and visible) while logged in and locked; else 2 for the main window, 1 for the
  // log-in dialog, with visibility and style; 0 when neither lives.
  int GetCurrentWindowState(plat::DWORD* style, bool* visible);
  bool CheckForceUpgrade(int flags);
  // The start's decision (flag 1): on the answer of the request sent right after the running
  // mutex, waited for here.
  bool CheckForceUpgradeAtStart();
  // The phone-binding prompt for the log-in answer's gate id and artifact, over the parent
  // (the desktop when null); it replaces an open one. 1.
  int ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact);

  // Log-in state.
  LoginInfo GetLoginInfo();
  void SetLoginInfo(const LoginInfo& info);
  std::wstring GetAccount();
  // The log-in parameters a web start was handed (a copy); empty without one.
  WebLoginParam LoginParam() { return ipc_ != nullptr ? ipc_->LoginParam() : WebLoginParam{}; }
  void SetLoggedIn(bool on) { loggedIn_ = on; }
  bool LoggedIn() const { return loggedIn_; }
  // The log-in dialog's lock, held around its flags and its re-creation.
  std::mutex& LoginDialogLock() { return loginLock_; }

  // State for tests and the windows.
  int ClientType() const { return clientType_; }
  int WebExitIndex() const { return webExitIndex_; }
  bool Exiting() const { return exiting_; }
  bool QuitComplete() const { return quitComplete_; }
  CPlugInHost& Host() { return host_; }
  // The main window has its handle: the modules' views are made under it while it
  // initialises, before its creation returns.
  void SetMainWindow(plat::HWND main) { mainHwnd_ = main; }
  const std::string& ProgramDir() const { return env_.programDir; }
  // The file name of the own program.
  std::string ProgramName() const { return env_.programPath.substr(env_.programPath.rfind('/') + 1); }
  IAppDialogs* Dialogs() { return dialogs_.get(); }
  // The interface lock, made with the main window; null before.
  IAppLock* UiLock() { return lock_.get(); }
  // Every live top-level window of the process that takes input: the shell's, the
  // modules' (the transfer window among them) and the pop-ups.
  std::vector<plat::HWND> TopLevelWindows();
  plat::HWND CurrentTopDialog() const { return topDialog_.load(); }

  // IHostShell
  plat::skin::Skin* Skin() override { return skin_; }
  void SetModuleValues(const std::wstring& account, const std::wstring& prefix) override;
  plat::HWND MainWindow() override { return mainHwnd_.load(); }
  plat::HWND FloatingWindow() override { return floatHwnd_.load(); }
  // The floating window, once the main window made it.
  void SetFloatingWindow(plat::HWND window) { floatHwnd_ = window; }
  // The log-in dialog's window; null when it has none.
  plat::HWND LoginWindow();
  bool IsLive(plat::HWND hwnd) override;
  void ShowView(plat::HWND hwnd) override;
  void Post(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) override;
  plat::LRESULT Send(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) override;
  void PostSummary(plat::HWND hwnd, int message, std::unique_ptr<TransferSummary> record,
                   plat::LPARAM l) override;
  void ShowMainWindow() override;
  void ShowPage(Page page) override;
  bool MainWindowRect(plat::ui::RECT* rect) override;
  void SetBackupState(int state) override;
  bool FloatingShownFlag() override { return IsSuspensionWndShown(); }
  bool FloatingRect(plat::ui::RECT* rect) override;
  void ShowFloatingNoActivate() override;
  void HideFloating() override;
  void HideTrayMenu() override;
  void SignalWebGate() override;
  bool IsUiLocked() override;
  void HideForLock(plat::HWND hwnd) override;
  plat::ui::Image* SmallIcon(const std::wstring& first, bool isFile, const std::wstring& second) override;
  plat::ui::Image* LargeIcon(const std::wstring& first, bool isFile, const std::wstring& second) override;
  plat::ui::Image* NamedImage(const std::wstring& name) override;

  // IMenuHost, IAboutHost
  plat::skin::Skin* SkinObject() override { return skin_; }
  plat::ui::RECT WorkArea() override;
  void SetAppIcon(plat::HWND window) override;
  std::wstring GetVersionText() override { return env_.versionText; }
  void CloseTrayMenu() override { HideTrayMenu(); }
  std::wstring WebSiteAddress() override;

  // Reads a value of sdkconfig.ini in the program folder; empty when missing.
  std::wstring ReadSdkConfig(const std::wstring& section, const std::wstring& key);

 private:
  bool InitInstanceEx();
  bool StartKind();
  bool PrepareRuntimeFolder();
  bool TakeRunningMutex();
  // The version request of the start, on a thread of its own: it needs neither the skin nor
  // the module, so it runs while they load; the decision stays where the start takes it.
  void StartVersionRequest();
  // The test's source, else the service library's.
  IVersionSource& VersionSource();
  bool OpenSkin();
  bool CreateTray();
  bool RunLogin();
  bool CreateMainWindow();
  // Makes the main window the file-manager module's receiver of re-log-in results.
  void RegisterReloginTarget();
  void PrepareLogin();
  bool Fail(const wchar_t* text, int exitIndex);
  void StartUninstallWatcher();
  // Stops the watcher (its wait interrupted) and, unless called on it, waits up to joinMs.
  void StopUninstallWatcher(plat::DWORD joinMs);
  void WatchUninstall(plat::StopSignal& stop);
  void ExitOnGuiThread();
  void ShowLoginDialogWindow(int showCommand);
  void RestoreMainWindow();
  int ReCreateLoginDialog();

  // The version decision's view of the tray, the log-in dialog and the dialogs.
  class UpgradeView final : public IUpgradeHost {
   public:
    explicit UpgradeView(COrvaneMgrApp& app) : app_(app) {}
    void ShowRestrictedBox(const std::wstring& text, const std::wstring& caption) override;
    void SetVersionChecking(bool on) override;
    int UpgradeBadge() override;
    void SetUpgradeBadge(int badge) override;
    void HideTrayIcon() override;
    bool LoginDialogVisible() override;
    void ShowLoginDialog(bool show) override;
    bool SoftVersionDlgAllowed() override { return app_.dialogs_->SoftVersionDlgAllowed(); }
    int ShowSoftVersionDlg(const std::wstring& version) override;
    bool IsUpgradeDlgVisible() override { return app_.dialogs_->IsUpgradeDlgVisible(); }
    bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool chose) override {
      return app_.dialogs_->StartUpgradeDlg(reply, flags, chose);
    }

   private:
    COrvaneMgrApp& app_;
  };

  AppEnv env_;
  IAppPartsFactory& factory_;
  plat::Clock& clock_;
  CPlugInHost host_;

  plat::skin::Skin* skin_ = nullptr;
  std::unique_ptr<IAppIpc> ipc_;
  std::unique_ptr<IAppTray> tray_;
  std::unique_ptr<IAppDialogs> dialogs_;
  std::unique_ptr<IAppLoginDialog> login_;
  // Before the main window: the window releases the lock when it is destroyed.
  std::unique_ptr<IAppLock> lock_;
  std::unique_ptr<IAppMainWindow> main_;

  std::atomic<plat::HWND> mainHwnd_{nullptr};
  std::atomic<plat::HWND> floatHwnd_{nullptr};
  std::atomic<plat::HWND> topDialog_{nullptr};

  std::mutex trayLock_;
  int trayState_ = 0;
  std::mutex floatLock_;
  bool floatShown_ = false;
  std::mutex shutdownLock_;
  bool autoShutdown_ = false;
  std::mutex infoLock_;
  LoginInfo info_;
  std::mutex loginLock_;
  std::mutex killLock_;

  std::atomic<bool> loggedIn_{false};
  std::atomic<bool> menuOpening_{false};
  std::atomic<bool> menuSuppressed_{false};
  std::atomic<bool> exiting_{false};
  std::atomic<bool> quitComplete_{false};
  std::atomic<bool> forcedQuit_{false};
  int clientType_ = 4;
  int webExitIndex_ = 0;
  std::wstring cmdText_;

  plat::NamedMutex runningMutex_;
  plat::NamedEvent uninstallEvent_;  // the uninstaller's quit request, waited on by the watcher
  plat::Thread uninstallWatcher_{"UninstallWatch"};
  // The start's version request; its answer is shared with its thread, which may outlive
  // the application when a failed start ends it before the answer came.
  struct StartVersion {
    tagCheckVersionRet reply;
    plat::Event done{plat::Event::Mode::Manual};
  };
  std::shared_ptr<StartVersion> startVersion_;
  plat::Thread versionRequest_{"VersionRequest"};
  CSelfKill selfKill_;
  UpgradeView upgradeView_{*this};
};
