#include <gtest/gtest.h>

#include <json/json.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <regex>

#include "TestHttp.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

namespace {

Json::Value ReadJson(const std::string& path) {
  std::string text = support::ReadFile(path);
  Json::Value json;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &json, nullptr);
  return json;
}

support::Emulator::Options NoSeed() {
  support::Emulator::Options options;
  options.seedDemo = false;
  return options;
}

support::Emulator::Options OnPort(int port) {
  support::Emulator::Options options;
  options.port = port;
  return options;
}

support::Emulator::Options WithClientHome(const std::string& dir) {
  support::Emulator::Options options;
  options.clientHome = dir;
  return options;
}

support::Emulator::Options WithDataDir(const std::string& dir) {
  support::Emulator::Options options;
  options.dataDir = dir;
  return options;
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of key in the [SDK] section of an ini text; empty when absent.
std::string SdkValue(const std::string& ini, const std::string& key) {
  std::smatch match;
  std::regex line("(^|\\n)" + key + "=([^\\n]*)");
  return std::regex_search(ini, match, line) ? match[2].str() : std::string();
}

// A port P with P + 1 also free at the moment of asking; 0 when none was found.
int FreePortPair() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    int port = ntohs(address.sin_port);
    int next = ::socket(AF_INET, SOCK_STREAM, 0);
    address.sin_port = htons(static_cast<uint16_t>(port + 1));
    bool pairFree = port < 65535 && ::bind(next, reinterpret_cast<sockaddr*>(&address), size) == 0;
    ::close(next);
    ::close(fd);
    if (pairFree) return port;
  }
  return 0;
}

// The state file carries the ports, the CA and, seeded, the two demo accounts for scripts/run.
TEST(EmulatorStartup, StateFileNamesPortsCaAndDemoAccount) {
  support::Emulator emulator;
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  Json::Value state = ReadJson(emulator.StatePath());
  EXPECT_EQ(state["http_port"].asInt(), emulator.HttpPort());
  EXPECT_NE(emulator.HttpPort(), emulator.HttpsPort());
  EXPECT_FALSE(support::ReadFile(state["ca_cert"].asString()).empty());
  EXPECT_TRUE(std::regex_match(emulator.DemoAccount(), std::regex("1[0-9]{10}"))) << emulator.DemoAccount();
  EXPECT_FALSE(emulator.DemoPassword().empty());
  EXPECT_NE(emulator.Output().find(emulator.DemoAccount()), std::string::npos) << "printed at start";
  EXPECT_TRUE(std::regex_match(emulator.DemoAccount2(), std::regex("1[0-9]{10}"))) << emulator.DemoAccount2();
  EXPECT_NE(emulator.DemoAccount2(), emulator.DemoAccount());
  EXPECT_EQ(state["demo_password2"].asString(), emulator.DemoPassword2());
  EXPECT_FALSE(emulator.DemoPassword2().empty());
  EXPECT_NE(emulator.Output().find(emulator.DemoAccount2()), std::string::npos) << "printed at start";
}

TEST(EmulatorStartup, WithoutSeedThereIsNoDemoAccount) {
  support::Emulator emulator(NoSeed());
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  Json::Value state = ReadJson(emulator.StatePath());
  EXPECT_FALSE(state.isMember("demo_account"));
  EXPECT_FALSE(state.isMember("demo_password"));
}

// --port P serves HTTP on P and HTTPS on P + 1.
TEST(EmulatorStartup, GivenPortIsUsed) {
  int port = FreePortPair();
  ASSERT_NE(port, 0);
  support::Emulator emulator(OnPort(port));
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  EXPECT_EQ(emulator.HttpPort(), port);
  EXPECT_EQ(emulator.HttpsPort(), port + 1);
}

// --client-home makes a home any client tool can be pointed at with ORVANEMGR_HOME, keeps
// what the client itself stored in its sdkconfig.ini and names the emulator's web pages.
TEST(EmulatorStartup, ClientHomePointsAtTheEmulator) {
  support::TempDir home;
  ASSERT_EQ(::mkdir(home.File("config").c_str(), 0700), 0);
  support::WriteFile(home.File("config/sdkconfig.ini"), "[SDK]\nBASE64Token=kept\nOSE_HTTP=http://old\n");
  support::Emulator emulator(WithClientHome(home.Path()));
  ASSERT_TRUE(emulator.Running()) << emulator.Error();

  for (const char* folder : {"config", "data", "data/log", "documents", "runtime", "machine"}) {
    EXPECT_TRUE(IsFolder(home.File(folder))) << folder;
  }
  std::string ini = support::ReadFile(home.File("config/sdkconfig.ini"));
  EXPECT_EQ(SdkValue(ini, "BASE64Token"), "kept");
  EXPECT_EQ(SdkValue(ini, "OSE_HTTP"), emulator.HttpBase() + "/lumoraApp");
  EXPECT_EQ(SdkValue(ini, "OSE_HTTPS"), emulator.HttpsBase() + "/lumoraApp");
  EXPECT_EQ(SdkValue(ini, "ThirdLoginHttp"), emulator.HttpBase());
  EXPECT_EQ(SdkValue(ini, "ThirdLoginHttps"), emulator.HttpsBase());
  EXPECT_EQ(SdkValue(ini, "CAFile"), emulator.CaCert());

  emutest::HttpCall call;
  call.url = SdkValue(ini, "OSE_HTTPS") + "/devapp/IPing";
  call.body = "<ping/>";
  call.caFile = SdkValue(ini, "CAFile");
  EXPECT_EQ(emutest::Perform(call).status, 200) << "the configured address and CA serve the client";

  // The web pages the client opens signed in: a token that is no account's shows no user.
  const std::string pages = support::ReadFile(home.File("config/Config.ini"));
  EXPECT_EQ(SdkValue(pages, "PORTAL_HTTP"), emulator.HttpsBase() + "/web/portal?token=%s&user=%s");
  emutest::HttpCall page;
  page.method = "GET";
  page.url = emulator.HttpsBase() + "/web/portal?token=nobody&user=x";
  page.caFile = call.caFile;
  EXPECT_EQ(emutest::Perform(page).status, 403);
}

