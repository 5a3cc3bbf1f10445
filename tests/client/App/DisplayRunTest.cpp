// The program Orvanemgr with its file-manager module on a real X display (Xvfb, no window
// manager) against the emulator: log-in typed with xdotool and signed in by the module, the
// main window, a second start that hands over and ends, the quit from the tray menu, and a
// web log-in handed to the running client over its local channel.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IpcWindow/IpcFrame.h"
#include "IpcWindow/NotifyMgrToDeal.h"
#include "plat/Folders.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "support/Emulator.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {
constexpr int kLoginWidth = 656;  // the log-in window's width
}  // namespace

namespace {

constexpr plat::DWORD kProcessWaitMs = 30000;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Ends a process of ours: SIGTERM, a bounded wait, then SIGKILL.
void StopProcess(pid_t pid) {
  if (pid <= 0 || plat::WaitProcess(pid, 0, nullptr) == plat::WAIT_OBJECT_0) return;
  ::kill(pid, SIGTERM);
  if (plat::WaitProcess(pid, 5000, nullptr) == plat::WAIT_OBJECT_0) return;
  ::kill(pid, SIGKILL);
  plat::WaitProcess(pid, 5000, nullptr);
}

// An Xvfb server on a display number it picks (-displayfd), stopped with the object.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    plat::Spawn({{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                 {},
                 {}},
                &pid_);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() { StopProcess(pid_); }
  bool Up() const { return pid_ > 0 && !display_.empty(); }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class DisplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    xvfb_ = std::make_unique<Xvfb>();
    if (!xvfb_->Up()) GTEST_SKIP() << "Xvfb did not start";
    support::Emulator::Options options;
    options.clientHome = home_.Path();
    emulator_ = std::make_unique<support::Emulator>(options);
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    MakeProgramFolder();
  }

  void TearDown() override {
    for (pid_t pid : started_) StopProcess(pid);
  }

  // The program, its file-manager module and the data it reads, in a folder of its own.
  void MakeProgramFolder() {
    const std::string bin = plat::ProgramDir();
    for (const char* entry :
         {"Cert", "MsgBox", "UISkin", "DocSkin", "images", "icons.ini", "sdkconfig.ini", "ChineseWord.dat"})
      fs::create_symlink(plat::JoinPath(bin, entry), program_.File(entry));
    fs::copy_file(plat::JoinPath(bin, "Orvanemgr"), program_.File("Orvanemgr"));
    fs::copy_file(plat::JoinPath(bin, "libOrvaneMgrDoc.so"), program_.File("libOrvaneMgrDoc.so"));
  }

  pid_t StartClient() {
    pid_t pid = -1;
    plat::Spawn({{program_.File("Orvanemgr")},
                 {"DISPLAY=" + xvfb_->Display(), "QT_QPA_PLATFORM=xcb", "ORVANEMGR_HOME=" + home_.Path()},
                 program_.Path()},
                &pid);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }

  std::string XdoTool(std::vector<std::string> args) {
    args.insert(args.begin(), {"env", "DISPLAY=" + xvfb_->Display(), "xdotool"});
    const std::string log = scratch_.File("xdotool.log");
    ::unlink(log.c_str());
    if (!support::RunTool(args, log)) return {};
    return support::ReadFile(log);
  }

  // The geometry of a visible window of that title and width: X, Y, WIDTH, HEIGHT; empty
  // when there is none.
  std::map<std::string, int> FindWindow(const std::string& title, int width) {
    std::stringstream ids(XdoTool({"search", "--onlyvisible", "--name", "^" + title + "$"}));
    for (std::string id; std::getline(ids, id);) {
      std::map<std::string, int> g;
      std::stringstream lines(XdoTool({"getwindowgeometry", "--shell", id}));
      for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
      }
      if (g["WIDTH"] == width) return g;
    }
    return {};
  }

  // FindWindow once the window is mapped, at most 30 s.
  std::map<std::string, int> WaitForWindow(const std::string& title, int width) {
    for (int i = 0; i < 300; ++i) {
      auto g = FindWindow(title, width);
      if (!g.empty()) return g;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // True once no visible window of that title and width is left (at most 30 s).
  bool WaitUntilGone(const std::string& title, int width) {
    for (int i = 0; i < 300; ++i) {
      if (FindWindow(title, width).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::set<std::string> VisibleWindows() {
    std::set<std::string> ids;
    std::stringstream lines(XdoTool({"search", "--onlyvisible", "--name", ""}));
    for (std::string id; std::getline(lines, id);) ids.insert(id);
    return ids;
  }

  // The geometry of a visible window that was not in before, once one is mapped (at most
  // 30 s); empty when none came.
  std::map<std::string, int> WaitForNewWindow(const std::set<std::string>& before) {
    for (int i = 0; i < 300; ++i) {
      for (const std::string& id : VisibleWindows()) {
        if (before.count(id) != 0) continue;
        std::map<std::string, int> g;
        std::stringstream lines(XdoTool({"getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(lines, line);) {
          const auto eq = line.find('=');
          if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
        if (g["WIDTH"] > 1 && g["HEIGHT"] > 1) return g;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // The rows of account.db (the columns of select, one row a line), read with the sqlite3
  // program once there is one (at most 30 s).
  std::string AccountRows(const std::string& select = "ACCOUNT") {
    const std::string out = scratch_.File("rows.txt");
    const std::string query = "SELECT " + select + " FROM T_ACCOUNT;";
    for (int i = 0; i < 300; ++i) {
      if (support::RunTool({"sqlite3", home_.File("data/account.db"), query}, out)) {
        const std::string rows = support::ReadFile(out);
        if (!rows.empty()) return rows;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Makes token the account's service token, as a sign-in elsewhere would.
  bool SetServiceToken(const std::string& account, const std::string& token) {
    return emulator_->SetToken(account, token);
  }

  // True once a request to the emulator carried that Authorization value (at most 30 s).
  bool WaitForAuthorization(const std::string& value) {
    for (int i = 0; i < 300; ++i) {
      for (const support::JournalEntry& entry : emulator_->Journal())
        if (entry.Header("Authorization") == value) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // True once a request to the emulator carried every one of the texts in its body (at
  // most 30 s).
  bool WaitForRequestWith(const std::vector<std::string>& texts) {
    for (int i = 0; i < 300; ++i) {
      for (const support::JournalEntry& entry : emulator_->Journal()) {
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const std::string& t) { return entry.body.find(t) != std::string::npos; }))
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void ClickAt(int x, int y) { XdoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}); }
  void DoubleClickAt(int x, int y) {
    XdoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "80", "1"});
  }

  // The number of requests whose body carries every one of the texts.
  std::size_t RequestsWith(const std::vector<std::string>& texts) {
    std::size_t count = 0;
    for (const support::JournalEntry& entry : emulator_->Journal()) {
      count += std::all_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return entry.body.find(t) != std::string::npos; });
    }
    return count;
  }

  void Screenshot(const std::string& name) {
    support::RunTool({"env", "DISPLAY=" + xvfb_->Display(), plat::JoinPath(plat::ProgramDir(), "screengrab"),
                      plat::JoinPath(plat::ui::ScreenshotDir(), name)},
                     scratch_.File("grab.log"));
  }

  // Starts the client and logs in with the demo account; the main window's geometry, empty
  // when it did not come.
  std::map<std::string, int> StartAndLogIn(const std::string& screenshot) {
    if (StartClient() <= 0) return {};
    auto login = WaitForWindow("Tessaly管家", kLoginWidth);
    if (login.size() < 4) return {};
    ClickAt(login["X"] + 450, login["Y"] + 107);  // the account edit
    XdoTool({"type", "--delay", "20", emulator_->DemoAccount()});
    ClickAt(login["X"] + 450, login["Y"] + 153);  // the password edit
    XdoTool({"type", "--delay", "20", emulator_->DemoPassword()});
    Screenshot(screenshot);
    XdoTool({"key", "Return"});
    return WaitForWindow("Tessaly管家", 900);
  }

  support::TempHome home_;
  support::TempDir program_;
  support::TempDir scratch_;
  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<support::Emulator> emulator_;
  std::vector<pid_t> started_;
};

// The demo account typed into the log-in form signs in and the main window comes; a second
// start while it runs hands over, showing the first one's hidden main window, and ends;
// "退出" of the tray menu, opened from the main window's menu button, ends the client.
TEST_F(DisplayRunTest, LogInSecondStartAndQuit) {
  auto main = StartAndLogIn("app-login.png");
  Screenshot("app-main.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  const pid_t client = started_.front();
  EXPECT_TRUE(FindWindow("Tessaly管家", kLoginWidth).empty()) << "the log-in form stayed";

  // The close button only hides the main window; the second start's hand-over shows it.
  ClickAt(main["X"] + 876, main["Y"] + 18);
  ASSERT_TRUE(WaitUntilGone("Tessaly管家", 900)) << "the main window stayed";
  const pid_t second = StartClient();
  ASSERT_GT(second, 0);
  int secondExit = -1;
  EXPECT_EQ(plat::WaitProcess(second, kProcessWaitMs, &secondExit), plat::WAIT_OBJECT_0);
  EXPECT_EQ(secondExit, 0);
  EXPECT_TRUE(plat::IsProcessAlive(client));
  main = WaitForWindow("Tessaly管家", 900);
  ASSERT_FALSE(main.empty()) << "the hand-over did not show the main window";

  // The module's sign-in wrote the account's row.
  EXPECT_EQ(AccountRows(), emulator_->DemoAccount() + "\n");

  // The main window's menu button opens the tray menu; its last row is "退出".
  const std::set<std::string> before = VisibleWindows();
  ClickAt(main["X"] + 757, main["Y"] + 18);
  auto menu = WaitForNewWindow(before);
  Screenshot("app-menu.png");
  ASSERT_FALSE(menu.empty()) << "no menu";
  ClickAt(menu["X"] + menu["WIDTH"] / 2, menu["Y"] + menu["HEIGHT"] - 16);
  int clientExit = -1;
  EXPECT_EQ(plat::WaitProcess(client, kProcessWaitMs, &clientExit), plat::WAIT_OBJECT_0);
  EXPECT_EQ(clientExit, 0);
}

// After the sign-in the main window shows the module's file-manager page, whose file view
// asks the service for the root folder's listing. A double click enters a folder, Backspace
// comes back, and the new-folder button makes a folder whose name the user types in place.
TEST_F(DisplayRunTest, FileManagerPageBrowsesAndMakesAFolder) {
  auto main = StartAndLogIn("app-filemanager-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  EXPECT_TRUE(WaitForRequestWith({"getDisk", "00019700101000000001"})) << "the root folder was not asked for";
  // The listing's answer is drawn on the next paint.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager.png");

  // The third tile of the first row is the seeded folder "Music"; the double click is tried
  // again while a busy machine has not drawn the listing yet.
  const std::size_t listings = RequestsWith({"getDisk"});
  bool entered = false;
  for (int attempt = 0; attempt < 5 && !entered; ++attempt) {
    DoubleClickAt(main["X"] + 605, main["Y"] + 235);
    for (int i = 0; i < 50 && !entered; ++i) {
      entered = RequestsWith({"getDisk"}) > listings;
      if (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_TRUE(entered) << "the folder was not asked for";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-folder.png");

  XdoTool({"key", "BackSpace"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-back.png");

  // "新建文件夹" on the tool bar makes the folder under its default name; once the service
  // has it, the rename box takes the typed name.
  ClickAt(main["X"] + 142, main["Y"] + 140);
  EXPECT_TRUE(WaitForRequestWith({"新建文件夹"})) << "no folder was made";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  XdoTool({"key", "ctrl+a"});
  XdoTool({"type", "--delay", "20", "Reports"});
  Screenshot("app-filemanager-newfolder.png");
  XdoTool({"key", "Return"});
  EXPECT_TRUE(WaitForRequestWith({"Reports"})) << "the typed name never reached the service";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-renamed.png");
}

TEST_F(DisplayRunTest, LockButtonHidesTheClientUntilCancelled) {
  auto main = StartAndLogIn("app-lock-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";

  // "功能大全", then its lock button.
  ClickAt(main["X"] + 392, main["Y"] + 63);
  Screenshot("app-functions.png");
  ClickAt(main["X"] + 300, main["Y"] + 242);
  auto lock = WaitForWindow("界面锁", 360);
  Screenshot("app-lock.png");
  ASSERT_FALSE(lock.empty()) << "no set-password window";
  EXPECT_TRUE(WaitUntilGone("Tessaly管家", 900)) << "the main window stayed while locked";

  ClickAt(lock["X"] + 294, lock["Y"] + 195);
  EXPECT_TRUE(WaitUntilGone("界面锁", 360)) << "the set-password window stayed";
  EXPECT_FALSE(WaitForWindow("Tessaly管家", 900).empty()) << "the main window did not come back";
}

// A web log-in handed to the running client over its local channel (command 99) while the
// log-in form is up signs in with the held token and sends no sign-in request: the main
// window comes, the account row carries the handed-over gate id and the service's requests
// carry the handed-over token.
TEST_F(DisplayRunTest, WebLogInHandedOverSignsIn) {
  const std::string account = emulator_->DemoAccount();
  const std::string token = "web-handed-token";
  ASSERT_TRUE(SetServiceToken(account, token));
  ASSERT_GT(StartClient(), 0);
  ASSERT_FALSE(WaitForWindow("Tessaly管家", kLoginWidth).empty()) << "no log-in form";

  const std::wstring xml = L"<xml><login><account>" + plat::FromUtf8(account) + L"</account><token>" +
                           plat::FromUtf8(token) +
                           L"</token><userid>web-user</userid><gateid>web-gate</gateid></login></xml>";
  ASSERT_TRUE(NotifyMgrToDeal(ipc::kLoginText, 0, ipc::LoginTextData(xml)));
  auto main = WaitForWindow("Tessaly管家", 900);
  Screenshot("app-web-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  EXPECT_TRUE(FindWindow("Tessaly管家", kLoginWidth).empty()) << "the log-in form stayed";
  EXPECT_EQ(AccountRows("ACCOUNT || ' ' || PASS_ID"), account + " web-gate\n");
  for (const support::JournalEntry& entry : emulator_->Journal())
    EXPECT_EQ(entry.path.find("thirdlogin"), std::string::npos) << "a sign-in request was sent: " << entry.path;
  EXPECT_TRUE(WaitForAuthorization("Basic " + Base64("pc:" + account + ":" + token)))
      << "no service request carried the handed-over token";
}

}  // namespace
