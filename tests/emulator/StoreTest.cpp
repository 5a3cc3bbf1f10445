/*
 * Checks the emulator's SQLite-backed store and the account lookup built on it, with a fixture
 * that opens a database file for each test. A schema is a named list of steps that Migrate
 * applies, so tests that need a table call AddSchema, then Migrate, and only then read or write.
 * The account tests extend the same fixture with one signed-in account and pass Authorization
 * headers to Authenticate, which looks the account up in that store.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "core/AccountTable.h"
#include "core/Auth.h"
#include "core/Base64.h"
#include "core/Store.h"
#include "support/TempHome.h"

namespace emu {
namespace {

class EmulatorStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(store_.Open(Path()), 0); }
  std::string Path() const { return dir_.File("emulator.db"); }

  // The table name is pasted into the SQL, since a name cannot be a bound parameter, so callers
  // quote unusual names themselves. With no row to read it gives -1, which no real count equals.
  std::int64_t Count(const std::string& table) {
    std::vector<SqlRow> rows;
    EXPECT_EQ(store_.Query("SELECT count(*) FROM " + table, {}, &rows), 0);
    return rows.empty() ? -1 : std::get<std::int64_t>(rows[0][0]);
  }

  // Declared before store_, so it is constructed first and destroyed last: the directory object
  // outlives the store whose file lies in it.
  support::TempDir dir_;
  Store store_;
};

// A database made by an older emulator gets only the steps it lacks, family by family.
TEST_F(EmulatorStore, MigrationAppliesOnlyMissingSteps) {
  store_.AddSchema("files", {"CREATE TABLE file (id INTEGER PRIMARY KEY)"});
  ASSERT_EQ(store_.Migrate(), 0);
  ASSERT_EQ(store_.Exec("INSERT INTO file (id) VALUES (1)"), 0);
  store_.Close();

  // A second store on the same file plays the newer program. One "files" step is already applied,
  // so only the ALTER may run; repeating the CREATE would fail on the existing table.
  Store newer;
  ASSERT_EQ(newer.Open(Path()), 0);
  newer.AddSchema("files", {"CREATE TABLE file (id INTEGER PRIMARY KEY)",
                            "ALTER TABLE file ADD COLUMN name TEXT NOT NULL DEFAULT 'n'"});
  // Two statements in one string are a single step, so the version expected below is 1.
  newer.AddSchema("shares", {"CREATE TABLE share (id INTEGER); CREATE INDEX share_id ON share (id)"});
  ASSERT_EQ(newer.Migrate(), 0);
  EXPECT_EQ(newer.SchemaVersion("files"), 2);
  EXPECT_EQ(newer.SchemaVersion("shares"), 1);
  EXPECT_EQ(newer.SchemaVersion("never-added"), 0);
  std::vector<SqlRow> rows;
  ASSERT_EQ(newer.Query("SELECT id, name FROM file", {}, &rows), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(rows[0][1]), "n");
  EXPECT_EQ(newer.Migrate(), 0) << "a second run has nothing to do";
}

// One failing step leaves the database as it was, other families' new steps included.
TEST_F(EmulatorStore, FailingStepRollsBackTheWholeUpgrade) {
  store_.AddSchema("a", {"CREATE TABLE a (x)"});
  store_.AddSchema("b", {"CREATE TABLE b (x)", "THIS IS NOT SQL"});
  EXPECT_NE(store_.Migrate(), 0);
  EXPECT_EQ(store_.SchemaVersion("a"), 0);
  EXPECT_EQ(store_.SchemaVersion("b"), 0);
  std::vector<SqlRow> rows;
  EXPECT_NE(store_.Query("SELECT * FROM a", {}, &rows), 0) << "table a must not exist";
}

TEST_F(EmulatorStore, TransactionCommitsOnlyOnZero) {
  store_.AddSchema("t", {"CREATE TABLE t (x)"});
  ASSERT_EQ(store_.Migrate(), 0);
  // The insert succeeds and the callback then returns 7, so the row must vanish while 7 reaches
  // the caller. A -1 would mean the insert itself had failed.
  EXPECT_EQ(store_.Transaction([&] { return store_.Exec("INSERT INTO t VALUES (1)") == 0 ? 7 : -1; }), 7);
  EXPECT_EQ(Count("t"), 0);
  EXPECT_EQ(store_.Transaction([&] { return store_.Exec("INSERT INTO t VALUES (1)"); }), 0);
  EXPECT_EQ(Count("t"), 1);
}

// Values travel as bound parameters, so quotes and NULs reach the table unchanged.
TEST_F(EmulatorStore, ValuesRoundTripThroughParameters) {
  store_.AddSchema("t", {"CREATE TABLE t (s, n, z)"});
  ASSERT_EQ(store_.Migrate(), 0);
  constexpr char kRaw[] = "it's \"x\"; DROP TABLE t;--\0end";
  // The explicit length keeps the NUL inside the literal and drops just the terminator; building
  // from the pointer alone would lose "end".
  const std::string text(kRaw, sizeof kRaw - 1);
  ASSERT_EQ(store_.Exec("INSERT INTO t VALUES (?, ?, ?)", {text, std::int64_t{-5}, nullptr}), 0);
  std::vector<SqlRow> rows;
  ASSERT_EQ(store_.Query("SELECT s, n, z FROM t WHERE s = ?", {text}, &rows), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(rows[0][0]), text);
  EXPECT_EQ(std::get<std::int64_t>(rows[0][1]), -5);
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(rows[0][2]));
}

// The generation moves with whatever may change the database (writes, even of no row,
// scripts, a rolled-back transaction) and stays through reads and empty transactions.
TEST_F(EmulatorStore, GenerationFollowsEveryWrite) {
  store_.AddSchema("t", {"CREATE TABLE t (x)"});
  ASSERT_EQ(store_.Migrate(), 0);
  // The cases share one table and run in order: the select expects 0 rows, so it must stay ahead
  // of the inserts. Each callable returns 0 when it went as planned, hence the rolled-back 5 is
  // mapped to 0.
  const struct {
    const char* what;
    std::function<int()> run;
    bool moves;
  } cases[] = {
      {"select", [&] { return Count("t") == 0 ? 0 : -1; }, false},
      {"empty transaction", [&] { return store_.Transaction([] { return 0; }); }, false},
      {"insert", [&] { return store_.Exec("INSERT INTO t VALUES (1)"); }, true},
      {"update of no row", [&] { return store_.Exec("UPDATE t SET x = 2 WHERE x = 9"); }, true},
      {"insert returning", [&] { return store_.Query("INSERT INTO t VALUES (3) RETURNING x", {}, nullptr); }, true},
      {"rolled back", [&] { return store_.Transaction([] { return 5; }) == 5 ? 0 : -1; }, true},
      {"clear", [&] { return store_.ClearAll(); }, true},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = store_.Generation();
    ASSERT_EQ(c.run(), 0) << c.what;
    EXPECT_EQ(store_.Generation() != before, c.moves) << c.what;
  }
}

TEST_F(EmulatorStore, ClearAllEmptiesTablesButKeepsVersions) {
  // Read with SQL's doubled quotes, the second name is odd "name, so a statement naming that table
  // works only if the name is quoted and escaped.
  store_.AddSchema("t", {"CREATE TABLE t (x)", "CREATE TABLE \"odd \"\"name\" (x)"});
  ASSERT_EQ(store_.Migrate(), 0);
  ASSERT_EQ(store_.Exec("INSERT INTO t VALUES (1)"), 0);
  ASSERT_EQ(store_.Exec("INSERT INTO \"odd \"\"name\" VALUES (1)"), 0);
  ASSERT_EQ(store_.ClearAll(), 0);
  EXPECT_EQ(Count("t"), 0);
  EXPECT_EQ(Count("\"odd \"\"name\""), 0);
  EXPECT_EQ(store_.SchemaVersion("t"), 2);
}

TEST_F(EmulatorStore, CallsBeforeOpenFail) {
  Store closed;
  EXPECT_EQ(closed.Exec("SELECT 1"), SQLITE_MISUSE);
  EXPECT_NE(closed.Migrate(), 0);
}

class EmulatorAuth : public EmulatorStore {
 protected:
  // The base opens the store first, and the account table must be migrated before Add can write to
  // it. Setting the token by SQL signs the account in without a log-in exchange.
  void SetUp() override {
    EmulatorStore::SetUp();
    AccountTable::AddSchema(store_);
    ASSERT_EQ(store_.Migrate(), 0);
    ASSERT_EQ(accounts_.Add("13800138000", "pw", "42"), 0);
    ASSERT_EQ(store_.Exec("UPDATE account SET token = ? WHERE account = ?", {"tok", "13800138000"}), 0);
  }

  static Request WithAuthorization(const std::string& credentials) {
    Request request;
    request.headers.emplace_back("authorization", "Basic " + Base64Encode(credentials));
    return request;
  }

  AccountTable accounts_{store_};
};

TEST_F(EmulatorAuth, AddKeepsAnExistingAccount) {
  EXPECT_EQ(accounts_.Add("13800138000", "other", "43"), 0);
  std::optional<AccountRecord> record = accounts_.Find("13800138000");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->password, "pw");
  EXPECT_EQ(record->userId, "42");
}

// Either Authorization form names the account when its token is the current one.
TEST_F(EmulatorAuth, AuthenticateChecksTheSessionToken) {
  // Each refused row spoils one thing: the token's case, its length, the account, an empty token,
  // or the password in the token's place. Their form stays {} because the loop skips that check.
  struct Case {
    const char* credentials;
    bool signedIn;
    AuthForm form;
  } cases[] = {
      {"pc:13800138000:tok", true, AuthForm::Service},
      {"13800138000:tok", true, AuthForm::Upload},
      {"pc:13800138000:TOK", false, {}},
      {"pc:13800138000:tok2", false, {}},
      {"pc:13800138001:tok", false, {}},
      {"pc:13800138000:", false, {}},
      {"13800138000:pw", false, {}},
  };
  for (const Case& c : cases) {
    std::optional<Session> session = Authenticate(WithAuthorization(c.credentials), accounts_);
    ASSERT_EQ(session.has_value(), c.signedIn) << c.credentials;
    if (!session) continue;
    EXPECT_EQ(session->form, c.form) << c.credentials;
    EXPECT_EQ(session->account.account, "13800138000");
    EXPECT_EQ(session->account.userId, "42");
  }
  EXPECT_FALSE(Authenticate(Request(), accounts_)) << "no Authorization header";
}

// A signed-out account (empty token) is never matched by an empty token.
TEST_F(EmulatorAuth, SignedOutAccountHasNoSession) {
  // With no WHERE this signs out the fixture's only account. Both credential forms are tried,
  // since simply comparing two empty strings would match.
  ASSERT_EQ(store_.Exec("UPDATE account SET token = ''"), 0);
  EXPECT_FALSE(Authenticate(WithAuthorization("pc:13800138000:"), accounts_));
  EXPECT_FALSE(Authenticate(WithAuthorization("13800138000:"), accounts_));
}

}  // namespace
}  // namespace emu
