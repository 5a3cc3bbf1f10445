#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Database/Backup/CBackupDB.h"
#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

tagBackupLocalInfo Local(const std::wstring& folder, const std::wstring& name) {
  tagBackupLocalInfo item;
  item.LOCAL_RELPATH = folder;
  item.LOCAL_NAME = name;
  item.LOCAL_TYPE = L"F";
  return item;
}

tagBackupRemoteInfo Remote(const std::wstring& id, const std::wstring& path, const std::wstring& name) {
  tagBackupRemoteInfo item;
  item.REMOTE_ID = id;
  item.REMOTE_PATH = path;
  item.REMOTE_NAME = name;
  return item;
}

class BackupTreeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db.InitDatabase(path)); }
  std::string LocalNames() {
    return dbtest::Sqlite(path,
                          "SELECT group_concat(LOCAL_RELPATH || LOCAL_NAME, ' ') FROM (SELECT * FROM "
                          "T_BACKUP_LOCAL ORDER BY LOCAL_RELPATH, LOCAL_NAME)");
  }

  support::TempHome home;
  std::string path = home.File("autoBackup.db");
  CBackupDB db;
};

// The mark and sweep of one folder: rows the scan writes again stay, the others go; a
// sibling folder whose name differs only at a '_' or '%', or in letter case, is untouched.
TEST_F(BackupTreeTablesTest, SweepKeepsSiblingFoldersApart) {
  for (const auto& [folder, name] : std::map<std::wstring, std::wstring>{{L"/h/a_b/", L"seen"},
                                                                         {L"/h/a_b/sub/", L"gone"},
                                                                         {L"/h/axb/", L"x"},
                                                                         {L"/h/a%b/", L"p"},
                                                                         {L"/h/A_B/", L"c"}}) {
    ASSERT_TRUE(db.InsertLocalTable(Local(folder, name)));
  }
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.ResetDelFlag(L"/h/a_b"));
  ASSERT_TRUE(db.UpdateLocalTable(Local(L"/h/a_b/", L"seen")));
  ASSERT_TRUE(db.DeleteDelFlag(L"/h/a_b"));
  ASSERT_TRUE(db.Commit());
  EXPECT_EQ(LocalNames(), "/h/A_B/c /h/a%b/p /h/a_b/seen /h/axb/x");

  // A reset undone by SetDelFlag makes the sweep delete nothing.
  ASSERT_TRUE(db.ResetDelFlag(L"/h/a%b"));
  ASSERT_TRUE(db.SetDelFlag(L"/h/a%b"));
  ASSERT_TRUE(db.DeleteDelFlag(L"/h/a%b"));
  EXPECT_TRUE(db.DeleteLocalTableByPathLike(L"/h/axb"));
  EXPECT_EQ(LocalNames(), "/h/A_B/c /h/a%b/p /h/a_b/seen");
}

// Rows from before DEL_FLAG (NULL) are marked by the next reset and survive only when the
// scan writes them again; a place holds one row.
TEST_F(BackupTreeTablesTest, RowsWithoutFlagAreSweptUnlessSeen) {
  ASSERT_TRUE(db.InsertLocalTable(Local(L"/f/", L"old")));
  EXPECT_FALSE(db.InsertLocalTable(Local(L"/f/", L"old")));
  dbtest::Sqlite(path, "UPDATE T_BACKUP_LOCAL SET DEL_FLAG = NULL");
  ASSERT_TRUE(db.ResetDelFlag(L"/f"));
  ASSERT_TRUE(db.DeleteDelFlag(L"/f"));
  EXPECT_EQ(LocalNames(), "");
}

// Sizes round-trip as 64-bit values, but a stored -1 reads as 4294967295.
TEST_F(BackupTreeTablesTest, SizesReadBackAsStored) {
  tagBackupLocalInfo big = Local(L"/s/", L"big");
  big.LOCAL_SIZE = 5000000000;
  ASSERT_TRUE(db.InsertLocalTable(big));
  tagBackupLocalInfo odd = Local(L"/s/", L"odd");
  odd.LOCAL_SIZE = -1;
  ASSERT_TRUE(db.InsertLocalTable(odd));
  tagBackupLocalInfo read = Local(L"/s/", L"big");
  ASSERT_TRUE(db.SelectLocalByPathAndName(read));
  EXPECT_EQ(read.LOCAL_SIZE, 5000000000);
  read = Local(L"/s/", L"odd");
  ASSERT_TRUE(db.SelectLocalByPathAndName(read));
  EXPECT_EQ(read.LOCAL_SIZE, 4294967295);
}

