#include <gtest/gtest.h>

#include <string>

#include "Account/CLockSettings.h"
#include "AccountFakes.h"
#include "Database/CLoginDB.h"
#include "Protect/ProtectPassword.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kAccount[] = L"13800000002";

tagAccountRow Row(const std::wstring& user, const std::wstring& login, int remember, const std::wstring& password) {
  tagAccountRow row;
  row.ACCOUNT = kAccount;
  row.USERNAME = user;
  row.PHONE_NO = kAccount;
  row.PASS_ID = L"gate-" + user;
  row.LOGIN_TIME = login;
  row.REM_PSW = remember;
  row.PASSWORD = password;
  row.LOCK_HOTKEY = 1203;
  return row;
}

class LockSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.OpenDB(home_.File("account.db")));
    ASSERT_TRUE(store_.Insert(Row(kAccount, L"2026-01-02 10:00:00", 1, L"secret-1")));
    session_.login.ACCOUNT = kAccount;
    session_.login.PASSWORD = L"secret-1";
    ProtectPassword(session_.login.PASSWORD, 1);
    session_.store = &store_;
  }
  void ExpectStoredLock(const std::wstring& password, int hotKey, int safeSet) {
    std::wstring lockPsw;
    int storedHotKey = -1;
    int storedSafeSet = -1;
    ASSERT_TRUE(store_.SelectLock(kAccount, lockPsw, storedHotKey, storedSafeSet));
    EXPECT_EQ(lockPsw, session_.login.LOCK_PSW);
    if (!password.empty()) {
      EXPECT_TRUE(CLoginT::LockPasswordMatches(lockPsw, password));
    }
    EXPECT_EQ(storedHotKey, hotKey);
    EXPECT_EQ(storedSafeSet, safeSet);
  }
  std::wstring StoredPassword() {
    AccountRowList rows;
    store_.SelectAll(rows);
    return rows.empty() ? L"<none>" : rows.front().PASSWORD;
  }

  support::TempHome home_;
  CLoginDB store_;
  FakeAccountSession session_;
  CLockSettings lock_{session_};
};

// The lock password is kept as a digest in the session and the store; "set" and "equals"
// work on that stored form, and "" or " " clear it.
TEST_F(LockSettingsTest, PasswordSetCheckAndClear) {
  EXPECT_EQ(lock_.IsLockPasswordSet(), 0);
  EXPECT_EQ(lock_.SetLockPassword(L"Lock#123"), 1);
  EXPECT_NE(session_.login.LOCK_PSW, L"Lock#123");
  EXPECT_EQ(lock_.IsLockPasswordSet(), 1);
  ExpectStoredLock(L"Lock#123", 1203, 0);

  const std::pair<const wchar_t*, int> checks[] = {
      {L"Lock#123", 1}, {L"lock#123", 0}, {L"Lock#12", 0}, {L"", 0}, {L" ", 0}, {nullptr, 0}};
  for (const auto& [candidate, equal] : checks) {
    EXPECT_EQ(lock_.LockPasswordEquals(candidate), equal) << (candidate ? plat::ToUtf8(candidate) : "null");
  }
  for (const wchar_t* none : {L" ", L""}) {
    EXPECT_EQ(lock_.SetLockPassword(none), 1);
    EXPECT_EQ(session_.login.LOCK_PSW, none);
    EXPECT_EQ(lock_.IsLockPasswordSet(), 0);
    EXPECT_EQ(lock_.LockPasswordEquals(none), 0);
  }
}

// A lock password kept in the clear (never made into a digest) is not taken as set by
// comparing texts: "equals" goes only through the digest.
TEST_F(LockSettingsTest, ClearTextIsNeverMatched) {
  session_.login.LOCK_PSW = L"plain";
  EXPECT_EQ(lock_.LockPasswordEquals(L"plain"), 0);
}

// Hot key and security option land in the session and the store; the option is stored
// inverted, and the lock record reports it back un-inverted with the stored password form.
TEST_F(LockSettingsTest, HotKeyAndSecurityOption) {
  const int hotKey = 0x4B * 16 + 3;
  EXPECT_EQ(lock_.SetLockHotKey(&hotKey), 1);
  ExpectStoredLock(L"", hotKey, 0);
  const std::pair<int, int> options[] = {{1, 0}, {0, 1}, {5, 0}};
  for (const auto& [option, stored] : options) {
    EXPECT_EQ(lock_.SetSafeSetting(&option), 1);
    EXPECT_EQ(session_.login.SAFE_SET, stored);
    ExpectStoredLock(L"", hotKey, stored);
    tagLockRecord record;
    EXPECT_EQ(lock_.FillLockRecord(&record), 1);
    EXPECT_EQ(record.hotKey, hotKey);
    EXPECT_EQ(record.lockOption, stored == 0 ? 1 : 0);
    EXPECT_EQ(record.password, session_.login.LOCK_PSW);
  }
}

// The lock record is refused for a null record and before the settings are loaded.
TEST_F(LockSettingsTest, LockRecordRefusals) {
  EXPECT_EQ(lock_.FillLockRecord(nullptr), 0);
  session_.lockLoaded = false;
  tagLockRecord record;
  record.hotKey = 77;
  EXPECT_EQ(lock_.FillLockRecord(&record), 0);
  EXPECT_EQ(record.hotKey, 77);
}

// Locking forgets the remembered password in the store only; unlocking writes the
// session's password back in the clear for the store to protect. Without a store nothing
// happens and both still answer 1.
TEST_F(LockSettingsTest, RememberedPasswordWhileLocked) {
  EXPECT_EQ(lock_.ClearRememberedPassword(), 1);
  EXPECT_EQ(StoredPassword(), L"");
  EXPECT_FALSE(session_.login.PASSWORD.empty());
  EXPECT_EQ(lock_.RestoreRememberedPassword(), 1);
  EXPECT_EQ(StoredPassword(), L"secret-1");
  session_.store = nullptr;
  EXPECT_EQ(lock_.ClearRememberedPassword(), 1);
  EXPECT_EQ(lock_.RestoreRememberedPassword(), 1);
  EXPECT_EQ(StoredPassword(), L"secret-1");
}

// The remembered accounts come newest first, field by field, the password in protected
// form and the unified id empty; nothing without a store.
TEST_F(LockSettingsTest, RememberedAccountList) {
  ASSERT_TRUE(store_.Insert(Row(L"second", L"2026-03-04 10:00:00", 0, L"")));
  tagAccountListRecord list;
  EXPECT_EQ(lock_.ListRememberedAccounts(&list), 1);
  ASSERT_EQ(list.accounts.size(), 2u);
  EXPECT_EQ(list.accounts[0].USERNAME, L"second");
  EXPECT_EQ(list.accounts[0].REM_PSW, 0);
  const AccountInfo& first = list.accounts[1];
  EXPECT_EQ(first.USERNAME, kAccount);
  EXPECT_EQ(first.PASS_ID, std::wstring(L"gate-") + kAccount);
  EXPECT_EQ(first.PHONE_NO, kAccount);
  EXPECT_EQ(first.LOCK_HOTKEY, 1203);
  EXPECT_TRUE(first.UNIFIED_ID.empty());
  EXPECT_NE(first.PASSWORD, L"secret-1");
  std::wstring opened = first.PASSWORD;
  ProtectPassword(opened, 0);
  EXPECT_EQ(opened, L"secret-1");

  session_.store = nullptr;
  tagAccountListRecord none;
  EXPECT_EQ(lock_.ListRememberedAccounts(&none), 1);
  EXPECT_TRUE(none.accounts.empty());
}

}  // namespace
