#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>

#include "Database/CLoginDB.h"
#include "DatabaseTestSupport.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr char kOldAccountTable[] =
    "CREATE TABLE T_ACCOUNT( USERNAME TEXT PRIMARY KEY DEFAULT '',ACCOUNT TEXT DEFAULT '', PHONE_NO TEXT DEFAULT "
    "'',PASS_ID TEXT DEFAULT '',LOGIN_TIME DATETIME,SYNC_DIR TEXT DEFAULT '', REM_PSW INTEGER, PASSWORD TEXT "
    "DEFAULT '');";

tagAccountRow Row(const std::wstring& user, const std::wstring& account, const std::wstring& time) {
  tagAccountRow row;
  row.USERNAME = user;
  row.ACCOUNT = account;
  row.PHONE_NO = account;
  row.PASS_ID = L"pass-" + user;
  row.LOGIN_TIME = time;
  row.SYNC_DIR = L"0";
  row.PASSWORD = L"cipher-" + user;
  row.LOCK_HOTKEY = 1203;
  return row;
}

std::vector<std::wstring> Users(const AccountRowList& rows) {
  std::vector<std::wstring> users;
  for (const auto& row : rows) users.push_back(row.USERNAME);
  return users;
}

// An account store that counts the statements its connection runs.
class CountingLoginDB : public CLoginDB {
 public:
  void CountStatements() {
    sqlite3_trace_v2(m_pDB, SQLITE_TRACE_STMT, [](unsigned, void* count, void*, void*) {
      ++*static_cast<std::atomic<int>*>(count);
      return 0;
    }, &statements);
  }
  std::atomic<int> statements{0};
};

class LoginTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.OpenDB(path)); }

  AccountRowList All() {
    AccountRowList rows;
    EXPECT_TRUE(store.SelectAll(rows));
    return rows;
  }
  std::string Stored(const std::string& column, const std::string& user) {
    return dbtest::Sqlite(path, "SELECT " + column + " FROM T_ACCOUNT WHERE USERNAME = '" + user + "'");
  }

  support::TempHome home;
  std::string path = home.File("account.db");
  CountingLoginDB store;
};

// The table's format: the eight first columns, then the four added ones, in this order.
TEST_F(LoginTableTest, SchemaKeepsTheColumnOrder) {
  EXPECT_EQ(dbtest::Columns(path, "T_ACCOUNT"),
            "USERNAME,ACCOUNT,PHONE_NO,PASS_ID,LOGIN_TIME,SYNC_DIR,REM_PSW,PASSWORD,AUTO_LOGIN,LOCK_PSW,"
            "LOCK_HOTKEY,SAFE_SET");
  EXPECT_FALSE(store.CreateTable());
}

// Signing in again under a remembered name replaces its row in one statement; a second
// name for the same account adds a row; the list is newest first.
TEST_F(LoginTableTest, InsertReplacesByUserName) {
  ASSERT_TRUE(store.Insert(Row(L"alice", L"13800000001", L"2024-01-02 10:00:00")));
  ASSERT_TRUE(store.Insert(Row(L"bob", L"13800000002", L"2024-01-03 09:00:00")));
  tagAccountRow again = Row(L"alice", L"13800000001", L"2024-01-04 08:00:00");
  again.PASS_ID = L"new pass";
  ASSERT_TRUE(store.Insert(again));
  ASSERT_TRUE(store.Insert(Row(L"alice2", L"13800000001", L"2023-12-31 23:59:59")));
  const AccountRowList rows = All();
  EXPECT_EQ(Users(rows), (std::vector<std::wstring>{L"alice", L"bob", L"alice2"}));
  EXPECT_EQ(rows[0].PASS_ID, L"new pass");
  EXPECT_EQ(rows[0].PASSWORD, L"cipher-alice");
  AccountRowMap byUser;
  ASSERT_TRUE(store.SelectAllByUser(byUser));
  EXPECT_EQ(byUser.size(), 3u);
  EXPECT_EQ(byUser[L"bob"].LOCK_HOTKEY, 1203);
  ASSERT_TRUE(store.DeleteByAccount(L"13800000001"));
  EXPECT_EQ(Users(All()), std::vector<std::wstring>{L"bob"});
}

