/*
 * These fakes let a whole application start, run and exit inside a test, with the application's
 * requests kept as text lines in a journal. MakeApp builds an environment of recording callbacks
 * and a FakeParts factory, from which the application gets its ipc, tray, dialogs, log-in, main
 * window and lock. The fakes hold references to one journal and one FakeBehaviour, so a test can
 * change an answer while the application runs. The plug-in module is a real shared library whose
 * calls end up in AcceptingModules. SetUp has to run before MakeApp, and TearDown detaches the
 * module before its control is destroyed.
 */
#include "AppFixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "../PlugInHost/FakeModuleControl.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/SettingsRecords.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace fs = std::filesystem;

// The lock is needed because lines come from more than one thread: the version request's hook and
// the exit watch also write here.
void AppJournal::Add(std::string line) {
  std::lock_guard<std::mutex> hold(mutex_);
  lines_.push_back(std::move(line));
}

// Returns a copy taken under the lock, so a test can search it while other threads go on adding
// lines.
std::vector<std::string> AppJournal::Lines() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return lines_;
}

// Compares whole lines, not parts: after "tray state 5 locked", a search for "tray state 5" finds
// nothing.
bool AppJournal::Has(const std::string& line) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

namespace {

// A plain top-level window standing in for a dialog of the shell.
class PlainWindow : public plat::ui::Window {
 public:
  bool Make(const wchar_t* title) {
    return CreateEx(0, L"AppTestWindow", title, plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 200, 100}, nullptr) != 0;
  }
  ~PlainWindow() override { DestroyWindow(); }
  // Destroys the window while the object lives on, which lets the log-in fake lose its window
  // before the dialog itself is deleted.
  void Drop() { DestroyWindow(); }
};

// The file-manager view of the fake module: notes its timers and ends each.
class ViewWindow final : public plat::ui::Window {
 public:
  explicit ViewWindow(AppJournal& j) : j_(j) {
    CreateEx(0, L"AppTestView", L"view", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 100, 100}, nullptr);
  }
  ~ViewWindow() override { DestroyWindow(); }
  void OnTimer(plat::UINT_PTR id) override {
    // A window timer repeats until it is killed, so ending it first gives one journal line for one
    // timer set.
    plat::KillTimer(GetSafeHwnd(), id);
    j_.Add("view timer " + std::to_string(id));
  }

 private:
  AppJournal& j_;
};

class FakeIpc final : public IAppIpc {
 public:
  FakeIpc(AppJournal& j, FakeBehaviour& b) : j_(j), b_(b) {}
  bool Create() override {
    // The hook runs before the line is written. A hook that waits for another thread therefore
    // gets that thread's lines into the journal ahead of "ipc create".
    if (b_.onIpcCreate) b_.onIpcCreate();
    j_.Add("ipc create");
    // The attempt is in the journal even when the answer is false, so a test for a failed start
    // can still look for it.
    return b_.ipcCreates;
  }
  void NotifyMgrToDeal(int command, int value) override {
    j_.Add("ipc notify " + std::to_string(command) + " " + std::to_string(value));
  }
  bool WebStart(const std::wstring& channel, int*, int*) override {
    j_.Add("ipc webstart " + plat::ToUtf8(channel));
    return true;
  }
  bool InitWebPull() override {
    j_.Add("ipc webpull");
    return b_.webPullStarts;
  }
  void OpenWebGate() override { j_.Add("ipc webgate"); }
  void SendWebPlugCode(int index) override { j_.Add("ipc webcode " + std::to_string(index)); }
  void Close() override { j_.Add("ipc close"); }

 private:
  AppJournal& j_;
  FakeBehaviour& b_;
};

class FakeTray final : public IAppTray {
 public:
  FakeTray(AppJournal& j, FakeBehaviour& b) : j_(j), b_(b) {}
  bool Create() override {
    j_.Add("tray create");
    return b_.trayCreates;
  }
  bool Show(bool show) override {
    j_.Add(std::string("tray show ") + (show ? "1" : "0"));
    return true;
  }
  void Destroy() override { j_.Add("tray destroy"); }
  void ApplyState(int state, bool locked) override {
    // State 1 gives "tray state 1", and the same state while locked gives "tray state 1 locked".
    j_.Add("tray state " + std::to_string(state) + (locked ? " locked" : ""));
  }
  void SetVersionChecking(bool) override {}
  int UpgradeBadge() override { return 0; }
  void SetUpgradeBadge(int) override {}
  void PostMenuRequest(int x, int y) override { j_.Add("tray menu " + std::to_string(x) + "," + std::to_string(y)); }
  void CloseMenu() override { j_.Add("tray closemenu"); }

