#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "App/CSelfKill.h"
#include "AppFixture.h"
#include "FileIcon/CFileIconCache.h"
#include "Log/Log.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ModuleRecords.h"
#include "plat/BrowserHandOver.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/Text.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/RecordCapture.h"
#include "support/RecordingBrowser.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

using Lines = std::vector<std::string>;

// Whether each line appears, in this order, among the journal's lines.
bool InOrder(const Lines& journal, const Lines& expected) {
  auto at = journal.begin();
  for (const std::string& line : expected) {
    at = std::find(at, journal.end(), line);
    if (at == journal.end()) return false;
    ++at;
  }
  return true;
}

class AppTest : public AppFixture {};

class AppStartOrderTest : public AppFixture {};

// The version request goes out on a thread of its own right after the running mutex, while
// the start goes on (here its next step waits for the request); its answer is judged where
// the start always checked it: the log records and the refusal's box stay between the
// module's load and the tray, which never comes. Its own suite: the test points the
// process's log at a file of its own.
TEST_F(AppStartOrderTest, VersionRequestOverlapsTheStartAndKeepsItsPlace) {
  support::TempDir logs;
  const std::string logFile = logs.File("MgrUI.log");
  ASSERT_EQ(CLog::GetInstance()->Init(plat::FromUtf8(logFile), CLog::kInfo), 0);
  std::mutex lock;
  std::condition_variable asked;
  bool requested = false;
  behaviour_.versionReply.strReturn = L"9434";
  behaviour_.onVersionRequest = [&] {
    journal_.Add("version request");
    std::lock_guard<std::mutex> hold(lock);
    requested = true;
    asked.notify_all();
  };
  behaviour_.onIpcCreate = [&] {
    std::unique_lock<std::mutex> hold(lock);
    asked.wait_for(hold, std::chrono::seconds(10), [&] { return requested; });
  };
  auto app = MakeApp({}, [](COrvaneMgrApp&) { ADD_FAILURE() << "loop ran"; }, journal_, behaviour_);
  EXPECT_FALSE(app->InitInstance());
  EXPECT_TRUE(InOrder(journal_.Lines(),
                      {"version request", "ipc create", "Doc init", "box 该版本已经限制使用，请到官网下载最新版本。"}))
      << testing::PrintToString(journal_.Lines());
  EXPECT_FALSE(journal_.Has("tray create"));

  CLog::GetInstance()->Flush();
  Lines texts;
  for (const support::LogRecord& record : support::LogRecords(logFile)) texts.push_back(record.text);
  const Lines expected = {
      "INFO COrvaneMgrApp.cpp: MgrLogin Step 2",
      "INFO COrvaneMgrApp.cpp: MgrLogin Step 3",
      "INFO COrvaneMgrApp.cpp: MgrLogin Step 6",
      "INFO VersionCheck.cpp: retCheckVersion.iClientVersion = 0, result = 9434",
      "WARN COrvaneMgrApp.cpp: Check Version, Force Upgrade.",
  };
  EXPECT_TRUE(InOrder(texts, expected)) << testing::PrintToString(texts);
}

// The whole start on fakes: module, version check, tray in its starting state, log-in,
// main window as the current top dialog, the re-log-in target given to the module, the web
// hand-over; the tray's exit then stops the module, closes the dialogs, polls the modules
// for their full time (the share module is not loaded) and ends the process once.
TEST_F(AppTest, WholeStartAndExit) {
  bool wasTop = false;
  std::uint64_t exitStart = 0;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    wasTop = a.CurrentTopDialog() == a.MainWindow() && a.MainWindow() != nullptr;
    exitStart = clock_.TickCount64();
    EXPECT_EQ(a.ExitClient(), 1);
  }, journal_, behaviour_);
  EXPECT_FALSE(app->InitInstance());
  EXPECT_TRUE(wasTop);
  EXPECT_EQ(app->ClientType(), 4);
  EXPECT_EQ(app->WebExitIndex(), 0);
  EXPECT_TRUE(InOrder(journal_.Lines(),
                      {"ipc create", "Doc init", "tray create", "tray state 1", "tray show 1", "login create",
                       "login prepare web 0 source 0 restart 0 code 0", "login run", "main create",
                       "Doc notify " + std::to_string(modcode::kRegisterRelogin), "ipc webpull", "tray show 0",
                       "Doc stop", "dialogs close", "tray destroy", "ipc close", "end"}))
      << testing::PrintToString(journal_.Lines());
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(clock_.TickCount64() - exitStart, 3000u);
  EXPECT_TRUE(app->QuitComplete());
  // The running mutex went with the exit.
  plat::NamedMutex running;
  EXPECT_EQ(running.Create("$$$ORVANEMGR_RUNNING_FLAG", false), plat::ERROR_SUCCESS);
}

