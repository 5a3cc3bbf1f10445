// The web hand-over from the browser side (orvanemgr-webplug): an "orvanemgr:" address
// opened on the desktop starts the closed client, which asks the user and then signs in
// with the handed-over token; a declined address does nothing, and an address's download
// comes only once the user agreed; while the client runs, a page's requests are answered
// with the codes of the result table, one request does not hold back the next, and a
// download command brings the file into the download folder, its digest in lower case
// too; the native-messaging host tells the client's version. Signed in through an address,
// the main window shows the account's name.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Journey.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"

namespace journey {
namespace {

constexpr char kRootId[] = "00019700101000000001";

std::string LogInRequest(const std::string& account, const std::string& token) {
  return "<xml><login><account>" + account + "</account><token>" + token + "</token><userid>u1</userid></login></xml>";
}

std::string WebPlug() { return plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug"); }

std::string PercentEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

// A JSON string of a text without control characters.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A loopback port held without listening, published in the client's home as the port of
// its server until the client publishes its own: the browser side then finds no client
// there, rather than a client of another home on the first port of the search.
class ClosedPort {
 public:
  explicit ClosedPort(const std::string& home) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    ::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&addr), &size);
    const passwd* user = ::getpwuid(::geteuid());
    const std::string registry = home + "/config/registry.ini";
    support::WriteFile(registry, support::ReadFile(registry) + "\n[Software\\Veltrane\\Orvanemgr\\webplug server\\" +
                                     (user != nullptr ? user->pw_name : "") + "]\nport=sz:" +
                                     std::to_string(ntohs(addr.sin_port)) + "\n");
  }

 private:
  plat::UniqueFd fd_;
};

// The text of a web log-in the emulator issued for the account, and its token.
struct WebLogIn {
  std::string text;
  std::string token;
};

int CodeOf(const support::ProgramRun& run) {
  int code = -1;
  if (std::sscanf(run.output.c_str(), "code: %d", &code) != 1) return -1;
  return code;
}