 private:
  AppJournal& j_;
  FakeBehaviour& b_;
};

class FakeDialogs final : public IAppDialogs {
 public:
  explicit FakeDialogs(AppJournal& j) : j_(j) {}
  bool SoftVersionDlgAllowed() override { return true; }
  int ShowSoftVersionDlg(const std::wstring&) override { return 0; }
  bool IsUpgradeDlgVisible() override { return false; }
  bool StartUpgradeDlg(const tagCheckVersionRet&, int flags, bool) override {
    j_.Add("upgrade " + std::to_string(flags));
    return true;
  }
  // Answers 1 at once instead of blocking. Only the text reaches the journal; the caption and
  // flags are dropped.
  int MessageBox(const std::wstring& text, const std::wstring&, unsigned, unsigned) override {
    j_.Add("box " + plat::ToUtf8(text));
    return 1;
  }
  void ShowFeedbackDlg() override {}
  void CloseFeedbackDlg() override {}
  void ShowBindNumDlg(plat::HWND, const std::wstring&, const std::wstring&) override {}
  void ShowSetDlg() override {}
  void SyncSetDlgCheckBox(bool) override {}
  void CloseAll() override { j_.Add("dialogs close"); }

 private:
  AppJournal& j_;
};

class FakeLogin final : public IAppLoginDialog {
 public:
  FakeLogin(COrvaneMgrApp& app, AppJournal& j, FakeBehaviour& b) : app_(app), j_(j), b_(b) {}
  bool Create() override { return window_.Make(L"login"); }
  plat::HWND Hwnd() override { return window_.GetSafeHwnd(); }
  void Prepare(const Start& s) override {
    j_.Add("login prepare web " + std::to_string(s.webStart) + " source " + std::to_string(s.source) +
           " restart " + std::to_string(s.restart) + " code " + std::to_string(s.reLoginCode));
  }
  // As a modal run does, the window goes when the run ends.
  int RunModal() override {
    j_.Add("login run");
    window_.Drop();
    // Only answer 1 logs in, and the account is set before the logged-in flag. The result is read
    // at each run, so a test can let the first log-in succeed and then set 2 to have the next one
    // closed.
    if (b_.loginResult == 1) {
      LoginInfo info;
      info.account = b_.loginAccount;
      app_.SetLoginInfo(info);
      app_.SetLoggedIn(true);
    }
    return b_.loginResult;
  }
  void ReLogin() override { j_.Add("login relogin"); }
  bool AllowsReLogin() override { return true; }
  void SetAutoLogin() override { j_.Add("login auto"); }
  void ExplainReLogin(int code) override { j_.Add("login explain " + std::to_string(code)); }

 private:
  COrvaneMgrApp& app_;
  AppJournal& j_;
  FakeBehaviour& b_;
  PlainWindow window_;
};

class FakeMain final : public IAppMainWindow {
 public:
  FakeMain(COrvaneMgrApp& app, AppJournal& j, FakeBehaviour& b) : app_(app), j_(j), b_(b) {}
  bool Create() override {
    j_.Add("main create");
    if (!window_.Make(L"main")) return false;
    // The application gets the handle before the host is asked for the document view and before
    // the window is shown, so code reached from either step can already find the main window.
    app_.SetMainWindow(window_.GetSafeHwnd());
    if (b_.docView) app_.Host().CreateDocumentDlg();
    plat::ui::ShowWindow(window_.GetSafeHwnd(), plat::ui::SW_SHOW);
    return true;
  }
  plat::HWND Hwnd() override { return window_.GetSafeHwnd(); }
  void ShowPage(int page) override { j_.Add("main page " + std::to_string(page)); }
  void SetBackupState(int) override {}
  bool WasMaximized() override { return false; }
  plat::HWND FloatWindow() override { return nullptr; }

 private:
  COrvaneMgrApp& app_;
  AppJournal& j_;
  FakeBehaviour& b_;
  PlainWindow window_;
};