// The map of every row keys by the full path, so two rows differing only in case are two keys.
TEST_F(BackupTreeTablesTest, MapKeysByFullPath) {
  ASSERT_TRUE(db.InsertLocalTable(Local(L"/m/", L"a.txt")));
  ASSERT_TRUE(db.InsertLocalTable(Local(L"/m/", L"A.txt")));
  std::map<std::wstring, tagBackupLocalInfo> all;
  ASSERT_TRUE(db.SelectAllLocalMap(all));
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(all.count(L"/m/a.txt"), 1u);
}

// Cloud rows: the live row of a place is found, a tombstoned one is not; the rows below a
// folder go with it, its own row and a sibling's stay.
TEST_F(BackupTreeTablesTest, CloudRowsByPlaceAndBelowAFolder) {
  ASSERT_TRUE(db.InsertRemoteTable(Remote(L"F", L"\\P\\", L"a_b")));
  ASSERT_TRUE(db.InsertRemoteTable(Remote(L"f1", L"\\P\\a_b\\", L"one")));
  ASSERT_TRUE(db.InsertRemoteTable(Remote(L"f2", L"\\P\\a_b\\sub\\", L"two")));
  ASSERT_TRUE(db.InsertRemoteTable(Remote(L"s", L"\\P\\axb\\", L"sibling")));
  tagBackupRemoteInfo dead = Remote(L"d", L"\\P\\a_b\\", L"dead");
  dead.TOMBSTONED = L"1";
  ASSERT_TRUE(db.InsertRemoteTable(dead));
  EXPECT_FALSE(db.InsertRemoteTable(Remote(L"F", L"\\Q\\", L"again")));

  tagBackupRemoteInfo find = Remote(L"", L"\\P\\a_b\\", L"one");
  ASSERT_TRUE(db.SelectRemoteByNameAndPath(find));
  EXPECT_EQ(find.REMOTE_ID, L"f1");
  find = Remote(L"", L"\\P\\a_b\\", L"dead");
  EXPECT_FALSE(db.SelectRemoteByNameAndPath(find));
  std::vector<tagBackupRemoteInfo> live;
  ASSERT_TRUE(db.SelectRemoteByPathLike(live, L"\\P\\a_b"));
  EXPECT_EQ(live.size(), 2u);

  ASSERT_TRUE(db.DeleteRemoteTableByPathLike(Remote(L"F", L"\\P\\", L"a_b")));
  EXPECT_EQ(dbtest::Sqlite(path,
                           "SELECT group_concat(REMOTE_ID, ',') FROM (SELECT REMOTE_ID FROM T_BACKUP_REMOTE "
                           "ORDER BY REMOTE_ID)"),
            "F,s");
  EXPECT_EQ(db.IsRemoteExist(L"F"), 1);
}

// An entity tag deletes the row only when the stored one is older: numbers compare as
// numbers ("9" is older than "10"), the stored tag itself deletes nothing.
TEST_F(BackupTreeTablesTest, EntityTagsCompareAsNumbers) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* given;
    bool deleted;
  };
  const Case cases[] = {{L"9", L"10", true}, {L"10", L"9", false}, {L"10", L"10", false}, {L"b", L"c", true}};
  for (const Case& c : cases) {
    tagBackupRemoteInfo row = Remote(L"e", L"\\P\\", L"x");
    row.REMOTE_ETAG = c.stored;
    ASSERT_TRUE(db.InsertRemoteTable(row));
    row.REMOTE_ETAG = c.given;
    ASSERT_TRUE(db.DeleteRemoteTableByIdAndEtag(row));
    EXPECT_EQ(db.IsRemoteExist(L"e"), c.deleted ? 0 : 1) << c.stored << " " << c.given;
    db.DeleteRemoteTable(row);
  }
}