// The web hand-over's gate opens when the file-manager view is ready: once the hand-over is
// registered the view gets its timer 1500, on which it reports code 1141, and 1141 from the
// module opens the gate.
TEST_F(AppTest, WebGateOpensWhenTheViewIsReady) {
  behaviour_.docView = true;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    EXPECT_NE(a.Host().View(kSlotDoc), nullptr);
    EXPECT_TRUE(support::PumpUntil([&] { return journal_.Has("view timer 1500"); }, 30000));
    EXPECT_FALSE(journal_.Has("ipc webgate"));
    a.Host().CustomMessage(modcode::kWebPost, 0, 0);
    EXPECT_TRUE(journal_.Has("ipc webgate"));
    a.ExitClient();
  }, journal_, behaviour_);
  EXPECT_FALSE(app->InitInstance());
  EXPECT_TRUE(InOrder(journal_.Lines(), {"ipc webpull", "view timer 1500", "ipc webgate"}))
      << testing::PrintToString(journal_.Lines());
}

// The top-level windows the lock hides are every window of the process but the children and
// the windows the mouse passes through (a shadow goes with its owner).
TEST_F(AppTest, TopLevelWindowsLeaveShadowsOut) {
  auto app = MakeApp({}, [](COrvaneMgrApp&) {}, journal_, behaviour_);
  plat::ui::Window popup;
  plat::ui::Window shadow;
  ASSERT_TRUE(popup.CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"AppTestPopup", L"pop-up", plat::ui::WS_POPUP,
                             plat::ui::RECT{0, 0, 50, 50}, nullptr));
  ASSERT_TRUE(shadow.CreateEx(plat::ui::WS_EX_LAYERED | plat::ui::WS_EX_TRANSPARENT, L"AppTestShadow", L"",
                              plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 60, 60}, nullptr));
  const std::vector<plat::HWND> windows = app->TopLevelWindows();
  EXPECT_NE(std::find(windows.begin(), windows.end(), popup.GetSafeHwnd()), windows.end());
  EXPECT_EQ(std::find(windows.begin(), windows.end(), shadow.GetSafeHwnd()), windows.end());
  popup.DestroyWindow();
  shadow.DestroyWindow();
}

// The floating window's switch is stored by the file-manager module (code 1092), so that it
// holds after a restart.
TEST_F(AppTest, FloatingSwitchGoesToTheModule) {
  auto app = MakeApp({}, [](COrvaneMgrApp&) {}, journal_, behaviour_);
  ASSERT_TRUE(app->Host().InitDocModule());
  app->ShowSuspensionWnd(false);
  app->ShowSuspensionWnd(true);
  EXPECT_TRUE(InOrder(journal_.Lines(), {"Doc floating 0", "Doc floating 1"})) << testing::PrintToString(journal_.Lines());
  EXPECT_TRUE(app->IsSuspensionWndShown());
}

// A second start while a client runs hands its command to the running one (show its window
// normally) and ends without a log-in dialog or tray.
TEST_F(AppTest, SecondInstanceHandsOverAndEnds) {
  AppJournal secondJournal;
  FakeBehaviour secondBehaviour;
  bool secondResult = true;
  auto first = MakeApp({}, [&](COrvaneMgrApp& a) {
    auto second = MakeApp({}, [](COrvaneMgrApp&) { ADD_FAILURE() << "second loop ran"; }, secondJournal,
                          secondBehaviour);
    secondResult = second->InitInstance();
    a.ExitClient();
  }, journal_, behaviour_);
  first->InitInstance();
  EXPECT_FALSE(secondResult);
  EXPECT_TRUE(secondJournal.Has("ipc notify 2 1"));
  EXPECT_FALSE(secondJournal.Has("ipc create"));
  EXPECT_FALSE(secondJournal.Has("login create"));
  EXPECT_FALSE(secondJournal.Has("tray create"));
  EXPECT_TRUE(secondJournal.Has("end"));
  EXPECT_FALSE(journal_.Has("ipc notify 2 1"));
}

