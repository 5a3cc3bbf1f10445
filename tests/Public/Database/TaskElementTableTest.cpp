/*
 * Checks the element table of the user store against a real database file in a temporary home.
 * Most tests insert records through the store and read them back through it, while the schema
 * tests look at the file with the separate sqlite3 command. The fixture opens a new store for each
 * test, so rows never carry over. Output records are often filled beforehand with values that
 * differ from the expected ones, which tells a value that was read from one that was left alone.
 * The tests at the end add real files and a fake digest function to decide whether a finished copy
 * can be used again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "DatabaseTestSupport.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// The id is derived from the name, so "f" gets "id-f", and rows with the same name share an id
// unless a test sets another. TASKINDEX is 1 for the same reason of brevity; tests that need a
// second index set it themselves.
tagTaskElementInfo Element(int item, const std::wstring& path, const std::wstring& name, int state = TASK_STATE_WAITING) {
  tagTaskElementInfo e;
  e.TASK_ITEM_ID = item;
  e.ELEMENT_PATH = path;
  e.ELEMENT_NAME = name;
  e.ELEMENT_ID = L"id-" + name;
  e.TASK_STATE = state;
  e.TASKINDEX = 1;
  return e;
}

std::vector<std::wstring> Names(const std::vector<tagTaskElementInfo>& list) {
  std::vector<std::wstring> names;
  for (const auto& e : list) names.push_back(e.ELEMENT_NAME);
  return names;
}

// The members are built in the order declared and destroyed in reverse: path needs home, and the
// store has to close its file before the temporary home goes.
class TaskElementTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.OpenDB(path)); }

  // The store is a CTaskItemT as well, which has an Insert and a GetAll of its own, so calls go
  // through this base to pick the element table.
  CTaskElementT& table() { return store; }
  // A failed assertion here leaves Add but not the calling test, which goes on without the row.
  void Add(const tagTaskElementInfo& e) { ASSERT_TRUE(table().Insert(e)); }
  // The names come in the order GetAll gives the rows; the tests compare them with the order of
  // insertion.
  std::vector<std::wstring> AllNames() {
    std::vector<tagTaskElementInfo> all;
    table().GetAll(all);
    return Names(all);
  }

  support::TempHome home;
  std::string path = home.File("user.db");
  CUserDB store;
};

// The stored column order, which positional reads rely on.
TEST_F(TaskElementTableTest, SchemaKeepsTheColumnOrder) {
  EXPECT_EQ(dbtest::Columns(path, "T_TASK_ELEMENT"),
            "ID,TASK_ITEM_ID,ELEMENT_ID,PARENT_ID,ELEMENT_NAME,ELEMENT_PATH,TOTAL_SIZE,COMPLETED_SIZE,SPEED,"
            "TASK_STATE,TASK_PRIORITY,UPLOAD,FAIL_DESCRIPTION,IS_DIRECTORY,BEGIN_TIME,END_TIME,TASK_ID,TRYTIMES,"
            "MODIFYTIME,MD5,TASKURL,TASKINDEX,CONFICT,TOPSPEED,SHAREPATH");
  // SetUp's OpenDB has already made the table, so making it again is refused.
  EXPECT_FALSE(table().CreateTable());
}

// A file from before TOPSPEED and SHAREPATH gains both, in that order, at the end; its rows
// read 0 and empty for them.
TEST(TaskElementOldFileTest, OldFileGainsTopSpeedThenSharePath) {
  support::TempHome home;
  const std::string path = home.File("user.db");
  // The old table has to be in the file before the store opens it, because opening is what adds
  // the columns. The row gives a value for each of the 23 old columns in order; the NULL for ID
  // lets SQLite assign the number.
  dbtest::Sqlite(path,
                 "CREATE TABLE T_TASK_ELEMENT( ID INTEGER PRIMARY KEY AUTOINCREMENT, TASK_ITEM_ID INTEGER, ELEMENT_ID "
                 "TEXT DEFAULT '', PARENT_ID TEXT DEFAULT '', ELEMENT_NAME TEXT DEFAULT '', ELEMENT_PATH TEXT DEFAULT "
                 "'', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', TASK_STATE INTEGER, "
                 "TASK_PRIORITY INTEGER, UPLOAD INTEGER, FAIL_DESCRIPTION TEXT DEFAULT '', IS_DIRECTORY INTEGER, "
                 "BEGIN_TIME DATATIME, END_TIME DATATIME, TASK_ID TEXT DEFAULT '', TRYTIMES INTEGER, MODIFYTIME "
                 "DATATIME, MD5 TEXT DEFAULT '', TASKURL TEXT DEFAULT '', TASKINDEX INTEGER, CONFICT INTEGER );"
                 "INSERT INTO T_TASK_ELEMENT VALUES(NULL, 3, 'e', 'p', 'a.txt', '/d/', 9, 9, '', 4, 3, 0, '', 0, 1, "
                 "2, 't', 1, '2020', 'ABC', 'u', 1, 0);");
  CUserDB store;
  ASSERT_TRUE(store.OpenDB(path));
  EXPECT_TRUE(dbtest::Columns(path, "T_TASK_ELEMENT").ends_with(",TASKINDEX,CONFICT,TOPSPEED,SHAREPATH"));
  // The record starts as waiting, so the done state checked below can only come from the row's
  // stored 4.
  tagTaskElementInfo e = Element(3, L"/d/", L"a.txt");
  ASSERT_TRUE(static_cast<CTaskElementT&>(store).GetByItemPathName(e));
  EXPECT_EQ(e.MD5, L"ABC");
  EXPECT_EQ(e.TASK_STATE, TASK_STATE_DONE);
  EXPECT_EQ(e.TOPSPEED, 0);
  EXPECT_EQ(e.SHAREPATH, L"");
}

// Every field goes in and comes back by position; the record's ID is never filled.
TEST_F(TaskElementTableTest, InsertAndReadEveryField) {
  // The values follow the field order of the struct and nearly all differ from their neighbours,
  // so two swapped columns would show. The total size, 1 << 33 or 8589934592, does not fit in 32
  // bits and has to come back whole.
  const tagTaskElementInfo e{0,        8,       L"VID_1", L"parent", L"n.bin", L"/d/", 1LL << 33, -1, L"2KB/s", 1, 3,
                             1,        L"fail", 0,        11,        12,       L"task", 4,        L"mtime", L"md5",
                             L"url",   L"share", 2,       5,         1};
  Add(e);
  tagTaskElementInfo read = Element(8, L"/d/", L"n.bin");
  // 77 is a marker: it is still there after the read because the ID is not copied into the record.
  read.ID = 77;
  ASSERT_TRUE(table().GetByItemPathName(read));
  // COMPLETED_SIZE is left out because it does not come back as it went in. The tuple holds
  // references into the record, so the record must outlive the comparison.
  auto fields = [](const tagTaskElementInfo& r) {
    return std::tie(r.TASK_ITEM_ID, r.ELEMENT_ID, r.PARENT_ID, r.ELEMENT_NAME, r.ELEMENT_PATH, r.TOTAL_SIZE, r.SPEED,
                    r.TASK_STATE, r.TASK_PRIORITY, r.UPLOAD, r.FAIL_DESCRIPTION, r.IS_DIRECTORY, r.BEGIN_TIME,
                    r.END_TIME, r.TASK_ID, r.TRYTIMES, r.MODIFYTIME, r.MD5, r.TASKURL, r.SHAREPATH, r.TASKINDEX,
                    r.CONFICT, r.TOPSPEED);
  };
  EXPECT_EQ(fields(read), fields(e));
  // The -1 comes back as its low 32 bits read without a sign: 2^32 - 1 = 4294967295.
  EXPECT_EQ(read.COMPLETED_SIZE, 4294967295LL);
  EXPECT_EQ(read.ID, 77);
  std::vector<tagTaskElementInfo> all;
  ASSERT_TRUE(table().GetAll(all));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(fields(all[0]), fields(e));
  EXPECT_EQ(all[0].ID, 0);
}

// Path prefixes match literally and case-sensitively: "_" and "%" are ordinary characters.
TEST_F(TaskElementTableTest, PathPrefixesAreLiteral) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"/d/a_b/", L"in a_b"},   {L"/d/a_b/sub/", L"deep in a_b"}, {L"/d/axb/", L"in axb"},
      {L"/d/A_B/", L"in A_B"},   {L"/d/50%/", L"in 50%"},          {L"/d/50x/", L"in 50x"},
      {L"/d/a\\b/", L"in a\\b"}, {L"/d/a_b", L"beside a_b"},
  };
  struct Case {
    const wchar_t* prefix;
    std::vector<std::wstring> removed;
  };
  // With LIKE wildcards left unescaped, "/d/a_b/" would also take "/d/axb/", "/d/50%/" would take
  // "/d/50x/", and "/d/a%" would take several rows instead of none. "/D/A_b/" differs from the
  // stored paths in case alone. The row at "/d/a_b" stays in the first case, as it lacks the
  // closing slash of the prefix.
  const Case cases[] = {
      {L"/d/a_b/", {L"in a_b", L"deep in a_b"}},
      {L"/d/50%/", {L"in 50%"}},
      {L"/d/a\\b/", {L"in a\\b"}},
      {L"/D/A_b/", {}},
      {L"/d/a%", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.prefix));
    ASSERT_TRUE(table().DeleteAll());
    for (const auto& [rowPath, name] : rows) Add(Element(1, rowPath, name));
    // All rows are waiting, so the state filter drops none and one expected list serves both the
    // listing and the delete. The listing has to run first, while the rows still exist.
    std::vector<tagTaskElementInfo> active;
    ASSERT_TRUE(table().GetActiveByPathPrefix(c.prefix, active));
    EXPECT_EQ(Names(active), c.removed);
    ASSERT_TRUE(table().DeleteByPathPrefix(c.prefix));
    // Eight rows go in, so the first case leaves 8 - 2 = 6 and the last two cases leave all 8.
    EXPECT_EQ(AllNames().size(), std::size(rows) - c.removed.size());
  }
}

// The prefix delete takes every item and state; the prefix list skips states 3, 4 and 6.
TEST_F(TaskElementTableTest, PrefixOperationsOverStatesAndItems) {
  // state % 3 + 1 spreads the states over items 1 to 3: state 0 goes to item 1, state 1 to item 2,
  // state 2 to item 3, state 3 to item 1 again. A prefix operation limited to one item would miss
  // rows.
  for (int state = 0; state <= 8; ++state) Add(Element(state % 3 + 1, L"/d/f/", L"s" + std::to_wstring(state), state));
  Add(Element(1, L"/e/", L"outside", TASK_STATE_DONE));
  std::vector<tagTaskElementInfo> active;
  ASSERT_TRUE(table().GetActiveByPathPrefix(L"/d/", active));
  EXPECT_EQ(Names(active), (std::vector<std::wstring>{L"s0", L"s1", L"s2", L"s5", L"s7", L"s8"}));
  ASSERT_TRUE(table().DeleteByPathPrefix(L"/d/"));
  EXPECT_EQ(AllNames(), std::vector<std::wstring>{L"outside"});
}

// The new parent id and share path reach the elements directly in the folder, not deeper.
TEST_F(TaskElementTableTest, UpdateParentAndSharePathTakesTheExactFolder) {
  Add(Element(1, L"/u/top/", L"a"));
  Add(Element(1, L"/u/top/sub/", L"b"));
  Add(Element(2, L"/u/top/", L"other item"));
  // Item and path select the rows. The empty name matches none of them, which shows that the name
  // is not part of the key.
  tagTaskElementInfo change = Element(1, L"/u/top/", L"");
  change.PARENT_ID = L"real-id";
  change.SHAREPATH = L"/share";
  ASSERT_TRUE(table().UpdateParentAndSharePath(change));
  std::map<std::wstring, std::wstring> parents;
  std::vector<tagTaskElementInfo> all;
  ASSERT_TRUE(table().GetAll(all));
  for (const auto& e : all) parents[e.ELEMENT_NAME] = e.PARENT_ID + L"|" + e.SHAREPATH;
  EXPECT_EQ(parents[L"a"], L"real-id|/share");
  EXPECT_EQ(parents[L"b"], L"|");
  EXPECT_EQ(parents[L"other item"], L"|");
}

// Single-row reads end on the row inserted last; with no match the record stays as it was.
TEST_F(TaskElementTableTest, SingleRowReads) {
  tagTaskElementInfo first = Element(1, L"/d/", L"one");
  first.ELEMENT_ID = L"same";
  tagTaskElementInfo second = Element(2, L"/d/", L"two");
  second.ELEMENT_ID = L"same";
  Add(first);
  Add(second);
  tagTaskElementInfo byId;
  byId.ELEMENT_ID = L"same";
  ASSERT_TRUE(table().GetByElementId(byId));
  EXPECT_EQ(byId.ELEMENT_NAME, L"two");
  // This removes "one", the sole element of item 1, so the read of its first element below finds
  // no row and must leave the record as it is.
  ASSERT_TRUE(table().DeleteByTaskIndex(1, 1));
  tagTaskElementInfo top = Element(1, L"/x/", L"kept");
  EXPECT_FALSE(table().GetFirstElement(top));
  EXPECT_EQ(top.ELEMENT_NAME, L"kept");
  EXPECT_EQ(top.ELEMENT_PATH, L"/x/");
  // The row found belongs to item 2 and lies in "/d/", while the record says item 0 and an empty
  // path, so neither takes part in this lookup.
  tagTaskElementInfo byParent = Element(0, L"", L"two");
  EXPECT_TRUE(table().GetActiveByParentName(byParent));  // PARENT_ID "" in both
}

// Update is keyed by item, name and path: a record matching no row changes nothing.
TEST_F(TaskElementTableTest, UpdateByItemNameAndPath) {
  Add(Element(1, L"/d/", L"f"));
  // No row is named "g", yet Update returns true: success means that the statement ran, not that a
  // row changed. The final list of names shows that no row was added either.
  tagTaskElementInfo other = Element(1, L"/d/", L"g", TASK_STATE_DONE);
  EXPECT_TRUE(table().Update(other));
  tagTaskElementInfo same = Element(1, L"/d/", L"f", TASK_STATE_RUNNING);
  same.ELEMENT_ID = L"real";
  same.COMPLETED_SIZE = 50;
  ASSERT_TRUE(table().Update(same));
  tagTaskElementInfo read = Element(1, L"/d/", L"f");
  ASSERT_TRUE(table().GetByItemPathName(read));
  EXPECT_EQ(read.TASK_STATE, TASK_STATE_RUNNING);
  EXPECT_EQ(read.ELEMENT_ID, L"real");
  EXPECT_EQ(read.COMPLETED_SIZE, 50);
  EXPECT_EQ(AllNames(), std::vector<std::wstring>{L"f"});
}

// The duplicate checks count unfinished rows only (not 3, 4, 6), compared exactly.
TEST_F(TaskElementTableTest, CountsOfUnfinishedRows) {
  for (int state : {3, 4, 6}) Add(Element(1, L"/d/", L"f", state));
  // Starting at -1 shows that the 0 below was written by the count and not left over.
  int count = -1;
  ASSERT_TRUE(table().CountActiveById(L"id-f", L"/d/", count));
  EXPECT_EQ(count, 0);
  Add(Element(1, L"/d/", L"f", TASK_STATE_WAITING));
  Add(Element(2, L"/d/", L"f", TASK_STATE_FAILED_RETRY));
  ASSERT_TRUE(table().CountActiveById(L"id-f", L"/d/", count));
  // The two rows belong to items 1 and 2, so this check looks across items.
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(table().CountActiveByName(L"f", L"/d/", count));
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(table().CountActiveByName(L"F", L"/d/", count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(table().CountByItemElementId(1, L"id-f", count));
  // Here the state does not matter but the item does: the rows in states 3, 4 and 6 and the
  // waiting one make four, and the row of item 2 is left out.
  EXPECT_EQ(count, 4);
  std::vector<tagTaskElementInfo> notDeleted;
  ASSERT_TRUE(table().GetNotDeletedByTaskItem(notDeleted, 1));
  EXPECT_EQ(notDeleted.size(), 3u);
  std::vector<tagTaskElementInfo> failed;
  tagTaskElementInfo filter = Element(1, L"", L"");
  ASSERT_TRUE(table().GetFailedByTaskItem(failed, filter));
  EXPECT_EQ(failed.size(), 1u);
}

// An item with only folders, or only instant uploads, has no non-instant files.
TEST_F(TaskElementTableTest, NonInstantFileCount) {
  tagTaskElementInfo folder = Element(1, L"/d/", L"folder");
  folder.IS_DIRECTORY = 1;
  Add(folder);
  int count = -1;
  ASSERT_TRUE(table().CountNonInstantFiles(1, count));
  EXPECT_EQ(count, 0);
  // TOPSPEED 1 marks an instant upload. With the folder and this file left out, "sent" is the one
  // row counted.
  tagTaskElementInfo instant = Element(1, L"/d/folder/", L"instant");
  instant.TOPSPEED = 1;
  Add(instant);
  Add(Element(1, L"/d/folder/", L"sent"));
  ASSERT_TRUE(table().CountNonInstantFiles(1, count));
  EXPECT_EQ(count, 1);
  // A store that was never opened makes the query fail, and the caller's 9 has to survive that.
  CUserDB closed;
  count = 9;
  EXPECT_FALSE(static_cast<CTaskElementT&>(closed).CountNonInstantFiles(1, count));
  EXPECT_EQ(count, 9);
}

// Max item id, and the deletes by item, index and state. The finished delete goes by the
// item's state: a done element of an unfinished item stays, every element of a done item goes.
TEST_F(TaskElementTableTest, DeletesAndMaxItem) {
  // Item 4 is running and item 7 is done. Item 9, used below, gets elements but no row in the item
  // table.
  for (auto [item, state] : {std::pair{4, TASK_STATE_RUNNING}, std::pair{7, TASK_STATE_DONE}}) {
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = item;
    row.TASK_STATE = state;
    ASSERT_TRUE(static_cast<CTaskItemT&>(store).Insert(row));
  }
  Add(Element(4, L"/d/", L"a"));
  tagTaskElementInfo second = Element(4, L"/d/", L"b", TASK_STATE_DONE);
  second.TASKINDEX = 2;
  Add(second);
  Add(Element(7, L"/d/", L"d", TASK_STATE_FAILED));
  Add(Element(9, L"/d/", L"c"));
  tagTaskElementInfo max;
  ASSERT_TRUE(table().GetMaxItemId(max));
  // The maximum comes from the elements: the item table goes no higher than 7.
  EXPECT_EQ(max.TASK_ITEM_ID, 9);
  ASSERT_TRUE(table().DeleteFinished());
  // Just "d" goes, although it failed, because its item 7 is done. "b" is done but item 4 is still
  // running, and "c" stays because item 9 has no item row to be done.
  EXPECT_EQ(AllNames(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  ASSERT_TRUE(table().DeleteByTaskItem(9));
  EXPECT_EQ(AllNames(), (std::vector<std::wstring>{L"a", L"b"}));
  std::vector<tagTaskElementInfo> list;
  tagTaskElementInfo byState;
  byState.TASK_STATE = TASK_STATE_WAITING;
  ASSERT_TRUE(table().GetByState(list, byState));
  EXPECT_EQ(Names(list), std::vector<std::wstring>{L"a"});
}

// A finished download is reused only when its local copy still has the row's size and MD5.
class FinishedByMd5Test : public TaskElementTableTest {
 protected:
  // A done element of item 1 whose copy in the temp home holds content.
  tagTaskElementInfo Done(const std::wstring& name, const std::string& content) {
    // ELEMENT_PATH is the temporary home with a closing slash, so path and name joined give the
    // very file written below.
    tagTaskElementInfo e = Element(1, plat::FromUtf8(home.Path()) + L"/", name, TASK_STATE_DONE);
    e.TOTAL_SIZE = static_cast<std::int64_t>(content.size());
    e.MD5 = L"0123abcd";
    support::WriteFile(home.File(plat::ToUtf8(name)), content);
    // The digest is in upper case and the row's MD5 in lower case, so an intact copy is found only
    // if the comparison ignores case.
    digests[home.File(plat::ToUtf8(name))] = L"0123ABCD";
    return e;
  }
  // The record serves both ways: its fields choose the candidates, and a match overwrites it with
  // the row found. Each file the store asks about is noted before the answer, so hashed also shows
  // the order of the candidates and those rejected. A file without an entry in digests stands for
  // one whose digest cannot be made.
  bool Find(tagTaskElementInfo& wanted) {
    return table().GetFinishedByMd5(wanted, [this](const std::string& file, std::wstring& md5) {
      hashed.push_back(file);
      auto it = digests.find(file);
      if (it == digests.end()) return false;
      md5 = it->second;
      return true;
    });
  }
  // This record is never inserted; its name "wanted" shows whether a search has replaced it.
  tagTaskElementInfo Wanted() {
    tagTaskElementInfo wanted = Element(1, L"/w/", L"wanted", TASK_STATE_WAITING);
    wanted.MD5 = L"0123abcd";
    return wanted;
  }

  std::map<std::string, std::wstring> digests;  // what the fake MD5 function answers
  std::vector<std::string> hashed;
};

TEST_F(FinishedByMd5Test, IntactCopyIsFound) {
  Add(Done(L"copy.bin", "12345"));
  tagTaskElementInfo wanted = Wanted();
  ASSERT_TRUE(Find(wanted));
  EXPECT_EQ(wanted.ELEMENT_NAME, L"copy.bin");
  EXPECT_EQ(hashed, std::vector<std::string>{home.File("copy.bin")});
}

TEST_F(FinishedByMd5Test, ChangedOrMissingCopiesAreNotReused) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file)> spoil;
  };
  // Each case spoils one property and leaves the others matching. The changed size is 6 bytes
  // against the stored 5 while the digest still agrees, and the changed digest comes with the size
  // still right.
  const Case cases[] = {
      {"removed", [](const std::string& file) { ::unlink(file.c_str()); }},
      {"size changed", [](const std::string& file) { support::WriteFile(file, "123456"); }},
      {"content changed", [this](const std::string& file) { digests[file] = L"ffff"; }},
      {"a link now", [this](const std::string& file) {
         // The target holds the same five bytes, and the digest entry for the link's path still
         // matches, so it is being a link that rules the copy out.
         support::WriteFile(home.File("target"), "12345");
         ::unlink(file.c_str());
         ASSERT_EQ(::symlink(home.File("target").c_str(), file.c_str()), 0);
       }},
      {"no digest", [this](const std::string& file) { digests.erase(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the table leaves one candidate for each case, and Done then sets again the digest
    // that an earlier case changed or erased.
    ASSERT_TRUE(table().DeleteAll());
    Add(Done(L"copy.bin", "12345"));
    c.spoil(home.File("copy.bin"));
    tagTaskElementInfo wanted = Wanted();
    EXPECT_FALSE(Find(wanted));
    EXPECT_EQ(wanted.ELEMENT_NAME, L"wanted");
  }
}

// When the latest copy changed, an older intact one of the same content serves.
TEST_F(FinishedByMd5Test, OlderIntactCopyServesWhenTheLatestChanged) {
  Add(Done(L"old.bin", "12345"));
  Add(Done(L"new.bin", "12345"));
  tagTaskElementInfo other = Done(L"other item.bin", "12345");
  // This copy is intact and inserted last, but it belongs to item 2; it is missing from the hashed
  // list, so candidates come from the wanted record's own item.
  other.TASK_ITEM_ID = 2;
  Add(other);
  digests[home.File("new.bin")] = L"ffff";
  tagTaskElementInfo wanted = Wanted();
  ASSERT_TRUE(Find(wanted));
  EXPECT_EQ(wanted.ELEMENT_NAME, L"old.bin");
  // The newest candidate is tried first: new.bin has the right size, is hashed and fails on
  // "ffff", then old.bin matches.
  EXPECT_EQ(hashed, (std::vector<std::string>{home.File("new.bin"), home.File("old.bin")}));
}

}  // namespace
