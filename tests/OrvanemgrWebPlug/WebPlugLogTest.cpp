// The web plug-in's log: the threshold, the stored form of a line and the files moved aside
// by size.
#include <gtest/gtest.h>

#include <string>

#include "WebPlugLog/CLog.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace webplug_log {

class WebPlugLogTest : public testing::Test {
 protected:
  WebPlugLogTest() { log_.SetPath(plat::FromUtf8(path_)); }
  std::string Plain() { return CLog::Stored(support::ReadFile(path_)); }

  support::TempHome home_;
  support::ManualClock clock_;
  CLog log_{clock_};
  const std::string path_ = home_.File("webplug.log");
};

// Lines below the threshold are not written; a written one has its halves exchanged
// ("A" is 0x14, "\r\n" is 0xD0 0xA0) and ends with three line ends.
TEST_F(WebPlugLogTest, StoredForm) {
  log_.Log(CLog::kDebug, L"a.cpp", 1, L"F", L"hidden %d", 1);
  EXPECT_FALSE(plat::FileExists(path_));
  log_.Log(CLog::kInfo, L"src/Link.cpp", 42, L"F", L"A%s", L"网页");
  const std::string raw = support::ReadFile(path_);
  ASSERT_FALSE(raw.empty());
  EXPECT_NE(raw.find("\x14", 0), std::string::npos);
  EXPECT_EQ(raw.substr(raw.size() - 2), "\xD0\xA0");
  const std::string plain = Plain();
  EXPECT_NE(plain.find(" [INFO]\tThread["), std::string::npos) << plain;
  EXPECT_NE(plain.find("\tLink.cpp:42\r\nA网页\r\n\r\n\r\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("hidden"), std::string::npos);
}

// The error overload adds the code and the system's text for it.
TEST_F(WebPlugLogTest, ErrorCodeText) {
  log_.LogError(CLog::kError, 2, L"a.cpp", 7, L"F", L"open failed");
  EXPECT_NE(Plain().find("open failed    ErrorMsg:[2]No such file or directory"), std::string::npos) << Plain();
}

// A file past 10 MB moves to ".1" after the next line; with ".1" to ".4" taken, the oldest
// goes, the others move down, and the file becomes ".4".
TEST_F(WebPlugLogTest, FilesMoveAsideBySize) {
  support::WriteFile(path_, std::string(10485761, 'x'));
  log_.Log(CLog::kInfo, L"a.cpp", 1, L"F", L"one");
  EXPECT_FALSE(plat::FileExists(path_));
  EXPECT_TRUE(plat::FileExists(path_ + ".1"));
  for (int i = 2; i <= 4; ++i) support::WriteFile(path_ + "." + std::to_string(i), std::to_string(i));
  support::WriteFile(path_, std::string(10485761, 'y'));
  log_.Log(CLog::kInfo, L"a.cpp", 1, L"F", L"two");
  EXPECT_EQ(support::ReadFile(path_ + ".1"), "2");
  EXPECT_EQ(support::ReadFile(path_ + ".3"), "4");
  EXPECT_EQ(support::ReadFile(path_ + ".4").substr(0, 3), "yyy");
}

}  // namespace webplug_log