// Each start-up failure ends the start with exit index 9 and the process once; a missing
// file-manager module says so in a message box first.
TEST_F(AppTest, StartFailures) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool noModule;
    std::string shows;
    std::string never;
  };
  const std::vector<Case> cases = {
      {"no ipc window", [&] { behaviour_.ipcCreates = false; }, false, "ipc create", "Doc init"},
      {"no module", [] {}, true,
       "box 没有找到文件管理模块，程序无法启动。请重新安装Tessaly管家。", "tray create"},
      {"refused version", [&] { behaviour_.versionReply.strReturn = L"9434"; }, false,
       "box 该版本已经限制使用，请到官网下载最新版本。", "tray create"},
      {"no tray", [&] { behaviour_.trayCreates = false; }, false, "tray create", "login create"},
      {"log-in closed", [&] { behaviour_.loginResult = 2; }, false, "login run", "main create"},
      {"no private runtime folder", [&] { ::chmod(home_.File("runtime").c_str(), 0777); }, false,
       "box Tessaly管家无法启动：无法建立只供您使用的运行文件夹，请检查 /tmp 的权限。",
       "ipc create"},
  };
  for (const Case& c : cases) {
    AppJournal journal;
    FakeBehaviour saved = behaviour_;
    c.prepare();
    const int endedBefore = ended_;
    auto app = MakeApp({}, [](COrvaneMgrApp&) { ADD_FAILURE() << "loop ran"; }, journal, behaviour_,
                       c.noModule ? ProgramWithoutModule() : std::string());
    EXPECT_FALSE(app->InitInstance()) << c.name;
    EXPECT_EQ(app->WebExitIndex(), 9) << c.name;
    EXPECT_TRUE(journal.Has(c.shows)) << c.name << testing::PrintToString(journal.Lines());
    EXPECT_FALSE(journal.Has(c.never)) << c.name;
    EXPECT_EQ(ended_, endedBefore + 1) << c.name;
    behaviour_ = saved;
    ::chmod(home_.File("runtime").c_str(), 0700);
  }
}

// A socket file at path, bound and let go as a killed server leaves it.
void LeaveSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// What clients ended by a signal left in the runtime folder (the channel's socket and its
// lock, the uninstall watcher's event, the backup folders' mutex), which no process holds,
// is gone once a start is under way.
TEST_F(AppTest, StartRemovesWhatKilledClientsLeft) {
  const std::string runtime = home_.File("runtime");
  std::filesystem::create_directories(runtime);
  const std::vector<std::string> left = {runtime + "/WND_MSG_MGRUI.sock.lock", runtime + "/%24%24ORVANE_MGR_MUTEX_UN_SETUP.event",
                                         runtime + "/mgr-backup-folders-13800138000.mutex",
                                         runtime + "/mgr-backup-folders-13800138000.mutex-open"};
  for (const std::string& file : left) support::WriteFile(file, "");
  const std::string page = runtime + "/page-3F2A.html";  // a service page handed over a minute ago
  support::WriteFile(page, "token");
  const timespec minuteAgo[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, page.c_str(), minuteAgo, 0), 0);
  LeaveSocket(runtime + "/WND_MSG_MGRUI.sock");
  behaviour_.ipcCreates = false;  // ends the start right after the running mutex
  auto app = MakeApp({}, [](COrvaneMgrApp&) { ADD_FAILURE() << "loop ran"; }, journal_, behaviour_);
  EXPECT_FALSE(app->InitInstance());
  for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_FALSE(std::filesystem::exists(runtime + "/WND_MSG_MGRUI.sock"));
  EXPECT_FALSE(std::filesystem::exists(page));
}

// A service page handed to the browser (it holds the token) goes with the quit instead of
// outliving the client.
TEST_F(AppTest, QuitRemovesTheHandedOverPages) {
  support::RecordingBrowser browser;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    EXPECT_EQ(plat::OpenInBrowser("https://cloud.test/web/portal?token=Tk5ecret"), plat::ERROR_SUCCESS);
    EXPECT_TRUE(browser.AwaitCalls(1));
    EXPECT_EQ(a.ExitClient(), 1);
  }, journal_, behaviour_);
  EXPECT_FALSE(app->InitInstance());
  const std::vector<support::OpenerCall> calls = browser.Calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].pageKind.rfind("regular file", 0), 0u) << "no page was handed over";
  EXPECT_FALSE(std::filesystem::exists(calls[0].argv[0])) << calls[0].argv[0];
}

