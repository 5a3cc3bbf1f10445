#include "FeedbackFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "plat/Folders.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace feedbacktest {

std::set<std::string> ZipNames(const std::string& archive) {
  const support::ProgramRun run = support::RunProgram({"unzip", "-l", archive});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::set<std::string> names;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    // "  Length      Date    Time    Name": the name starts after the third column.
    std::istringstream fields(line);
    std::string length, date, time, name;
    if (!(fields >> length >> date >> time) || length.find_first_not_of("0123456789") != std::string::npos) continue;
    std::getline(fields >> std::ws, name);
    if (!name.empty()) names.insert(name);
  }
  return names;
}

void MakeDataFolder(const std::string& account, bool logAndDump) {
  const std::string data = plat::DataDir();
  const std::string outside = plat::JoinPath(plat::DocumentsDir(), "outside");
  ASSERT_EQ(plat::MakeDirs(outside), 0);
  support::WriteFile(outside + "/secret.txt", "secret");
  const std::string accountDir = plat::JoinPath(data, account);
  ASSERT_EQ(plat::MakeDirs(accountDir + "/我的文件夹/sub"), 0);
  ASSERT_EQ(plat::MakeDirs(accountDir + "/Cache"), 0);
  support::WriteFile(accountDir + "/user.db", "db");
  support::WriteFile(accountDir + "/Cache/Cache.db", "cache");
  support::WriteFile(accountDir + "/我的文件夹/sub/film.bin", "film");
  ASSERT_EQ(::symlink(outside.c_str(), (accountDir + "/linked").c_str()), 0);
  if (!logAndDump) return;
  ASSERT_EQ(plat::MakeDirs(data + "/log"), 0);
  ASSERT_EQ(plat::MakeDirs(data + "/dump"), 0);
  support::WriteFile(data + "/log/Mgr.log", "log lines");
  support::WriteFile(data + "/dump/crash.dmp", "dump");
  ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (data + "/log/secret.log").c_str()), 0);
}

std::set<std::string> PackedNames(const std::string& account, bool logAndDump) {
  std::set<std::string> names = {account + "/",         account + "/user.db", account + "/Cache/",
                                 account + "/Cache/Cache.db"};
  if (logAndDump) names.insert({"log/", "log/Mgr.log", "dump/", "dump/crash.dmp"});
  return names;
}

}  // namespace feedbacktest