// Replacing a remembered row is one statement, so no reader ever finds the row missing.
TEST_F(LoginTableTest, InsertIsOneStatement) {
  ASSERT_TRUE(store.Insert(Row(L"alice", L"1", L"2024-01-01 00:00:00")));
  store.CountStatements();
  ASSERT_TRUE(store.Insert(Row(L"alice", L"1", L"2024-01-02 00:00:00")));
  EXPECT_EQ(store.statements, 1);
  EXPECT_EQ(All().size(), 1u);
}

// The remembered password is protected on disk and read back in the clear; a value that
// fails to unprotect reads as empty.
TEST_F(LoginTableTest, RememberedPasswordIsProtectedAtRest) {
  ASSERT_TRUE(store.Insert(Row(L"alice", L"1", L"2024-01-01 00:00:00")));
  const std::string stored = Stored("PASSWORD", "alice");
  EXPECT_EQ(stored.find("cipher-alice"), std::string::npos);
  EXPECT_EQ(stored.rfind("AFBEA", 0), 0u) << stored;
  EXPECT_EQ(All()[0].PASSWORD, L"cipher-alice");
  std::string altered = stored;
  altered[10] = altered[10] == 'A' ? 'B' : 'A';
  dbtest::Sqlite(path, "UPDATE T_ACCOUNT SET PASSWORD = '" + altered + "'");
  EXPECT_EQ(All()[0].PASSWORD, L"");
}

// Clearing the password touches only remembered passwords; it is restored the same way.
TEST_F(LoginTableTest, UpdatePasswordOnlyWhereRemembered) {
  tagAccountRow forgotten = Row(L"bob", L"2", L"2024-01-01 00:00:00");
  forgotten.REM_PSW = 0;
  forgotten.PASSWORD = L"";
  ASSERT_TRUE(store.Insert(Row(L"alice", L"1", L"2024-01-02 00:00:00")));
  ASSERT_TRUE(store.Insert(forgotten));
  ASSERT_TRUE(store.UpdatePassword(L"", L"1"));
  ASSERT_TRUE(store.UpdatePassword(L"something", L"2"));
  EXPECT_EQ(Stored("PASSWORD", "alice"), "");
  EXPECT_EQ(Stored("PASSWORD", "bob"), "");
  ASSERT_TRUE(store.UpdatePassword(L"cipher-alice", L"1"));
  EXPECT_EQ(All()[0].PASSWORD, L"cipher-alice");
}

// The lock password is kept as a salted digest: never in the clear, checked through the
// store; a stored form handed back is kept as it is, and " " means none.
TEST_F(LoginTableTest, LockPasswordIsASaltedDigest) {
  ASSERT_TRUE(store.Insert(Row(L"alice", L"1", L"2024-01-01 00:00:00")));
  ASSERT_TRUE(store.UpdateLock(L"1", L"lock-secret", 1203, 0));
  const std::string stored = Stored("LOCK_PSW", "alice");
  EXPECT_EQ(stored.find("lock-secret"), std::string::npos);
  std::wstring lock = L"untouched";
  int hotKey = 0, safeSet = 7;
  ASSERT_TRUE(store.SelectLock(L"1", lock, hotKey, safeSet));
  EXPECT_EQ(plat::ToUtf8(lock), stored);
  EXPECT_EQ(hotKey, 1203);
  EXPECT_EQ(safeSet, 0);
  EXPECT_TRUE(CLoginT::LockPasswordMatches(lock, L"lock-secret"));
  EXPECT_FALSE(CLoginT::LockPasswordMatches(lock, L"lock-secreT"));
  EXPECT_FALSE(CLoginT::LockPasswordMatches(lock, L""));
  ASSERT_TRUE(store.UpdateLock(L"1", lock, 1204, 1));  // the hot key changes, the password stays
  EXPECT_EQ(Stored("LOCK_PSW", "alice"), stored);
  tagAccountRow signIn = Row(L"alice", L"1", L"2024-01-02 00:00:00");
  signIn.LOCK_PSW = lock;
  ASSERT_TRUE(store.Insert(signIn));
  EXPECT_EQ(Stored("LOCK_PSW", "alice"), stored);
  ASSERT_TRUE(store.UpdateLock(L"1", L" ", 1204, 1));
  EXPECT_EQ(Stored("LOCK_PSW", "alice"), " ");
  EXPECT_FALSE(CLoginT::LockPasswordMatches(L" ", L" "));
}