class FakeLock final : public IAppLock {
 public:
  FakeLock(AppJournal& j, FakeBehaviour& b) : j_(j), b_(b) {}
  bool IsLocked() override { return b_.locked; }
  // The question is journalled whatever the answer, so counting "lock ask" tells how often an exit
  // really asked.
  bool ConfirmExit() override {
    j_.Add("lock ask");
    return b_.confirmExit;
  }
  void Lock() override { j_.Add("lock"); }
  void ShowLockWindow() override { j_.Add("lock show"); }
  void HideLockWindow() override {}
  void HideForLock(plat::HWND) override {}
  bool PromptOpen() override { return false; }
  void BindHotKeyWindow(plat::HWND) override {}
  void Release() override {}

 private:
  AppJournal& j_;
  FakeBehaviour& b_;
};

// Every module call is accepted; the file manager never may quit, so the exit polls fully.
class AcceptingModules final : public FakeModuleControl {
 public:
  explicit AcceptingModules(AppJournal& j) : j_(j) {}
  bool OnCreate(const char*, int, const std::wstring&, const std::wstring&) override { return true; }
  bool OnInit(const char* module, IApplication*) override {
    j_.Add(std::string(module) + " init");
    return true;
  }
  void OnGetModule(const char*, plat::HWND, plat::HWND* view) override {
    // The control keeps the view, because the caller gets only a bare handle. A further call makes
    // a further window, and they all last until the control is destroyed.
    views_.push_back(std::make_unique<ViewWindow>(j_));
    *view = views_.back()->GetSafeHwnd();
  }
  int OnNotify(const char* module, int code, plat::WPARAM w, plat::LPARAM) override {
    j_.Add(std::string(module) + " notify " + std::to_string(code));
    // For this code w carries a pointer to the changed settings, cast to an integer; for other
    // codes it is left unread. A change that leaves suspensionChanged at 0 adds no "floating"
    // line, while switching the window off gives "Doc floating 0" after the notify line.
    if (code == modcode::kChangeSettings && w != 0) {
      const auto* change = reinterpret_cast<const tagChangedSettings*>(w);
      if (change->suspensionChanged != 0) j_.Add(std::string(module) + " floating " + std::to_string(change->showSuspension));
    }
    return 1;
  }
  int OnSync(const char*, int, plat::WPARAM, plat::LPARAM) override { return 0; }
  void OnStop(const char* module) override { j_.Add(std::string(module) + " stop"); }
  bool OnCanQuit(const char*) override { return true; }

 private:
  AppJournal& j_;
  std::vector<std::unique_ptr<ViewWindow>> views_;
};

// Kept here and not in the fixture because the type is local to this file. The library holds only
// a raw pointer to it, so it must outlive the attachment.
std::unique_ptr<AcceptingModules> g_modules;

}  // namespace

std::unique_ptr<IAppIpc> FakeParts::MakeIpc(COrvaneMgrApp&) { return std::make_unique<FakeIpc>(journal_, behaviour_); }
std::unique_ptr<IAppTray> FakeParts::MakeTray(COrvaneMgrApp&) {
  return std::make_unique<FakeTray>(journal_, behaviour_);
}
std::unique_ptr<IAppDialogs> FakeParts::MakeDialogs(COrvaneMgrApp&) { return std::make_unique<FakeDialogs>(journal_); }
// The line is written when the dialog object is made, not in its Create, so the number of "login
// create" lines is the number of dialogs asked for.
std::unique_ptr<IAppLoginDialog> FakeParts::MakeLoginDialog(COrvaneMgrApp& app) {
  journal_.Add("login create");
  return std::make_unique<FakeLogin>(app, journal_, behaviour_);
}
std::unique_ptr<IAppMainWindow> FakeParts::MakeMainWindow(COrvaneMgrApp& app) {
  return std::make_unique<FakeMain>(app, journal_, behaviour_);
}
std::unique_ptr<IAppLock> FakeParts::MakeLock(COrvaneMgrApp&) { return std::make_unique<FakeLock>(journal_, behaviour_); }

// Reads the fixture's own behaviour_, so a different FakeBehaviour passed to MakeApp does not
// change the version answer.
struct AppFixture::VersionFake final : public IVersionSource {
  explicit VersionFake(FakeBehaviour& b) : b_(b) {}
  int CheckClientVersion(const tagCheckVersionReq&, tagCheckVersionRet& ret) override {
    // Runs before the reply is copied, so the hook can hold the request back or still alter the
    // reply.
    if (b_.onVersionRequest) b_.onVersionRequest();
    ret = b_.versionReply;
    return 0;
  }
  FakeBehaviour& b_;
};