class WebHandOverJourney : public Journey {
 protected:
  void TearDown() override {
    if (HasClient()) {
      if (HasFailure()) {
        std::cerr << "client's log, last lines:\n" << Client().LogTail("MgrUI.log", 60) << '\n';
        std::cerr << "web plug-in's log, last lines:\n" << Client().LogTail("webplug.log", 40) << '\n';
      }
      Client().StopAllOfHome();
    }
    Journey::TearDown();
  }
  WebLogIn IssueWebLogIn() {
    WebLogIn login;
    login.text = Service().Hook("web-login", "account=" + Service().DemoAccount());
    const std::size_t at = login.text.find("<token>");
    if (at != std::string::npos) login.token = login.text.substr(at + 7, login.text.find("</token>") - at - 7);
    return login;
  }
  // The desktop opens the address of the web log-in, as a browser hands it to xdg-open; the
  // run of xdg-open, which ends once the started client has decided on it.
  std::future<support::ProgramRun> OpenAddress(const WebLogIn& login) {
    return std::async(std::launch::async, [this, text = login.text] {
      return Client().RunInSession({"/usr/bin/xdg-open", "orvanemgr:?login=" + PercentEncoded(text)});
    });
  }
  // Whether any request to the service so far carried the text (in its path, query,
  // headers or body).
  bool ServiceSaw(const std::string& text) {
    for (const support::JournalEntry& entry : Service().Journal()) {
      if (entry.path.find(text) != std::string::npos || entry.query.find(text) != std::string::npos ||
          entry.body.find(text) != std::string::npos)
        return true;
      for (const auto& header : entry.headers)
        if (header.second.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The download command of the cloud file, its digest in lower case when asked (as pages
  // may give it).
  static std::string Download(const std::string& id, const std::string& bytes, bool lowerCaseMd5 = false) {
    std::string md5 = Cloud::Md5(bytes);
    if (lowerCaseMd5) {
      for (char& c : md5) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "<xml><download><file fileid='" + id + "' parentid='" + kRootId + "' filename='" + kCjkFile +
           "' isfile='true' totalsize='" + std::to_string(bytes.size()) + "' md5='" + md5 + "'/></download></xml>";
  }
  // The client's question under "提示", shot, and answered with a click.
  bool Answer(const std::string& step, bool ok) {
    const std::optional<WindowBox> question = WaitForMessageBox("提示");
    if (!question) return false;
    Shot(step);
    AnswerMessageBox(*question, ok);
    return WaitUntil([&] { return Screen().Windows("^提示$").empty(); }, 30s);
  }
  // A file of that name anywhere in the home.
  bool FileInHomeNamed(const std::string& name) const {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(Home(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == name) return true;
    }
    return false;
  }
  std::vector<pid_t> Clients() {
    const std::string client = plat::JoinPath(plat::ProgramDir(), "Orvanemgr") + std::string(1, '\0');
    std::vector<pid_t> clients;
    for (pid_t pid : Client().ProcessesOfHome()) {
      if (support::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").rfind(client, 0) == 0) clients.push_back(pid);
    }
    return clients;
  }

  // The code the page gets for a request to the running client; -1 when none came.
  int Request(const std::string& xml) { return CodeOf(Client().RunInSession({WebPlug(), "send"}, xml)); }
  // The code of a page's command: the client is started with the log-in text and handed
  // the command.
  int Command(const std::string& login, const std::string& xml) {
    return CodeOf(Client().RunInSession({WebPlug(), "command"},
                                        "{\"login\":" + JsonString(login) + ",\"command\":" + JsonString(xml) + "}"));
  }
};

// The user's desktop knows the address handler once it is installed; an address with a
// web log-in starts the closed client, which asks the user whether to sign in as the
// address's account, and once the user agrees signs in with its token (never on its
// command line) and shows the main window without a password typed.
TEST_F(WebHandOverJourney, AddressStartsTheClosedClient) {
  const support::ProgramRun install = Client().RunInSession({WebPlug(), "install"});
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const WebLogIn login = IssueWebLogIn();
  ASSERT_FALSE(login.token.empty()) << login.text;
  const ClosedPort noClient(Home());

  auto opened = OpenAddress(login);
  const std::optional<WindowBox> question = WaitForMessageBox("提示");
  ASSERT_TRUE(question) << "the client did not ask before it signed in";
  Shot("sign-in-question");
  EXPECT_FALSE(ServiceSaw(login.token)) << "the token went to the service before the user agreed";
  AnswerMessageBox(*question, true);
  const auto main = WaitForMainWindow();
  ASSERT_TRUE(main) << "the main window did not open";
  Shot("signed-in-from-the-web");
  // The main window may show before the service library's sign-in with the token is sent.
  EXPECT_TRUE(WaitUntil([&] { return ServiceSaw(login.token); }, 30s))
      << "the client did not sign in with the address's token";
  EXPECT_FALSE(Screen().WaitForWindow("^Tessaly下载$", {}, 10s)) << "a log-in without a download asked for a folder";
  const std::vector<pid_t> clients = Clients();
  EXPECT_EQ(clients.size(), 1u);
  for (pid_t pid : clients) {
    const std::string cmdline = support::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    EXPECT_EQ(cmdline.find(login.token), std::string::npos) << "the client's command line holds the token: " << cmdline;
  }
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(opened.get().exitCode, 0) << "the address's log-in, handed to the signed-in client";

  // The browser's host tells the page the client's version.
  std::string message = R"({"method":"GetVersion"})";
  const auto length = static_cast<std::uint32_t>(message.size());
  const support::ProgramRun host = Client().RunInSession(
      {WebPlug(), "chrome-extension://igacohcpdipmllbkdpaaenkokfahlkea/", "--parent-window=0"},
      std::string(reinterpret_cast<const char*>(&length), 4) + message);
  ASSERT_GE(host.output.size(), 4u);
  EXPECT_EQ(host.output.substr(4), R"({"result":"1.0"})");
}

// An account signed in here before by typing shows its name ("张伟") in the main window;
// signed in again through an address, whose log-in text carries no name, it shows the same
// name, not an empty place beside its level.
TEST_F(WebHandOverJourney, AddressSignInShowsTheAccountsName) {
  ASSERT_EQ(Client().RunInSession({WebPlug(), "install"}).exitCode, 0);
  const auto typed = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(typed) << "the main window did not open";
  const std::vector<std::string> names{"张伟", Service().DemoAccount()};
  std::string shown;
  EXPECT_TRUE(WaitUntil([&] {
    shown = ShownText(Shot("typed-sign-in"), *typed, "MainFrameDUI", "AccountStatic", names);
    return shown == "张伟";
  }, 30s)) << "after a typed sign-in the main window shows \"" << shown << "\"";
  ASSERT_TRUE(ChooseMainMenuRow(*typed, mainmenu::kExit));
  ASSERT_TRUE(Client().WaitForExit(60s)) << "the client did not end";

  const WebLogIn login = IssueWebLogIn();
  ASSERT_FALSE(login.token.empty()) << login.text;
  const ClosedPort noClient(Home());
  auto opened = OpenAddress(login);
  const std::optional<WindowBox> question = WaitForMessageBox("提示");
  ASSERT_TRUE(question) << "the client did not ask before it signed in";
  AnswerMessageBox(*question, true);
  const auto main = WaitForMainWindow();
  ASSERT_TRUE(main) << "the main window did not open";
  EXPECT_TRUE(WaitUntil([&] {
    shown = ShownText(Shot("address-sign-in"), *main, "MainFrameDUI", "AccountStatic", names);
    return shown == "张伟";
  }, 30s)) << "after the address's sign-in the main window shows \"" << shown << "\"";
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(120)), std::future_status::ready);
}

// An address acts only when the user agrees. Declined with the client closed, an address
// with a log-in and a download starts no client: its token never reaches the service and
// the file does not come. With the client signed in, the download's question names the
// file and the download folder; declined, nothing is fetched; agreed, the file arrives.
TEST_F(WebHandOverJourney, AddressesActOnlyWhenTheUserAgrees) {
  std::string bytes;
  for (int i = 0; i < 500; ++i) bytes += "网页地址请求的下载 " + std::to_string(i) + "%\n";
  const std::string id = DemoCloud().PutFile(kCjkFile, bytes);
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(Client().RunInSession({WebPlug(), "install"}).exitCode, 0);
  const WebLogIn login = IssueWebLogIn();
  ASSERT_FALSE(login.token.empty()) << login.text;
  const std::string download = Download(id, bytes);
  {
    const ClosedPort noClient(Home());
    auto declined = std::async(std::launch::async, [&] {
      return Client().RunInSession(
          {WebPlug(), "orvanemgr:?login=" + PercentEncoded(login.text) + "&command=" + PercentEncoded(download)});
    });
    ASSERT_TRUE(Answer("sign-in-declined", false)) << "no question before the sign-in";
    ASSERT_EQ(declined.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_EQ(CodeOf(declined.get()), 20004);
  }
  EXPECT_TRUE(WaitUntil([&] { return Clients().empty(); })) << "a client runs after the declined address";
  EXPECT_TRUE(Screen().Windows(kClientTitle).empty()) << "a client window shows after the declined address";
  EXPECT_FALSE(ServiceSaw(login.token)) << "the declined address's token reached the service";
  EXPECT_FALSE(ServiceSaw(id)) << "the declined address's file was asked for";
  EXPECT_FALSE(FileInHomeNamed(kCjkFile));

  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  const std::string folder = Home() + "/网页 下载_100%";
  ASSERT_TRUE(SetDownloadFolder(folder + "/"));
  const std::string address = "orvanemgr:?login=&command=" + PercentEncoded(download);
  auto refused = std::async(std::launch::async, [&] { return Client().RunInSession({WebPlug(), address}); });
  ASSERT_TRUE(Answer("download-declined", false)) << "no question before the download";
  ASSERT_EQ(refused.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(CodeOf(refused.get()), 20004);
  EXPECT_FALSE(ServiceSaw(id)) << "the declined download was fetched";
  EXPECT_FALSE(FileInHomeNamed(kCjkFile));

  auto agreed = std::async(std::launch::async, [&] { return Client().RunInSession({WebPlug(), address}); });
  ASSERT_TRUE(Answer("download-question", true)) << "no question before the download";
  ASSERT_EQ(agreed.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(CodeOf(agreed.get()), 0);
  EXPECT_TRUE(WaitUntil([&] { return support::ReadFile(folder + "/" + kCjkFile) == bytes; }, 120s))
      << "the agreed file did not arrive whole";
  EXPECT_TRUE(ServiceSaw(id)) << "the file's download went unseen: the checks above see nothing";
  Shot("downloaded");
}

TEST_F(WebHandOverJourney, PageRequestsAreAnsweredWithTheirCodes) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += "网页交给管家的下载 " + std::to_string(i) + "%\n";
  const std::string id = DemoCloud().PutFile(kCjkFile, bytes);
  ASSERT_FALSE(id.empty());
  ASSERT_EQ(Client().RunInSession({WebPlug(), "install"}).exitCode, 0);
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  const std::string folder = Home() + "/网页 下载_100%";
  ASSERT_TRUE(SetDownloadFolder(folder + "/"));

  // Two pages at once: both are answered, the second is not held behind the first.
  auto own = std::async(std::launch::async, [&] { return Request(LogInRequest(Service().DemoAccount(), "t1")); });
  auto other = std::async(std::launch::async, [&] { return Request(LogInRequest(Service().DemoAccount2(), "t2")); });
  EXPECT_EQ(own.get(), 0) << "the log-in of the signed-in account";
  EXPECT_EQ(other.get(), 20005) << "another account is signed in";

  const struct {
    const char* name;
    std::string xml;
    int code;
  } rows[] = {
      {"no token", "<xml><login><account>" + Service().DemoAccount() + "</account><userid>u1</userid></login></xml>",
       20003},
      {"no operator number, and not the signed-in account", LogInRequest("12345", "t3"), 20005},
      {"no known request", "<xml><upload><file/></upload></xml>", 20002},
      {"no xml root", "<page/>", 20002},
      {"a download of a name holding /", "<xml><download><file fileid='" + id + "' parentid='" + kRootId +
                                              "' filename='../" + kCjkFile + "' isfile='true'/></download></xml>",
       20003},
  };
  for (const auto& row : rows) EXPECT_EQ(Request(row.xml), row.code) << row.name;

  // The page gives the digest in lower case, as a browser's page may: the same digest.
  EXPECT_EQ(Command("", Download(id, bytes, true)), 0) << "the download command";
  EXPECT_TRUE(WaitUntil([&] { return support::ReadFile(folder + "/" + kCjkFile) == bytes; }, 120s))
      << "the requested file did not arrive whole";
  Shot("downloaded");
  EXPECT_EQ(Client().ModuleLogTail(400).find("摘要值不一致"), std::string::npos) << "the digest was refused";
}

// The other way round: the menu's "打开Tessaly网页版" opens the service's web page in the
// browser, and the page knows the user. The token reaches the browser only inside a private
// page of the client's runtime folder (mode 0600, the user's own), which sends the browser
// on to the address: it is on no command line and in no environment, neither the opener's
// nor the client's.
TEST_F(WebHandOverJourney, WebPageOpensSignedIn) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kOpenWeb));
  std::vector<support::OpenerCall> calls;
  ASSERT_TRUE(WaitUntil([&] {
    calls = Client().OpenerCalls();
    return !calls.empty();
  })) << "no page was opened";
  const support::OpenerCall& call = calls.back();
  ASSERT_EQ(call.argv.size(), 1u);
  EXPECT_EQ(call.argv[0].rfind(Home() + "/runtime/page-", 0), 0u) << call.argv[0];
  EXPECT_EQ(call.pageKind, "regular file 600 " + std::to_string(::geteuid()));
  const std::string page = support::PageTarget(call.page);
  const std::string start = Service().HttpsBase() + "/web/portal?token=";
  ASSERT_EQ(page.rfind(start, 0), 0u) << page;
  const std::string token = page.substr(start.size(), page.find('&', start.size()) - start.size());
  ASSERT_GE(token.size(), 8u) << page;
  for (const std::string& text : call.argv) EXPECT_EQ(text.find(token), std::string::npos) << text;
  for (const std::string& entry : call.environment) EXPECT_EQ(entry.find(token), std::string::npos) << entry;
  for (pid_t pid : Clients()) {
    for (const char* file : {"cmdline", "environ"}) {
      EXPECT_EQ(support::ReadFile("/proc/" + std::to_string(pid) + "/" + file).find(token), std::string::npos)
          << "the client's " << file << " holds the token";
    }
  }
  const support::ProgramRun shown = support::RunProgram({"curl", "-s", "--cacert", Service().CaCert(), page});
  EXPECT_NE(shown.output.find("已登录：" + Service().DemoAccount()), std::string::npos) << shown.output;

  // The page, which holds the token, goes with the quit (退出 of the menu), within its minute.
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kExit));
  EXPECT_TRUE(Client().WaitForExit(60s)) << "the client did not end";
  EXPECT_FALSE(std::filesystem::exists(call.argv[0])) << "the page outlived the client";
}

// A page of a client that was killed stays no longer than until the next start after its
// minute: the start's sweep of what killed clients left removes it.
TEST_F(WebHandOverJourney, PageOfAKilledClientGoesWithTheNextStart) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kOpenWeb));
  std::vector<support::OpenerCall> calls;
  ASSERT_TRUE(WaitUntil([&] {
    calls = Client().OpenerCalls();
    return !calls.empty();
  })) << "no page was opened";
  const std::string page = calls.back().argv.at(0);
  ::kill(Client().Pid(), SIGKILL);
  ASSERT_TRUE(Client().WaitForExit(60s));
  ASSERT_TRUE(std::filesystem::exists(page)) << "nothing was left to remove";
  // The user starts again a minute later.
  const timespec minuteAgo[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, page.c_str(), minuteAgo, 0), 0);
  ASSERT_TRUE(Client().Start());
  EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(page); })) << "the start left the page";
  EXPECT_TRUE(WaitForMainWindow()) << "the client did not start again (it signs in by itself)";
  Shot("started-again");
}

}  // namespace
}  // namespace journey