// Each digest has its own salt; both check the same password.
TEST(LockPasswordTest, DigestsAreSalted) {
  std::wstring a, b;
  ASSERT_TRUE(CLoginT::MakeLockPassword(L"1234", a));
  ASSERT_TRUE(CLoginT::MakeLockPassword(L"1234", b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(CLoginT::LockPasswordMatches(a, L"1234"));
  EXPECT_TRUE(CLoginT::LockPasswordMatches(b, L"1234"));
  std::wstring none;
  ASSERT_TRUE(CLoginT::MakeLockPassword(L"", none));
  EXPECT_EQ(none, L"");
  // A malformed or tampered stored form never matches.
  for (const std::wstring& bad : {a.substr(0, a.size() - 4), L"PBKDF2-SHA256$0$" + a.substr(a.find(L'$', 14) + 1),
                                  std::wstring(L"1234")}) {
    EXPECT_FALSE(CLoginT::LockPasswordMatches(bad, L"1234")) << plat::ToUtf8(bad);
  }
}

// SelectLock for an account without a row succeeds and leaves the values as they were.
TEST_F(LoginTableTest, SelectLockWithoutRowKeepsValues) {
  std::wstring lock = L"keep";
  int hotKey = 5, safeSet = 6;
  ASSERT_TRUE(store.SelectLock(L"nobody", lock, hotKey, safeSet));
  EXPECT_EQ(lock, L"keep");
  EXPECT_EQ(hotKey, 5);
  EXPECT_EQ(safeSet, 6);
}

// A list goes in whole in one transaction, and the connection is free afterwards.
TEST_F(LoginTableTest, InsertListInOneTransaction) {
  ASSERT_TRUE(store.InsertList({Row(L"a", L"1", L"2024-01-01 00:00:00"), Row(L"b", L"2", L"2024-01-02 00:00:00")}));
  EXPECT_EQ(Users(All()), (std::vector<std::wstring>{L"b", L"a"}));
  EXPECT_NE(Stored("PASSWORD", "a").find("AFBEA"), std::string::npos);
  EXPECT_TRUE(store.Begin());
  EXPECT_TRUE(store.Commit());
}

// Another connection reading the file (another instance, a tool) holds its lock while a
// row is written: the write waits for it instead of failing and losing the row.
TEST_F(LoginTableTest, WriteWaitsForAnotherConnectionsRead) {
  CLoginDB reader;
  ASSERT_TRUE(reader.OpenDB(path));
  ASSERT_TRUE(reader.Begin());
  AccountRowList seen;
  ASSERT_TRUE(reader.SelectAll(seen));  // the read lock stays until the transaction ends
  store.CountStatements();
  auto written = std::async(std::launch::async, [&] { return store.Insert(Row(L"alice", L"1", L"2024-01-01 00:00:00")); });
  while (store.statements == 0 && written.wait_for(1ms) != std::future_status::ready) {
  }
  EXPECT_TRUE(reader.Commit());
  EXPECT_TRUE(written.get());
  EXPECT_EQ(Users(All()), std::vector<std::wstring>{L"alice"});
}

// An account.db from before the lock columns gains them; its rows read 0 and empty there,
// and its password kept in the clear is read as it is, then rewritten protected.
TEST(LoginOldFileTest, OldFileGainsColumnsAndItsSecretsGetProtected) {
  support::TempHome home;
  const std::string path = home.File("account.db");
  dbtest::Sqlite(path, std::string(kOldAccountTable) +
                           "INSERT INTO T_ACCOUNT VALUES('alice', '1', '1', 'p', '2024-01-01 00:00:00', '0', 1, "
                           "'A1B2C3');");
  CLoginDB store;
  ASSERT_TRUE(store.OpenDB(path));
  EXPECT_TRUE(dbtest::Columns(path, "T_ACCOUNT").ends_with(",PASSWORD,AUTO_LOGIN,LOCK_PSW,LOCK_HOTKEY,SAFE_SET"));
  AccountRowList rows;
  ASSERT_TRUE(store.SelectAll(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].PASSWORD, L"A1B2C3");
  EXPECT_EQ(rows[0].AUTO_LOGIN, 0);
  EXPECT_EQ(rows[0].LOCK_PSW, L"");
  EXPECT_EQ(rows[0].LOCK_HOTKEY, 0);
  EXPECT_EQ(rows[0].SAFE_SET, 0);
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT PASSWORD LIKE 'AFBEA%' FROM T_ACCOUNT"), "1");
}

// Passwords an older version kept in its own protected form are opened by the opener the
// store is given and protected as the passwords they stand for; a value the opener does not
// take is a password in the clear; protected values are never handed to the opener.
TEST(LoginOldFileTest, OlderFormPasswordsAreOpenedBeforeTheyAreProtected) {
  support::TempHome home;
  const std::string path = home.File("account.db");
  dbtest::Sqlite(path, std::string(kOldAccountTable) +
                           "INSERT INTO T_ACCOUNT VALUES('alice', '1', '1', 'p', '2024', '0', 1, 'C0FFEE00');"
                           "INSERT INTO T_ACCOUNT VALUES('bob', '2', '2', 'p', '2024', '0', 1, 'plain words');"
                           "INSERT INTO T_ACCOUNT VALUES('carol', '3', '3', 'p', '2024', '0', 0, '');");
  std::vector<std::wstring> asked;
  const OlderPasswordOpener opener = [&asked](const std::wstring& stored, std::wstring& password) {
    asked.push_back(stored);
    if (stored != L"C0FFEE00") return false;
    password = L"密码 secret";
    return true;
  };
  for (int opening = 0; opening < 2; ++opening) {
    CLoginDB store;
    ASSERT_TRUE(store.OpenDB(path, opener));
    AccountRowMap rows;
    ASSERT_TRUE(store.SelectAllByUser(rows));
    EXPECT_EQ(rows[L"alice"].PASSWORD, L"密码 secret");
    EXPECT_EQ(rows[L"bob"].PASSWORD, L"plain words");
    EXPECT_EQ(rows[L"carol"].PASSWORD, L"");
  }
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"C0FFEE00", L"plain words"}));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT COUNT(*) FROM T_ACCOUNT WHERE PASSWORD LIKE 'AFBEA%'"), "2");
}