// --remember demo leaves the demo account in the client's account store as a sign-in that
// kept no password would: offered, but nothing to sign in with by itself.
TEST(EmulatorStartup, ClientHomeRemembersTheDemoAccount) {
  support::TempDir home;
  support::Emulator::Options options = WithClientHome(home.Path());
  options.rememberDemo = true;
  support::Emulator emulator(options);
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(home.File("data/account.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string rows;
  auto collect = [](void* out, int columns, char** values, char**) {
    for (int i = 0; i < columns; ++i) *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "-") + " ";
    *static_cast<std::string*>(out) += "\n";
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(db, "SELECT USERNAME, ACCOUNT, REM_PSW, PASSWORD FROM T_ACCOUNT", collect, &rows, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(rows, emulator.DemoAccount() + " " + emulator.DemoAccount() + " 0  \n");
}

// A second start on the same data folder keeps the CA a client home already trusts.
TEST(EmulatorStartup, CertificatesAreReused) {
  support::TempDir data;
  std::string firstCa;
  {
    support::Emulator first(WithDataDir(data.Path()));
    ASSERT_TRUE(first.Running()) << first.Error();
    firstCa = support::ReadFile(first.CaCert());
  }
  support::Emulator second(WithDataDir(data.Path()));
  ASSERT_TRUE(second.Running()) << second.Error();
  EXPECT_EQ(support::ReadFile(second.CaCert()), firstCa);
}

// Unusable certificate files are replaced at start instead of failing the handshake later.
TEST(EmulatorStartup, BrokenCertificatesAreRemade) {
  support::TempDir data;
  ASSERT_EQ(::mkdir(data.File("tls").c_str(), 0700), 0);
  support::WriteFile(data.File("tls/ca.pem"), "not a certificate");
  support::WriteFile(data.File("tls/server.pem"), "");
  support::Emulator emulator(WithDataDir(data.Path()));
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  emutest::HttpCall call;
  call.url = emulator.HttpsBase() + "/lumoraApp/devapp/IPing";
  call.body = "<ping/>";
  call.caFile = emulator.CaCert();
  EXPECT_EQ(emutest::Perform(call).code, CURLE_OK);
}

// SIGTERM ends the emulator with status 0 even while a request waits in a scripted delay.
TEST(EmulatorStartup, SigtermStopsCleanly) {
  support::Emulator emulator;
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  ASSERT_TRUE(emulator.AddFault(support::EmulatorFault::Delay("/lumoraApp/devapp/IPing", 600000)));
  emutest::HttpCall call;
  call.url = emulator.HttpBase() + "/lumoraApp/devapp/IPing";
  call.body = "<ping/>";
  call.timeoutMs = 200;
  emutest::Perform(call);  // leaves the request waiting in the emulator
  int status = emulator.Stop();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Reset with state empties every table and the blob folder, then seeds again.
TEST(EmulatorStartup, ResetStateEmptiesStoreAndBlobs) {
  support::Emulator emulator;
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((emulator.DataDir() + "/emulator.db").c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  auto count = [db](const char* where) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM account WHERE ") + where).c_str(), -1, &stmt, nullptr);
    int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
  };
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO account (account, password, user_id) VALUES ('13900000000', 'p', 'u2')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  support::WriteFile(emulator.DataDir() + "/blobs/leftover", "bytes");

  ASSERT_TRUE(emulator.Reset(true));
  EXPECT_EQ(count("account = '13900000000'"), 0);
  EXPECT_EQ(count(("account = '" + emulator.DemoAccount() + "'").c_str()), 1);
  EXPECT_EQ(count(("account = '" + emulator.DemoAccount2() + "'").c_str()), 1);
  EXPECT_NE(::access((emulator.DataDir() + "/blobs/leftover").c_str(), F_OK), 0);
  EXPECT_TRUE(IsFolder(emulator.DataDir() + "/blobs"));
  sqlite3_close(db);
}

}  // namespace