// A restart's start waits for the old process to go and hands the code to the log-in
// dialog; a web start decides over the named hand-over channel, logs in in web mode and
// reports its outcome at the end; a refused kind ends before the running mutex is taken.
TEST_F(AppTest, StartKindsPrepareTheLogin) {
  int looks = 0;
  find_ = [&](const std::string&) { return ++looks < 3 ? 1 : 0; };
  auto relogin = MakeApp({L"/RELOGIN=7"}, [](COrvaneMgrApp& a) { a.ExitClient(); }, journal_, behaviour_);
  relogin->InitInstance();
  EXPECT_EQ(relogin->ClientType(), 3);
  EXPECT_EQ(finds_, (std::vector<std::string>{"orvanemgr", "orvanemgr", "orvanemgr"}));
  EXPECT_TRUE(journal_.Has("login prepare web 0 source 0 restart 1 code 7"));

  AppJournal web;
  auto webStart = MakeApp({L"/WEBPLUGCALL", L"WEB_CHANNEL"}, [](COrvaneMgrApp& a) { a.ExitClient(); }, web, behaviour_);
  webStart->InitInstance();
  EXPECT_TRUE(InOrder(web.Lines(), {"ipc webstart WEB_CHANNEL", "login prepare web 1 source 3 restart 0 code 0",
                                    "ipc webcode 0"}))
      << testing::PrintToString(web.Lines());

  // A web start whose link cannot be served runs on without web hand-over and reports 20001.
  AppJournal noLink;
  behaviour_.webPullStarts = false;
  auto unserved = MakeApp({L"/WEBPLUGCALL", L"WEB_CHANNEL"}, [](COrvaneMgrApp& a) { a.ExitClient(); }, noLink, behaviour_);
  unserved->InitInstance();
  EXPECT_TRUE(InOrder(noLink.Lines(), {"ipc webpull", "ipc webcode 6"})) << testing::PrintToString(noLink.Lines());
  behaviour_.webPullStarts = true;

  AppJournal refused;
  auto bad = MakeApp({L"x&c=1&p=2"}, [](COrvaneMgrApp&) { ADD_FAILURE(); }, refused, behaviour_);
  EXPECT_FALSE(bad->InitInstance());
  EXPECT_EQ(bad->ClientType(), 1);
  EXPECT_FALSE(refused.Has("ipc create"));
  EXPECT_TRUE(refused.Has("end"));
}

// Exit while locked asks the lock's question and stays when refused; a forced quit (second
// start, uninstaller, password change) skips the question.
TEST_F(AppTest, ExitWhileLocked) {
  behaviour_.locked = true;
  int refused = -1;
  int forced = -1;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    refused = a.ExitClient();
    a.SetForcedQuit();
    forced = a.ExitClient();
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(forced, 1);
  const Lines lines = journal_.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "lock ask"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Doc stop"), 1);
}

// Signalling the uninstaller's event makes the running client exit without the lock's
// question.
TEST_F(AppTest, UninstallEventEndsTheClient) {
  behaviour_.locked = true;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    plat::NamedEvent event;
    // The watcher opened the event at the log-in; Set until the exit began.
    ASSERT_TRUE(support::PumpUntil([&] { return event.Open(UninstallEventName()) == 0; }, 10000));
    event.Set();
    EXPECT_TRUE(support::PumpUntil([&] { return a.Exiting(); }, 10000));
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_TRUE(app->Exiting());
  EXPECT_FALSE(journal_.Has("lock ask"));
  EXPECT_TRUE(journal_.Has("Doc stop"));
}

// A restart starts the own program with its switch as one argument of its own (the code
// only for a re-log-in) and exits; without a program path it starts nothing and still exits.
TEST_F(AppTest, RestartArguments) {
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    a.Restart(7);
  }, journal_, behaviour_);
  app->InitInstance();
  ASSERT_EQ(spawned_.size(), 1u);
  EXPECT_EQ(spawned_[0], (std::vector<std::string>{program_.File("Orvanemgr"), "/RELOGIN=7"}));
  EXPECT_TRUE(app->QuitComplete());

  auto again = MakeApp({}, [&](COrvaneMgrApp& a) { a.Restart(0); }, journal_, behaviour_);
  again->InitInstance();
  ASSERT_EQ(spawned_.size(), 2u);
  EXPECT_EQ(spawned_[1], (std::vector<std::string>{program_.File("Orvanemgr"), "/RESTART"}));
}

