/*
 * Builds a small data folder on disk and lists the archive entry names expected from it, so a
 * change to the files made by one function must be matched in the other.
 */
#include "FeedbackFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>


#include "plat/Folders.h"
#include "support/TempHome.h"

namespace feedbacktest {

void MakeDataFolder(const std::string& account, bool logAndDump) {
  const std::string data = plat::DataDir();
  const std::string outside = plat::JoinPath(plat::DocumentsDir(), "outside");
  // A failing ASSERT_EQ returns from this function only, so the calling test runs on with a
  // half-made folder.
  ASSERT_EQ(plat::MakeDirs(outside), 0);
  support::WriteFile(outside + "/secret.txt", "secret");
  const std::string accountDir = plat::JoinPath(data, account);
  ASSERT_EQ(plat::MakeDirs(accountDir + "/我的文件夹/sub"), 0);
  ASSERT_EQ(plat::MakeDirs(accountDir + "/Cache"), 0);
  support::WriteFile(accountDir + "/user.db", "db");
  support::WriteFile(accountDir + "/Cache/Cache.db", "cache");
  support::WriteFile(accountDir + "/我的文件夹/sub/film.bin", "film");
  // Packing that followed this link would add secret.txt under the account's folder and break an
  // exact match with PackedNames.
  ASSERT_EQ(::symlink(outside.c_str(), (accountDir + "/linked").c_str()), 0);
  if (!logAndDump) return;
  ASSERT_EQ(plat::MakeDirs(data + "/log"), 0);
  ASSERT_EQ(plat::MakeDirs(data + "/dump"), 0);
  support::WriteFile(data + "/log/Mgr.log", "log lines");
  support::WriteFile(data + "/dump/crash.dmp", "dump");
  ASSERT_EQ(::symlink((outside + "/secret.txt").c_str(), (data + "/log/secret.log").c_str()), 0);
}

std::set<std::string> PackedNames(const std::string& account, bool logAndDump) {
  // Folders count as entries of their own, ending in a slash: 4 names without logAndDump, 8 with
  // it.
  std::set<std::string> names = {account + "/",         account + "/user.db", account + "/Cache/",
                                 account + "/Cache/Cache.db"};
  if (logAndDump) names.insert({"log/", "log/Mgr.log", "dump/", "dump/crash.dmp"});
  return names;
}

}  // namespace feedbacktest
