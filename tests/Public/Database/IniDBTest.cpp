#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Database/CIniDB.h"
#include "DatabaseTestSupport.h"
#include "plat/Folders.h"
#include "support/TempHome.h"

namespace ini_db {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class IniDBTest : public ::testing::Test {
 protected:
  support::TempHome home;
  std::string data = home.File("data");
};

// First start: the account store exists with an empty T_ACCOUNT; the first sign-in makes
// the account's user.db with its three empty tables and the write-ahead log beside it.
TEST_F(IniDBTest, FirstStartAndFirstSignIn) {
  CIniDB db(data);
  EXPECT_EQ(dbtest::Sqlite(data + "/account.db", "SELECT count(*) FROM T_ACCOUNT"), "0");
  EXPECT_EQ(db.UserDB(), nullptr);
  ASSERT_TRUE(db.Init(L"13800000000"));
  ASSERT_NE(db.UserDB(), nullptr);
  const std::string user = data + "/13800000000/user.db";
  EXPECT_EQ(dbtest::Sqlite(user, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE "
                                 "type = 'table' AND name LIKE 'T\\_%' ESCAPE '\\' ORDER BY name)"),
            "T_CONFIG,T_TASK_ELEMENT,T_TASK_ITEM");
  EXPECT_TRUE(Exists(user + "-wal"));
  EXPECT_EQ(dbtest::Sqlite(user, "SELECT (SELECT count(*) FROM T_TASK_ITEM) + (SELECT count(*) FROM T_TASK_ELEMENT) + "
                                 "(SELECT count(*) FROM T_CONFIG)"),
            "0");
}

// Reopening keeps the rows; a second Init for the same account reruns the set-up on the
// open file.
TEST_F(IniDBTest, ReopeningKeepsTheRows) {
  {
    CIniDB db(data);
    ASSERT_TRUE(db.Init(L"acc"));
    ASSERT_TRUE(static_cast<CConfigT&>(*db.UserDB()).Insert({L"Cache", L"/d"}));
    tagAccountRow row;
    row.USERNAME = row.ACCOUNT = L"acc";
    ASSERT_TRUE(db.LoginDB()->Insert(row));
    EXPECT_TRUE(db.Init(L"acc"));
  }
  CIniDB again(data);
  ASSERT_TRUE(again.Init(L"acc"));
  tagConfigItem item{L"Cache", L""};
  EXPECT_TRUE(static_cast<CConfigT&>(*again.UserDB()).Select(item));
  EXPECT_EQ(item.value, L"/d");
  AccountRowList rows;
  ASSERT_TRUE(again.LoginDB()->SelectAll(rows));
  EXPECT_EQ(rows.size(), 1u);
}

// One process serves one account: a second account's Init is refused and the first
// account's store stays in use.
TEST_F(IniDBTest, SecondAccountIsRefusedWhileOneIsOpen) {
  CIniDB db(data);
  ASSERT_TRUE(db.Init(L"first"));
  CUserDB* store = db.UserDB();
  EXPECT_FALSE(db.Init(L"second"));
  EXPECT_EQ(db.UserDB(), store);
  EXPECT_FALSE(Exists(data + "/second"));
}

// An account that is not a plain folder name opens nothing and creates nothing outside;
// the store object exists with its operations failing.
TEST_F(IniDBTest, UnsafeAccountOpensNothing) {
  CIniDB db(data);
  EXPECT_FALSE(db.Init(L"../escape"));
  EXPECT_FALSE(Exists(home.File("escape")));
  ASSERT_NE(db.UserDB(), nullptr);
  EXPECT_FALSE(static_cast<CTaskItemT&>(*db.UserDB()).Insert(tagTaskItemInfo{}));
  EXPECT_TRUE(db.Init(L"fine"));
}

// A user store that cannot be created leaves the plug-in going with failing operations.
TEST_F(IniDBTest, UnwritableFolderFailsInit) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  CIniDB db(data);
  ASSERT_EQ(plat::MakeDirs(data + "/locked", 0500), 0);
  ASSERT_EQ(::chmod((data + "/locked").c_str(), 0500), 0);
  EXPECT_FALSE(db.Init(L"locked"));
  tagConfigItem item{L"Cache", L"v"};
  EXPECT_FALSE(static_cast<CConfigT&>(*db.UserDB()).Insert(item));
}

// A user.db that is a folder or a link (never followed) is not opened, whoever runs.
TEST_F(IniDBTest, UserDbThatIsNotAFileFailsInit) {
  support::TempDir elsewhere;
  support::WriteFile(elsewhere.File("other.db"), "");
  ASSERT_EQ(plat::MakeDirs(data + "/folder/user.db"), 0);
  ASSERT_EQ(plat::MakeDirs(data + "/linked"), 0);
  ASSERT_EQ(::symlink(elsewhere.File("other.db").c_str(), (data + "/linked/user.db").c_str()), 0);
  for (const wchar_t* account : {L"folder", L"linked"}) {
    CIniDB db(data);
    EXPECT_FALSE(db.Init(account));
    tagConfigItem item{L"Cache", L"v"};
    EXPECT_FALSE(static_cast<CConfigT&>(*db.UserDB()).Insert(item));
  }
  EXPECT_EQ(support::ReadFile(elsewhere.File("other.db")), "");
}

// The account folder of the host's delete goes with everything in it.
TEST_F(IniDBTest, DeleteAccountFolder) {
  CIniDB db(data);
  ASSERT_TRUE(db.Init(L"gone"));
  ASSERT_EQ(plat::MakeDirs(data + "/OrvaneMgr/gone/Cache"), 0);  // where earlier versions kept the cache
  EXPECT_TRUE(db.DeleteAccountFolder(L"gone"));
  EXPECT_FALSE(Exists(data + "/gone"));
  EXPECT_FALSE(Exists(data + "/OrvaneMgr/gone"));
  EXPECT_FALSE(db.DeleteAccountFolder(L".."));
  EXPECT_TRUE(Exists(data + "/account.db"));
}

// The process's owner lives in the data folder and is one object.
TEST_F(IniDBTest, ProcessOwnerUsesTheDataFolder) {
  CIniDB* owner = CIniDB::GetInstance();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner, CIniDB::GetInstance());
  EXPECT_EQ(owner->DataDir(), plat::DataDir());
  EXPECT_TRUE(Exists(plat::DataDir() + "/account.db"));
}

}  // namespace ini_db