// Constructor and destructor are defined here because the header only declares VersionFake, and
// deleting it through unique_ptr needs the complete type.
AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::SetUp() {
  fs::copy(plat::JoinPath(plat::ProgramDir(), "UISkin"), program_.File("UISkin"), fs::copy_options::recursive);
  // The default reply lets the start pass the version check; a test that wants a refusal
  // overwrites it before InitInstance.
  behaviour_.versionReply.strReturn = L"0";
  version_ = std::make_unique<VersionFake>(behaviour_);
  AddDocModule();
}

std::string AppFixture::UninstallEventName() { return "AppTestUninstall" + std::to_string(::getpid()); }

std::string AppFixture::ProgramWithoutModule() {
  // Takes the skin from program_, so SetUp must have filled that folder. The check lets several
  // cases of one test share the copy, since a second recursive copy would fail on the existing
  // files.
  if (!fs::exists(bare_.File("UISkin"))) fs::copy(program_.File("UISkin"), bare_.File("UISkin"), fs::copy_options::recursive);
  return bare_.Path();
}

void AppFixture::AddDocModule() {
  const std::string target = program_.File("libOrvaneMgrDoc.so");
  // A second call in the same test changes nothing: the file is there and its control is already
  // attached.
  if (fs::exists(target)) return;
  fs::copy_file(plat::JoinPath(plat::ProgramDir(), "plugin_fakes/libOrvaneMgrDoc.so"), target);
  // Loading by full path matters: a later dlopen of the same file yields this same library with
  // its control attached, not a fresh one.
  docLibrary_ = ::dlopen(target.c_str(), RTLD_NOW);
  ASSERT_NE(docLibrary_, nullptr);
  // The control writes to the fixture's journal_, whichever journal MakeApp is given.
  g_modules = std::make_unique<AcceptingModules>(journal_);
  reinterpret_cast<FakeModuleAttachFn>(::dlsym(docLibrary_, kFakeModuleAttachName))(g_modules.get());
}

void AppFixture::TearDown() {
  if (docLibrary_ != nullptr) {
    // Detach first, then close, then destroy the control; in another order the library could be
    // left with a pointer to a deleted object. The handle is null if loading failed.
    reinterpret_cast<FakeModuleAttachFn>(::dlsym(docLibrary_, kFakeModuleAttachName))(nullptr);
    ::dlclose(docLibrary_);
  }
  g_modules.reset();
}

// The journal and behaviour are kept by reference and must outlive the returned application.
std::unique_ptr<COrvaneMgrApp> AppFixture::MakeApp(std::vector<std::wstring> args,
                                                   std::function<void(COrvaneMgrApp&)> run, AppJournal& journal,
                                                   FakeBehaviour& behaviour, const std::string& programDir) {
  // The factories are held by pointer, so one keeps its address when a second application is made
  // during the first one's loop and the vector grows.
  parts_.push_back(std::make_unique<FakeParts>(journal, behaviour));
  AppEnv env;
  env.clock = &clock_;
  env.programDir = programDir.empty() ? program_.Path() : programDir;
  env.programPath = program_.File("Orvanemgr");
  env.args = std::move(args);
  env.versionText = L"1.5.0.33";
  env.versionSource = version_.get();
  env.uninstallEvent = UninstallEventName();
  // find_ is looked up at each call, so a test may replace it at any time. The names asked for
  // pile up in finds_.
  env.findProcess = [this](const std::string& name) {
    finds_.push_back(name);
    return find_(name);
  };
  env.spawn = [this](const plat::SpawnRequest& request) {
    spawned_.push_back(request.argv);
    return plat::DWORD{0};
  };
  // Counts and returns instead of ending the process, so the test goes on and can check that the
  // end came exactly once.
  env.endProcess = [this, &journal] {
    ++ended_;
    journal.Add("end");
  };
  // The loop callback needs the application, yet env is moved into it before its address is known.
  // This shared slot bridges the gap: it starts null and is filled right after construction,
  // before InitInstance can run the loop.
  auto self = std::make_shared<COrvaneMgrApp*>(nullptr);
  // The application's own loop, as the program runs it; WM_QUIT ends it.
  env.runLoop = [self, run] {
    // A zero timer fires only once exec is processing events, so run acts from inside the loop and
    // a quit it causes can end that loop.
    QTimer::singleShot(0, [self, run] { run(**self); });
    return QCoreApplication::exec();
  };
  auto app = std::make_unique<COrvaneMgrApp>(std::move(env), *parts_.back());
  *self = app.get();
  return app;
}
