#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "QuorelSdk/SdkSetup.h"
#include "http/httpx/HttpX.h"
#include "http/request/HttpServerParam.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "server/src/config/IConfig.h"
#include "service/LogFixture.h"
#include "support/FreshProcess.h"
#include "support/ThreadNames.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Parent(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

class SetupTest : public SdkTest {};

// A missing record, an unset user type or a missing log folder fail the set-up and write
// no start line.
TEST_F(SetupTest, RefusesIncompleteSetUp) {
  const std::size_t starts = Count(SdkLog(), "===============[SDK]===============");
  const std::wstring folder = LogFolder();
  EXPECT_FALSE(InitEx(nullptr));
  tagSdkInitParam unset{folder.c_str(), 0, nullptr, 0, -1, nullptr};
  EXPECT_FALSE(InitEx(&unset));
  tagSdkInitParam noFolder{nullptr, 0, nullptr, 0, 1, nullptr};
  EXPECT_FALSE(InitEx(&noFolder));
  const std::string log = SdkLog();
  EXPECT_EQ(Count(log, "===============[SDK]==============="), starts);
  EXPECT_NE(log.find("初始化SDK失败,没有指定是用在Lumeo或管家中"), std::string::npos);
  EXPECT_NE(log.find("日志目录无效pLogDir = NULL"), std::string::npos);
  tagSdkInitParam manager{folder.c_str(), 0, nullptr, 0, 1, nullptr};
  EXPECT_TRUE(InitEx(&manager));
}

// Another log-in family is named "AAS", logged as not accepted, and the set-up still succeeds.
TEST_F(SetupTest, OtherLoginTypeIsLoggedAndSetUpSucceeds) {
  const std::wstring folder = LogFolder();
  EXPECT_TRUE(init(folder.c_str(), 1, nullptr, 0, 1));
  const std::string log = SdkLog();
  EXPECT_NE(log.find(" type = AAS"), std::string::npos);
  EXPECT_NE(log.find("登陆类型非法[1]"), std::string::npos);
  EXPECT_TRUE(init(folder.c_str(), 0, nullptr, 0, 1));
  EXPECT_EQ(CIConfig::GetConfigParam()->IsLoginChatraMode, 0);
}

// The HTTP library's folder: the manager's under its log folder; the older product's beside
// the data folder, made only where its parent exists.
TEST_F(SetupTest, HttpLibraryFolderFollowsTheUserType) {
  const std::wstring folder = LogFolder();
  const std::string older = plat::JoinPath(Parent(plat::DataDir()), "VRX/log");
  std::filesystem::remove_all(Parent(older));  // made by an earlier round
  ASSERT_TRUE(init(folder.c_str(), 0, nullptr, 0, 0));
  EXPECT_FALSE(IsFolder(older));
  ASSERT_EQ(plat::MakeDirs(older, 0700), 0);
  ASSERT_TRUE(init(folder.c_str(), 0, nullptr, 0, 0));
  EXPECT_TRUE(IsFolder(older + "/HttpService"));
  ASSERT_TRUE(init(folder.c_str(), 0, nullptr, 0, 1));
  EXPECT_TRUE(IsFolder(plat::JoinPath(plat::LogDir(), "HttpService")));
}

// setProperties does nothing, whatever it is given.
TEST_F(SetupTest, SetPropertiesReturnsZero) {
  int anything = 7;
  EXPECT_EQ(setProperties(nullptr), 0);
  EXPECT_EQ(setProperties(&anything), 0);
}

// StopAllInstance ends the HTTP library's log unit and its writer thread: of the log writers
// only the service library's own is left, which ends with the process.
TEST_F(SetupTest, StopAllInstanceEndsTheHttpLogWriter) {
  support::InFreshProcess([] {
    Hook("made-the-http-log");  // a line of the HTTP library: its unit and writer are made
    ASSERT_NE(LogWith("httpservice.log", "made-the-http-log").find("made-the-http-log"), std::string::npos);
    const std::size_t writers = support::ThreadsNamed("qs-log");
    ASSERT_GE(writers, 2u);
    StopAllInstance();
    EXPECT_TRUE(support::AtMostThreadsNamedWithin("qs-log", writers - 1));
  });
}

}  // namespace

namespace {

// The HTTP library's lines land in httpservice.log of the log folder, their text as the
// library wrote it, '%' included.
TEST_F(SetupTest, HttpLibraryLinesGoToTheirOwnLog) {
  Hook("no-such-hook-100%25-sure");
  EXPECT_NE(LogWith("httpservice.log", "no-such-hook-100%25-sure").find("no-such-hook-100%25-sure"),
            std::string::npos);
}

// After StopAllInstance nothing logs any more, the HTTP engines refuse requests, and the
// exports still return normally.
TEST_F(SetupTest, StopAllInstanceLeavesAQuietLog) {
  EXPECT_IN_FRESH_PROCESS([] {
    const auto sent = [] {
      tagSyncClientHTTPServerParam param(HttpUrl("/__admin/hooks/none"), L"", L"", L"GET");
      std::wstring headers;
      int status = -1;
      CHttpX::SyncClientHTTPServerExA(param, headers, nullptr, &status);
      return status != -1;  // -1: the engine refused to send
    };
    const bool sentBefore = sent();
    const std::string before = SdkLog();
    StopAllInstance();
    const std::wstring folder = LogFolder();
    const bool initialised = init(folder.c_str(), 1, nullptr, 0, 1);
    const bool refused = !sent();
    const std::string after = SdkLog();
    return sentBefore && initialised && refused && after.size() > before.size() &&
           after.find(" type = AAS", before.size()) == std::string::npos &&
           after.find("登陆类型非法", before.size()) == std::string::npos;
  }());
}

}  // namespace
