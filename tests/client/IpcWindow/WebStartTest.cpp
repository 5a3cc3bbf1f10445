#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeIpcHost.h"
#include "IpcWindow/CIpcWindow.h"
#include "IpcWindow/CWebStart.h"
#include "IpcWindow/CWebStartLink.h"
#include "IpcWindow/WebPlugWire.h"
#include "Log/Log.h"
#include "Untils/UserRegistry.h"
#include "plat/Folders.h"
#include "plat/NamedMutex.h"
#include "plat/msg/MessageLoop.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace web_start {

// A loopback port held without listening, published as the client's: connections there
// are refused, and no other server can take it meanwhile.
class ClosedPort {
 public:
  ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    ::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), &size);
    WriteRegString(L"Software\\Veltrane\\Orvanemgr\\webplug server\\" + UserName(), L"port",
                   std::to_wstring(ntohs(addr.sin_port)));
  }

 private:
  static std::wstring UserName() {
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr ? plat::FromUtf8(user->pw_name) : L"";
  }
  plat::UniqueFd fd_;
};

using Next = CWebStart::Next;
using Top = IIpcHost::TopDialog;
using Calls = std::vector<std::wstring>;

constexpr plat::DWORD kHangMs = 10000;
constexpr wchar_t kAppKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";

std::wstring LoginXml(const std::wstring& account, const std::wstring& token = L"t") {
  return L"<xml><login><account>" + account + L"</account><token>" + token +
         L"</token><userid>u</userid></login></xml>";
}

// A log-in text of the account, units UTF-16 units long (its token fills it up).
std::wstring OfUnits(const std::wstring& account, std::size_t units) {
  return LoginXml(account, std::wstring(units - LoginXml(account, L"").size(), L't'));
}

// Answers the user's question as told and records what the start asked of it.
class FakeWebStartHost final : public IWebStartHost {
 public:
  bool agree = false;
  Calls calls;

  bool IsOperatorPhoneNumber(const std::wstring& account) override { return account.rfind(L"138", 0) == 0; }
  bool AskSwitchAccount(const std::wstring& webAccount, const std::wstring& lastAccount) override {
    calls.push_back(L"Ask " + webAccount + L" " + lastAccount);
    return agree;
  }
  bool AskWebSignIn(const std::wstring& account) override {
    calls.push_back(L"AskSignIn " + account);
    return agree;
  }
  void WaitForOtherProcessQuit() override { calls.push_back(L"Wait"); }
};

// A running client as the web start sees it: its named mutexes, its last account and its
// inter-process window (served by the test's thread while the start decides on another).
struct RunningClient {
  explicit RunningClient(CLog& log) : window(host, log) {}

  void Start(bool loggedIn, const std::wstring& lastAccount, Top top) {
    ASSERT_EQ(running.Create("$$$ORVANEMGR_RUNNING_FLAG", true), plat::ERROR_SUCCESS);
    if (loggedIn) {
      ASSERT_EQ(loginSucc.Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true), plat::ERROR_SUCCESS);
    }
    if (!lastAccount.empty()) {
      ASSERT_TRUE(WriteRegString(kAppKey, L"LastAccount", lastAccount));
    }
    host.top = top;
    ASSERT_TRUE(window.Create());
  }

  FakeIpcHost host;
  CIpcWindow window;
  plat::NamedMutex running;
  plat::NamedMutex loginSucc;
};