// The tray state: a state equal to the stored one changes nothing; 65538 asks the tray to
// show its stored state again and keeps the stored one; the tray's mouse brings a hidden main window back and a right click asks
// for the menu at the point.
TEST_F(AppTest, TrayStateAndMouse) {
  Lines afterStates;
  bool shownAgain = false;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    a.SetTrayState(5);
    a.SetTrayState(5);
    a.SetTrayState(65538);
    EXPECT_EQ(a.TrayState(), 5);
    afterStates = journal_.Lines();
    plat::ui::ShowWindow(a.MainWindow(), plat::ui::SW_HIDE);
    a.OnTrayMouse(plat::WM_LBUTTONDBLCLK, 0, 0);
    shownAgain = plat::ui::IsWindowVisible(a.MainWindow()) != 0;
    a.OnTrayMouse(plat::WM_RBUTTONDOWN, 30, 40);
    a.ExitClient();
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_EQ(std::count(afterStates.begin(), afterStates.end(), "tray state 5"), 1);
  EXPECT_EQ(std::count(afterStates.begin(), afterStates.end(), "tray state 65538"), 1);
  EXPECT_TRUE(shownAgain);
  EXPECT_TRUE(journal_.Has("tray menu 30,40"));
}

// The log-in window's close hides the tray icon and arms the exit watch: an exit that then
// hangs is ended once the watch's time has passed.
TEST_F(AppTest, ClosedLogInEndsTheProcessLater) {
  bool trayHidden = false;
  bool endedByWatch = false;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    a.EndProcessLater();
    trayHidden = journal_.Lines().back() == "tray show 0";
    // The watch starts waiting on its own thread: the clock moves on until it ends the process.
    endedByWatch = support::PumpUntil([&] {
      clock_.Advance(1000);
      return ended_ == 1;
    }, 5000);
    a.ExitClient();
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_TRUE(trayHidden);
  EXPECT_TRUE(endedByWatch);
}

}  // namespace

namespace {

// The automatic re-log-in: an open log-in window is asked to log in again without a modal
// run; a dialog without a window is made anew, switched to automatic log-in and run, and a
// closed run ends the client.
TEST_F(AppTest, ReLoginAuto) {
  behaviour_.loginResult = 1;
  bool endedAfterClose = false;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    behaviour_.loginResult = 2;
    a.ReLoginAuto();
    endedAfterClose = a.Exiting();
  }, journal_, behaviour_);
  app->InitInstance();
  const Lines lines = journal_.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "login create"), 2);
  EXPECT_TRUE(InOrder(lines, {"main create", "login create", "login auto", "login run", "Doc stop"}))
      << testing::PrintToString(lines);
  EXPECT_TRUE(endedAfterClose);
}

// A re-log-in for a reason (a token no longer valid): the window says why before its run;
// signed in again, the main window takes the module's re-log-in results again and the
// client goes on; another account signed in restarts the client as an account switch.
TEST_F(AppTest, ReLoginForAReason) {
  const std::string registered = "Doc notify " + std::to_string(modcode::kRegisterRelogin);
  struct Case {
    const wchar_t* account;
    std::vector<std::string> after;  // the journal's lines after the explanation
    std::size_t restarts;
  } const cases[] = {{L"13800000000", {"login run", registered}, 0},
                     {L"13900000000", {"login run", "Doc stop"}, 1}};
  for (const Case& c : cases) {
    const std::size_t before = journal_.Lines().size();
    bool exiting = true;
    spawned_.clear();
    auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
      behaviour_.loginAccount = c.account;
      a.ReLoginAuto(-10005);
      exiting = a.Exiting();
      if (!exiting) a.ExitClient();
    }, journal_, behaviour_);
    app->InitInstance();
    behaviour_.loginAccount = L"13800000000";
    const Lines all = journal_.Lines();
    const Lines lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const auto explained = std::find(lines.begin(), lines.end(), "login explain -10005");
    ASSERT_NE(explained, lines.end()) << testing::PrintToString(lines);
    EXPECT_TRUE(InOrder(lines, {"main create", "login create", "login auto", "login explain -10005"}));
    EXPECT_TRUE(InOrder(Lines(explained, lines.end()), c.after)) << testing::PrintToString(lines);
    EXPECT_EQ(std::count(explained, lines.end(), registered), c.restarts == 0 ? 1 : 0);
    EXPECT_EQ(exiting, c.restarts != 0);
    EXPECT_EQ(spawned_.size(), c.restarts);
  }
}

