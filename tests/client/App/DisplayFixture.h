// The fixture of the program's tests on a real X display: an Xvfb server, the emulator, the
// program folder with the client and its file-manager module, xdotool and screenshots.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plat/Folders.h"
#include "plat/Process.h"
#include "plat/ui/Screenshot.h"
#include "support/Emulator.h"
#include "support/ServerProcess.h"
#include "support/SessionBus.h"
#include "support/TempHome.h"
#include "support/WaitScale.h"

namespace display_test {

namespace fs = std::filesystem;

// The widths by which the log-in and main windows are told apart (both are titled
// "Tessaly管家").
inline constexpr int kLoginWidth = 656;
inline constexpr int kMainWidth = 900;

inline constexpr plat::DWORD kProcessWaitMs = 30000;

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Ends a process of ours: SIGTERM, a bounded wait, then SIGKILL.
inline void StopProcess(pid_t pid) {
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

// The program in a folder of its own on an Xvfb display, against the emulator with a fresh
// home; xdotool drives it, screenshots go to the build's screens folder.
class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    xvfb_ = std::make_unique<Xvfb>();
    if (!xvfb_->Up()) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(bus_.Up()) << "the session bus did not come up";
    support::Emulator::Options options;
    options.clientHome = home_.Path();
    options.rememberDemo = rememberDemo_;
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
    return support::ToolOutput(args, scratch_.File("xdotool.log")).value_or(std::string());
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

  // True once done holds, looked at every 100 ms for at most 30 s (longer in sanitizer
  // trees: support::Scaled). The waits below all take this bound.
  static bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + support::Scaled(std::chrono::seconds(30));
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  // FindWindow once the window is mapped.
  std::map<std::string, int> WaitForWindow(const std::string& title, int width) {
    std::map<std::string, int> g;
    Eventually([&] { return !(g = FindWindow(title, width)).empty(); });
    return g;
  }

  // True once no visible window of that title and width is left.
  bool WaitUntilGone(const std::string& title, int width) {
    return Eventually([&] { return FindWindow(title, width).empty(); });
  }

  std::set<std::string> VisibleWindows() {
    std::set<std::string> ids;
    std::stringstream lines(XdoTool({"search", "--onlyvisible", "--name", ""}));
    for (std::string id; std::getline(lines, id);) ids.insert(id);
    return ids;
  }

  // The geometry of a visible window that was not in before, once one is mapped; empty when
  // none came.
  std::map<std::string, int> WaitForNewWindow(const std::set<std::string>& before) {
    std::map<std::string, int> g;
    Eventually([&] {
      for (const std::string& id : VisibleWindows()) {
        if (before.count(id) != 0) continue;
        g.clear();
        std::stringstream lines(XdoTool({"getwindowgeometry", "--shell", id}));
        for (std::string line; std::getline(lines, line);) {
          const auto eq = line.find('=');
          if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
        if (g["WIDTH"] > 1 && g["HEIGHT"] > 1) return true;
      }
      g.clear();
      return false;
    });
    return g;
  }

  // The rows of account.db (the columns of select, one row a line), read with the sqlite3
  // program once there is one.
  std::string AccountRows(const std::string& select = "ACCOUNT") {
    const std::string out = scratch_.File("rows.txt");
    const std::string query = "SELECT " + select + " FROM T_ACCOUNT;";
    std::string rows;
    Eventually([&] {
      rows = support::ToolOutput({"sqlite3", "-cmd", ".timeout 10000", home_.File("data/account.db"), query}, out)
                 .value_or(std::string());
      return !rows.empty();
    });
    return rows;
  }

  // Makes token the account's service token, as a sign-in elsewhere would.
  bool SetServiceToken(const std::string& account, const std::string& token) {
    return emulator_->SetToken(account, token);
  }

  // True once a request to the emulator carried that Authorization value.
  bool WaitForAuthorization(const std::string& value) {
    return Eventually([&] {
      for (const support::JournalEntry& entry : emulator_->Journal())
        if (entry.Header("Authorization") == value) return true;
      return false;
    });
  }

  // True once a request to the emulator carried every one of the texts in its body.
  bool WaitForRequestWith(const std::vector<std::string>& texts) {
    return Eventually([&] { return RequestsWith(texts) > 0; });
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

  // Starts the client and logs in with the demo account (typed, or the offered one when it is
  // remembered): the password typed and Enter. The main window's geometry, empty when it did
  // not come.
  std::map<std::string, int> StartAndLogIn(const std::string& screenshot) {
    if (StartClient() <= 0) return {};
    auto login = WaitForWindow("Tessaly管家", kLoginWidth);
    if (login.size() < 4) return {};
    if (!rememberDemo_) {
      ClickAt(login["X"] + 450, login["Y"] + 107);  // the account edit
      XdoTool({"type", "--delay", "20", emulator_->DemoAccount()});
    }
    ClickAt(login["X"] + 450, login["Y"] + 153);  // the password edit
    XdoTool({"type", "--delay", "20", emulator_->DemoPassword()});
    Screenshot(screenshot);
    XdoTool({"key", "Return"});
    return WaitForWindow("Tessaly管家", kMainWidth);
  }

  bool rememberDemo_ = false;  // set before SetUp: the log-in window offers the demo account
  support::TempHome home_;
  support::TempDir program_;
  support::TempDir scratch_;
  support::SessionBus bus_;  // the session's, for the client and the tools
  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<support::Emulator> emulator_;
  std::vector<pid_t> started_;
};

}  // namespace display_test