class WebStartTest : public testing::Test {
 protected:
  Next Decide(CWebStart& start, const std::wstring& text, bool askUser = false) {
    std::future<Next> decided = std::async(std::launch::async, [&] { return start.Decide(text, askUser); });
    plat::RunLoopUntil([&] { return decided.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                       kHangMs);
    return decided.get();
  }

  static bool PullRunHeld() {
    plat::NamedMutex probe;
    return probe.Create("$$$ORVANEMGR_PULLRUN_FLAG", false) == plat::ERROR_ALREADY_EXISTS;
  }

  support::TempHome home_;
  support::ManualClock clock_;
  CLog log_{clock_};
  FakeWebStartHost host_;
};

// The second-start decisions of a web start: what the running client is asked to do, what
// the user is asked, how the start goes on and what the page is told.
TEST_F(WebStartTest, Decisions) {
  const std::wstring own = L"13800000001";
  const std::wstring other = L"13800000002";
  struct Row {
    const char* name;
    bool client, loggedIn;
    std::wstring lastAccount;
    Top top;
    std::wstring text;
    bool agree;
    Next next;
    int clientType, exitIndex;
    Calls clientCalls, hostCalls;
    bool pullRunHeld;
    bool askUser = false;  // an address's text
  } const rows[] = {
      {"no client runs", false, false, L"", Top::None, LoginXml(own), false, Next::ContinueStart, 5, 0, {}, {}, false},
      {"client not logged in gets the values", true, false, L"", Top::Login, LoginXml(other), false, Next::EndStart, 5,
       11, {L"Apply kind=2 account=13800000002 token=t", L"ShowLogin 1"}, {}, false},
      {"client not logged in, no text", true, false, L"", Top::Login, L"", false, Next::EndStart, 5, 11,
       {L"Apply kind=2 account= token=", L"ShowLogin 1"}, {}, false},
      {"same account is only shown", true, true, own, Top::Main, LoginXml(own), false, Next::EndStart, 5, 0,
       {L"ShowMain 1"}, {}, true},
      {"other account, the user agrees", true, true, own, Top::Main, LoginXml(other), true, Next::ContinueStart, 6, 0,
       {L"QuitForced"}, {L"Ask 13800000002 13800000001", L"Wait"}, false},
      {"other account, the user declines", true, true, own, Top::Main, LoginXml(other), false, Next::EndStart, 5, 10,
       {}, {L"Ask 13800000002 13800000001"}, false},
      {"invalid values never switch accounts", true, true, own, Top::Main, LoginXml(other, L""), true, Next::EndStart,
       5, 8, {L"ShowMain 1"}, {}, true},
      {"no operator number", true, true, own, Top::Main, LoginXml(L"999"), true, Next::EndStart, 5, 8,
       {L"ShowMain 1"}, {}, true},
      {"no last account", true, true, L"", Top::Main, LoginXml(own), false, Next::EndStart, 5, 9, {}, {}, false},
      // An address's values are signed in with, or handed over, only when the user agrees.
      {"address, no client, the user agrees", false, false, L"", Top::None, LoginXml(own), true, Next::ContinueStart, 5,
       0, {}, {L"AskSignIn 13800000001"}, false, true},
      {"address, no client, the user declines", false, false, L"", Top::None, LoginXml(own), false, Next::EndStart, 5, 9,
       {}, {L"AskSignIn 13800000001"}, false, true},
      {"address, client not logged in, the user agrees", true, false, L"", Top::Login, LoginXml(other), true,
       Next::EndStart, 5, 11, {L"Apply kind=2 account=13800000002 token=t", L"ShowLogin 1"},
       {L"AskSignIn 13800000002"}, false, true},
      {"address, client not logged in, the user declines", true, false, L"", Top::Login, LoginXml(other), false,
       Next::EndStart, 5, 9, {}, {L"AskSignIn 13800000002"}, false, true},
      {"address, invalid values are not handed over", true, false, L"", Top::Login, L"", true, Next::EndStart, 5, 8, {},
       {}, false, true},
      {"address, invalid values start nothing", false, false, L"", Top::None, LoginXml(own, L""), true, Next::EndStart,
       5, 8, {}, {}, false, true},
      {"address of the signed-in account only shows it", true, true, own, Top::Main, LoginXml(own), false,
       Next::EndStart, 5, 0, {L"ShowMain 1"}, {}, true, true},
      {"address of another account: the switch is the question", true, true, own, Top::Main, LoginXml(other), true,
       Next::ContinueStart, 6, 0, {L"QuitForced"}, {L"Ask 13800000002 13800000001", L"Wait"}, false, true},
      // A text is at most what command 99 carries: 65,536 bytes with its 0 unit.
      {"address, a text at the hand-over's size", false, false, L"", Top::None, OfUnits(own, 32767), true,
       Next::ContinueStart, 5, 0, {}, {L"AskSignIn 13800000001"}, false, true},
      {"address, a text over the hand-over's size asks nothing", false, false, L"", Top::None, OfUnits(own, 32768), true,
       Next::EndStart, 5, 8, {}, {}, false, true},
      {"address, a 100 KB text is not handed over", true, false, L"", Top::Login, OfUnits(own, 51200), true,
       Next::EndStart, 5, 8, {}, {}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    support::TempHome home;
    RunningClient client(log_);
    if (row.client) {
      ASSERT_NO_FATAL_FAILURE(client.Start(row.loggedIn, row.lastAccount, row.top));
    }
    FakeWebStartHost host;
    host.agree = row.agree;
    CWebStart start(host, log_);
    EXPECT_EQ(Decide(start, row.text, row.askUser), row.next);
    EXPECT_EQ(start.ClientType(), row.clientType);
    EXPECT_EQ(start.ExitIndex(), row.exitIndex);
    EXPECT_EQ(client.host.Calls(), row.clientCalls);
    EXPECT_EQ(host.calls, row.hostCalls);
    EXPECT_EQ(PullRunHeld(), row.pullRunHeld);
  }
}

// While one web start hands over to a logged-in client, a second one ends at once with
// the internal error and leaves the running client alone.
TEST_F(WebStartTest, OneHandOverAtATime) {
  RunningClient client(log_);
  ASSERT_NO_FATAL_FAILURE(client.Start(true, L"13800000001", Top::Main));
  CWebStart first(host_, log_);
  EXPECT_EQ(Decide(first, LoginXml(L"13800000001")), Next::EndStart);
  CWebStart second(host_, log_);
  EXPECT_EQ(Decide(second, LoginXml(L"13800000001")), Next::EndStart);
  EXPECT_EQ(second.ExitIndex(), 9);
  EXPECT_EQ(client.host.Calls(), Calls{L"ShowMain 1"});
}

// Without a browser side (no port after the switch) the start decides on no text.
TEST_F(WebStartTest, NoBrowserSide) {
  CWebStart start(host_, log_);
  EXPECT_EQ(start.Run("webstart-none"), Next::ContinueStart);
  EXPECT_EQ(start.ExitIndex(), 8);
  EXPECT_TRUE(start.Param().loginText.empty());
}

// The hand-over channel's name is the argument after the switch, never part of another.
TEST_F(WebStartTest, ChannelNameFollowsTheSwitch) {
  struct Row {
    std::vector<std::string> args;
    std::string name;
  } const rows[] = {
      {{"/opt/o/Orvanemgr", "/WEBPLUGCALL", "n1"}, "n1"},
      {{"/opt/o/Orvanemgr", "/WEBPLUGCALL"}, ""},
      {{"/opt/o/Orvanemgr", "x/WEBPLUGCALL", "n1"}, ""},
      {{"/opt/o/Orvanemgr", "/RESTART", "/WEBPLUGCALLx", "n1"}, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(CWebStartLink::ChannelName(row.args), row.name);
}

// The log shows the web text without its secrets.
TEST_F(WebStartTest, LogHidesSecrets) {
  const std::string path = plat::JoinPath(home_.Path(), "web.log");
  {
    CLog log(clock_);
    ASSERT_EQ(log.Init(plat::FromUtf8(path), CLog::kTrace), 0);
    CWebStart start(host_, log);
    start.Decide(L"<xml><login><account>13800000001</account><token>SECRET-TOKEN</token>"
                 L"<tmpticket>TICKET-42</tmpticket><userid>u</userid></login></xml>");
  }
  std::string text = support::ReadFile(path);
  for (char& c : text) c = static_cast<char>(((static_cast<unsigned char>(c) & 0x0F) << 4) | (static_cast<unsigned char>(c) >> 4));
  EXPECT_NE(text.find("[WebPull] ParseCmdParam[<xml><login><account>13800000001</account><token>***</token>"
                      "<tmpticket>***</tmpticket>"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("SECRET-TOKEN"), std::string::npos);
  EXPECT_EQ(text.find("TICKET-42"), std::string::npos);
}

}  // namespace web_start

namespace web_start {

// The browser side does a web start of the probe: the probe has the log-in text from the
// browser side's link (never from its command line), and its page code comes back as the
// result of the hand-over.
TEST(WebStartToolTest, BrowserSideStartsAWebStart) {
  support::TempHome home;
  const ClosedPort closed;  // where the browser side finds no client
  const std::string tool = plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug");
  const std::string record = home.File("probe.txt");
  ASSERT_TRUE(WriteRegString(kAppKey, L"AppPath", plat::FromUtf8(support::ProgramFile("ipc_webstart_probe"))));
  ::setenv("WEBSTART_PROBE_RECORD", record.c_str(), 1);
  // What the probe wrote once it ended (within 20 s).
  const auto probeRecord = [&] {
    for (int i = 0; i < 400 && support::ReadFile(record).empty(); ++i) ::usleep(50000);
    return support::ReadFile(record);
  };
  const auto command = [&](const std::wstring& login) {
    return support::RunProgram(
        {tool, "command"}, "{\"login\":\"" + plat::ToUtf8(login) + "\",\"command\":\"<xml/>\"}");
  };

  support::ProgramRun bad = command(LoginXml(L"13800000001", L""));
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.output, "code: 20003 参数错误\n");
  // The probe's last report is in before the next command begins.
  ASSERT_FALSE(probeRecord().empty());
  ASSERT_EQ(::unlink(record.c_str()), 0);

  // A logged-in client of another account runs; the user keeps it.
  plat::NamedMutex loginSucc;
  ASSERT_EQ(loginSucc.Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true), plat::ERROR_SUCCESS);
  ASSERT_TRUE(WriteRegString(kAppKey, L"LastAccount", L"13800000009"));
  support::ProgramRun other = command(LoginXml(L"13800000001", L"TOKEN-42"));
  EXPECT_EQ(other.output, "code: 20005 已经存在另外一个帐号登录了\n");
  const std::string seen = probeRecord();
  EXPECT_NE(seen.find("text: " + plat::ToUtf8(LoginXml(L"13800000001", L"TOKEN-42"))), std::string::npos) << seen;
  const std::string args = seen.substr(0, seen.find('\n'));
  EXPECT_EQ(args.rfind("args: ", 0), 0u) << seen;
  EXPECT_EQ(args.find("TOKEN"), std::string::npos) << seen;
  ::unsetenv("WEBSTART_PROBE_RECORD");
}

// An "orvanemgr:" address starts the client, which asks the user before it signs in with
// the address's values; declined, the page's hand-over ends with 20004.
TEST(WebStartToolTest, AddressAsksTheUser) {
  support::TempHome home;
  const ClosedPort closed;
  const std::string tool = plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug");
  const std::string record = home.File("probe.txt");
  ASSERT_TRUE(WriteRegString(kAppKey, L"AppPath", plat::FromUtf8(support::ProgramFile("ipc_webstart_probe"))));
  ::setenv("WEBSTART_PROBE_RECORD", record.c_str(), 1);
  const auto addressOf = [](const std::wstring& login) {
    std::string address = "orvanemgr:?login=";
    for (unsigned char c : plat::ToUtf8(login)) {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      address += c == 't' ? std::string(1, 't') : std::string(escape);
    }
    return address;
  };
  // What the probe wrote once it ended (within 20 s); taken away for the next start.
  const auto probeRecord = [&] {
    for (int i = 0; i < 400 && support::ReadFile(record).empty(); ++i) ::usleep(50000);
    const std::string seen = support::ReadFile(record);
    ::unlink(record.c_str());
    return seen;
  };
  const support::ProgramRun declined = support::RunProgram({tool, addressOf(LoginXml(L"13800000001", L"TOKEN-42"))});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_EQ(declined.output, "code: 20004 Tessaly管家内部错误\n");
  const std::string seen = probeRecord();
  EXPECT_NE(seen.find("\nasked: 13800000001\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("text: " + plat::ToUtf8(LoginXml(L"13800000001", L"TOKEN-42")) + "\n"), std::string::npos)
      << "the text without its mark: " << seen;

  // A log-in text of 100 KB is a bad argument: refused before the user is asked anything.
  const support::ProgramRun tooLong = support::RunProgram({tool, addressOf(OfUnits(L"13800000001", 102400))});
  EXPECT_EQ(tooLong.output, "code: 20003 参数错误\n");
  const std::string longSeen = probeRecord();
  EXPECT_NE(longSeen.find("\nasked: \n"), std::string::npos) << longSeen.substr(longSeen.rfind('\n', longSeen.size() - 2));
  ::unsetenv("WEBSTART_PROBE_RECORD");
}

}  // namespace web_start