// The window state the floating window asks for: the main window (kind 2) with its
// visibility while logged in; kind 3 and visible while locked.
TEST_F(AppTest, CurrentWindowState) {
  int shownKind = -1, hiddenKind = -1, lockedKind = -1;
  bool shown = false, hidden = true, lockedVisible = false;
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    plat::DWORD style = 0;
    shownKind = a.GetCurrentWindowState(&style, &shown);
    plat::ui::ShowWindow(a.MainWindow(), plat::ui::SW_HIDE);
    hiddenKind = a.GetCurrentWindowState(&style, &hidden);
    behaviour_.locked = true;
    lockedKind = a.GetCurrentWindowState(&style, &lockedVisible);
    behaviour_.locked = false;
    a.ShowCurrentWindow(plat::ui::SW_SHOW, 3);
    a.ExitClient();
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_EQ(shownKind, 2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(hiddenKind, 2);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(lockedKind, 3);
  EXPECT_TRUE(lockedVisible);
  EXPECT_TRUE(InOrder(journal_.Lines(), {"main page 0", "Doc notify 2822"}));
}

// The modules' requests for a page (1128 the file manager, 1146 the shares) switch the main
// window to that page, not to the function panel.
TEST_F(AppTest, ModulePagesAreTheMainWindowsPages) {
  auto app = MakeApp({}, [&](COrvaneMgrApp& a) {
    a.ShowPage(IHostShell::Page::Share);
    a.ShowPage(IHostShell::Page::Doc);
    a.ExitClient();
  }, journal_, behaviour_);
  app->InitInstance();
  EXPECT_TRUE(InOrder(journal_.Lines(), {"main page 1", "main page 0"})) << testing::PrintToString(journal_.Lines());
}

// The modules' icon codes are answered with the icon cache's pictures: kinds 1 and 3 (a
// share link to a file) ask for a file's icon (its extension's), kind 2 does not; a named
// picture of the cache's table comes back, one outside it is null.
TEST_F(AppTest, IconCodesAnswerWithTheIconCache) {
  support::WriteFile(program_.File("icons.ini"), "[PIC_CONFIG]\n.pdf=pdf.png\nfolder=folder.png\nunknown=unknown.png\n");
  CFileIconCache& cache = CFileIconCache::GetInstance();
  cache.LoadFrom(plat::FromUtf8(program_.Path()));
  auto app = MakeApp({}, [](COrvaneMgrApp&) {}, journal_, behaviour_);
  const std::wstring folder = L"00019700101000000001";
  plat::ui::Image* smallFile = cache.GetSmallIcon(folder, true, L"a.pdf");
  plat::ui::Image* largeFile = cache.GetLargeIcon(folder, true, L"a.pdf");
  ASSERT_NE(smallFile, cache.GetSmallIcon(folder, false, L"a.pdf"));
  ASSERT_NE(largeFile, cache.GetLargeIcon(folder, false, L"a.pdf"));
  const struct {
    int code;
    int kind;
    plat::ui::Image* expected;
  } cases[] = {
      {modcode::kSmallIcon, 1, smallFile},
      {modcode::kSmallIcon, 2, cache.GetSmallIcon(folder, false, L"a.pdf")},
      {modcode::kLargeIcon, 1, largeFile},
      {modcode::kLargeIcon, 2, cache.GetLargeIcon(folder, false, L"a.pdf")},
      {modcode::kLargeIcon, 3, largeFile},
  };
  for (const auto& c : cases) {
    CatalogueItem item{folder.c_str(), c.kind, L"a.pdf"};
    plat::ui::Image* image = nullptr;
    app->Host().CustomMessage(c.code, reinterpret_cast<plat::WPARAM>(&item), reinterpret_cast<plat::LPARAM>(&image));
    EXPECT_EQ(image, c.expected) << c.code << " kind " << c.kind;
  }
  plat::ui::Image* named = nullptr;
  app->Host().CustomMessage(modcode::kNamedImage, reinterpret_cast<plat::WPARAM>(L"ShareReprotIcon"),
                            reinterpret_cast<plat::LPARAM>(&named));
  EXPECT_NE(named, nullptr);
  EXPECT_EQ(named, cache.GetNamedImage(L"ShareReprotIcon"));
  plat::ui::Image* unknown = named;
  app->Host().CustomMessage(modcode::kNamedImage, reinterpret_cast<plat::WPARAM>(L"NoSuchPicture"),
                            reinterpret_cast<plat::LPARAM>(&unknown));
  EXPECT_EQ(unknown, nullptr);
}

}  // namespace