// Every column of both cloud tables goes in and comes back in its own place: by id, by
// name and path (the live row), in the list of all rows, and after an update by id.
TEST_F(BackupTreeTablesTest, CloudRowsKeepEveryColumn) {
  const auto fill = [](auto& row, const std::wstring& mark) {
    row.REMOTE_ID = L"id" + mark;
    row.REMOTE_PARENTID = L"parent" + mark;
    row.REMOTE_NAME = L"name" + mark;
    row.REMOTE_TYPE = L"F";
    row.REMOTE_SIZE = 5000000000 + static_cast<std::int64_t>(mark.size());
    row.REMOTE_PATH = L"\\P" + mark + L"\\";
    row.REMOTE_ETAG = L"etag" + mark;
    row.REMOTE_FILEVERSION = L"v" + mark;
    row.CATALOG_NUM = 7 + static_cast<int>(mark.size());
    row.MD5 = L"md5" + mark;
    row.TOMBSTONED = L"0";
  };
  const auto same = [](const auto& a, const auto& b) {
    return a.REMOTE_ID == b.REMOTE_ID && a.REMOTE_PARENTID == b.REMOTE_PARENTID && a.REMOTE_NAME == b.REMOTE_NAME &&
           a.REMOTE_TYPE == b.REMOTE_TYPE && a.REMOTE_SIZE == b.REMOTE_SIZE && a.REMOTE_PATH == b.REMOTE_PATH &&
           a.REMOTE_ETAG == b.REMOTE_ETAG && a.REMOTE_FILEVERSION == b.REMOTE_FILEVERSION &&
           a.CATALOG_NUM == b.CATALOG_NUM && a.MD5 == b.MD5 && a.TOMBSTONED == b.TOMBSTONED;
  };

  tagBackupRemoteInfo backup;
  fill(backup, L"1");
  ASSERT_TRUE(db.InsertRemoteTable(backup));
  tagBackupRemoteInfo read;
  read.REMOTE_ID = backup.REMOTE_ID;
  ASSERT_TRUE(db.SelectRemoteById(read));
  EXPECT_TRUE(same(read, backup));
  read = Remote(L"", backup.REMOTE_PATH, backup.REMOTE_NAME);
  ASSERT_TRUE(db.SelectRemoteByNameAndPath(read));
  EXPECT_TRUE(same(read, backup));
  std::vector<tagBackupRemoteInfo> all;
  ASSERT_TRUE(db.SelectAllRemote(all));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(same(all[0], backup));
  const std::wstring id = backup.REMOTE_ID;
  fill(backup, L"22");
  backup.REMOTE_ID = id;
  ASSERT_TRUE(db.UpdateRemoteTable(backup));
  read = Remote(id, L"", L"");
  ASSERT_TRUE(db.SelectRemoteById(read));
  EXPECT_TRUE(same(read, backup));

  tagEDRemoteInfo device;
  fill(device, L"3");
  device.MODIFYTIME = L"2024-05-06 07:08:09";
  ASSERT_TRUE(db.InsertEDRemoteTable(device));
  tagEDRemoteInfo found;
  found.REMOTE_ID = device.REMOTE_ID;
  ASSERT_TRUE(db.SelectEDRemoteById(found));
  EXPECT_TRUE(same(found, device));
  EXPECT_EQ(found.MODIFYTIME, device.MODIFYTIME);
  EXPECT_EQ(found.ID, 1);
  found = {};
  found.REMOTE_NAME = device.REMOTE_NAME;
  found.REMOTE_PATH = device.REMOTE_PATH;
  ASSERT_TRUE(db.SelectEDRemoteByNameAndPath(found));
  EXPECT_TRUE(same(found, device));
  EXPECT_EQ(found.MODIFYTIME, device.MODIFYTIME);
  fill(device, L"44");
  device.REMOTE_ID = L"id3";
  device.MODIFYTIME = L"2025-01-02 03:04:05";
  ASSERT_TRUE(db.UpdateEDRemoteTable(device));
  found = {};
  found.REMOTE_ID = L"id3";
  ASSERT_TRUE(db.SelectEDRemoteById(found));
  EXPECT_TRUE(same(found, device));
  EXPECT_EQ(found.MODIFYTIME, device.MODIFYTIME);
}

}  // namespace