// A lock password kept in the clear by an earlier version still unlocks, and is a digest on
// disk once the store has been opened; " " stays " ".
TEST(LoginOldFileTest, ClearLockPasswordBecomesADigest) {
  support::TempHome home;
  const std::string path = home.File("account.db");
  dbtest::Sqlite(path, std::string(kOldAccountTable) +
                           "ALTER TABLE T_ACCOUNT ADD AUTO_LOGIN INT; ALTER TABLE T_ACCOUNT ADD LOCK_PSW TEXT;"
                           "ALTER TABLE T_ACCOUNT ADD LOCK_HOTKEY INT; ALTER TABLE T_ACCOUNT ADD SAFE_SET INT;"
                           "INSERT INTO T_ACCOUNT VALUES('a', '1', '1', 'p', '2024', '0', 0, '', 0, '2468', 1203, 1);"
                           "INSERT INTO T_ACCOUNT VALUES('b', '2', '2', 'p', '2024', '0', 0, '', 0, ' ', 1203, 1);");
  CLoginDB store;
  ASSERT_TRUE(store.OpenDB(path));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT LOCK_PSW FROM T_ACCOUNT WHERE USERNAME = 'b'"), " ");
  const std::string stored = dbtest::Sqlite(path, "SELECT LOCK_PSW FROM T_ACCOUNT WHERE USERNAME = 'a'");
  EXPECT_EQ(stored.rfind("PBKDF2-SHA256$", 0), 0u) << stored;
  std::wstring lock;
  int hotKey = 0, safeSet = 0;
  ASSERT_TRUE(store.SelectLock(L"1", lock, hotKey, safeSet));
  EXPECT_TRUE(CLoginT::LockPasswordMatches(lock, L"2468"));
  EXPECT_EQ(safeSet, 1);
}

}  // namespace
