#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CacheDbTestSupport.h"
#include "CacheItemTestSupport.h"

namespace {

using cachedbtest::CacheDbFixture;
using cachedbtest::File;
using cachedbtest::FileRows;
using cachedbtest::Ids;
using Names = std::vector<std::wstring>;

// A file with every stored field set to its own value; the fields that are not stored stay 0.
std::unique_ptr<CacheFile> FullFile(int seed, const std::wstring& id) {
  auto file = std::make_unique<CacheFile>();
  cachetest::Fill(*file, seed);
  file->Id = id;
  file->Name = L"报告 " + std::to_wstring(seed) + L".doc";
  file->ContentSize = 5368709120.0 + seed;
  file->Related = 0;
  file->MatchFlag = 0;
  file->Reserved = 0;
  return file;
}

class FileInfoTableTest : public ::testing::Test, public CacheDbFixture {
 protected:
  Names Sorted(Names ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

// Every column goes in with the insert and the update and comes back in its own field.
TEST_F(FileInfoTableTest, EveryColumnRoundTripsThroughInsertAndUpdate) {
  auto inserted = FullFile(1, L"f1");
  ASSERT_TRUE(files.InsertFile(*inserted));
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f1")), cachetest::Dump(*inserted));

  auto updated = FullFile(2, L"f1");
  ASSERT_TRUE(files.UpdateFiles({updated.get()}));
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f1")), cachetest::Dump(*updated));
}

// Inserts keep a stored row; listed inserts store state word and progress as 0.
TEST_F(FileInfoTableTest, InsertsKeepStoredRowsAndListedOnesZeroTheState) {
  auto first = FullFile(1, L"f1");
  auto again = FullFile(2, L"f1");
  auto listed = FullFile(3, L"f2");
  ASSERT_TRUE(files.InsertFile(*first));
  ASSERT_TRUE(files.InsertListedFiles({again.get(), listed.get()}));
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f1")), cachetest::Dump(*first));
  listed->State = 0;
  listed->Progress = 0;
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f2")), cachetest::Dump(*listed));
}

// The thumbnail write touches only the Thumbnail column of the item's own row.
TEST_F(FileInfoTableTest, ThumbnailStatesChangeOnlyThatColumn) {
  auto file = FullFile(1, L"f1");
  auto other = FullFile(2, L"f2");
  ASSERT_TRUE(files.InsertFiles({file.get(), other.get()}));
  auto changed = FullFile(9, L"f1");
  changed->Thumbnail = 0x10005;
  ASSERT_TRUE(files.UpdateThumbnailStates({changed.get()}));
  file->Thumbnail = 0x10005;
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f1")), cachetest::Dump(*file));
  EXPECT_EQ(cachetest::Dump(*StoredFile(L"f2")), cachetest::Dump(*other));
}

// Files are selected by parent, by category (FileStyle), by ids (up to a bound) and by a
// literal part of the name.
TEST_F(FileInfoTableTest, QueriesSelectByParentStyleAndName) {
  const struct {
    const wchar_t* id;
    const wchar_t* parent;
    const wchar_t* name;
    short style;
  } rows[] = {{L"f1", L"a", L"x_1.jpg", 1}, {L"f2", L"a", L"x11.mp3", 2}, {L"f3", L"b", L"Y_2.JPG", 1}};
  for (const auto& row : rows) {
    auto file = File(row.id, row.parent, row.name);
    file->Style = row.style;
    ASSERT_TRUE(files.InsertFile(*file));
  }
  CCacheStatement statement;
  ASSERT_TRUE(files.QueryFilesByParent(L"a", statement));
  EXPECT_EQ(Sorted(Ids(FileRows(statement))), (Names{L"f1", L"f2"}));
  ASSERT_TRUE(files.QueryFilesByStyle(1, statement));
  EXPECT_EQ(Sorted(Ids(FileRows(statement))), (Names{L"f1", L"f3"}));
  ASSERT_TRUE(files.QueryFilesByIds({L"f3", L"none", L"f1"}, statement));
  EXPECT_EQ(Sorted(Ids(FileRows(statement))), (Names{L"f1", L"f3"}));
  Names many(CFileInfoTable::kMaxIdsPerQuery, L"none");
  many.back() = L"f2";
  ASSERT_TRUE(files.QueryFilesByIds(many, statement));
  EXPECT_EQ(Ids(FileRows(statement)), (Names{L"f2"}));
  many.push_back(L"f1");
  EXPECT_FALSE(files.QueryFilesByIds(many, statement));
  EXPECT_FALSE(files.QueryFilesByIds({}, statement));
  ASSERT_TRUE(files.SearchFilesByName(L"_", statement));
  EXPECT_EQ(Sorted(Ids(FileRows(statement))), (Names{L"f1", L"f3"}));
  ASSERT_TRUE(files.SearchFilesByName(L".jpg", statement));
  EXPECT_EQ(Sorted(Ids(FileRows(statement))), (Names{L"f1", L"f3"}));
  std::wstring parent;
  EXPECT_TRUE(files.GetFileParentId(L"f3", parent));
  EXPECT_EQ(parent, L"b");
  EXPECT_FALSE(files.GetFileParentId(L"none", parent));
}

// Deletes by id and by parent normalise the ids; an empty id list is refused.
TEST_F(FileInfoTableTest, DeletesByIdAndParent) {
  const std::wstring parent42(42, L'5');
  auto a = File(L"a", parent42);
  auto b = File(L"b", parent42);
  auto c = File(L"c", L"p");
  ASSERT_TRUE(files.InsertFiles({a.get(), b.get(), c.get()}));
  EXPECT_FALSE(files.DeleteFiles({}));
  EXPECT_TRUE(files.DeleteFilesByParent(L"x\\" + parent42));
  EXPECT_EQ(Count("FileInfo"), 1);
  EXPECT_TRUE(files.DeleteFiles({L"c"}));
  EXPECT_EQ(Count("FileInfo"), 0);
}

// Share bits change per row; the other rows keep their values.
TEST_F(FileInfoTableTest, ShareBitsAreSetPerRow) {
  const short starts[] = {0, 1, 2, 3};
  std::vector<std::unique_ptr<CacheFile>> stored;
  std::vector<std::wstring> ids;
  for (short start : starts) {
    stored.push_back(File(L"f" + std::to_wstring(start), L"p"));
    stored.back()->ShareType = start;
    ASSERT_TRUE(files.InsertFile(*stored.back()));
    ids.push_back(stored.back()->Id);
  }
  ASSERT_TRUE(files.UpdateFileShareBits({ids[0], ids[2]}, -1, 1));
  ASSERT_TRUE(files.UpdateFileShareBits({ids[3]}, 1, 0));
  const short expected[] = {1, 1, 3, 1};
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(StoredFile(ids[i])->ShareType, expected[i]) << ids[i];
}

// A move sets parent and name path; files below a renamed folder take the new name prefix.
TEST_F(FileInfoTableTest, MoveAndNamePathRewrite) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"f1", L"My\\A"}, {L"f2", L"My\\A\\Sub"}, {L"f3", L"My\\AB"}, {L"f4", L"My\\B"}};
  for (const auto& [id, namePath] : rows) {
    auto file = File(id, L"p");
    file->NamePath = namePath;
    ASSERT_TRUE(files.InsertFile(*file));
  }
  ASSERT_TRUE(files.MoveFile(L"f4", L"q", L"My\\Q"));
  ASSERT_TRUE(files.RewriteDescendantNamePaths(L"My\\A", L"My\\Z"));
  EXPECT_EQ(StoredFile(L"f4")->ParentId, L"q");
  EXPECT_EQ(StoredFile(L"f4")->NamePath, L"My\\Q");
  EXPECT_EQ(StoredFile(L"f1")->NamePath, L"My\\Z");
  EXPECT_EQ(StoredFile(L"f2")->NamePath, L"My\\Z\\Sub");
  EXPECT_EQ(StoredFile(L"f3")->NamePath, L"My\\AB");
}

// Read flags of both tables: cleared per id, counted per parent and value, the count added
// to what the caller holds.
TEST_F(FileInfoTableTest, ReadFlagsAreClearedAndCountedPerParent) {
  for (const wchar_t* id : {L"a", L"b", L"c"}) {
    auto file = File(id, L"p");
    file->BeRead = 1;
    auto folder = cachedbtest::Folder(std::wstring(L"d") + id, L"p");
    folder->BeRead = 1;
    ASSERT_TRUE(files.InsertFile(*file));
    ASSERT_TRUE(folders.InsertCatalog(*folder));
  }
  EXPECT_TRUE(files.SetFilesRead({}));
  ASSERT_TRUE(files.SetFilesRead({L"a", L"b"}));
  ASSERT_TRUE(folders.SetCatalogsRead({L"da"}));
  int count = 10;
  ASSERT_TRUE(files.CountFilesByRead(L"p", 0, count));
  EXPECT_EQ(count, 12);
  ASSERT_TRUE(folders.CountCatalogsByRead(L"p", 1, count));
  EXPECT_EQ(count, 14);
  ASSERT_TRUE(files.CountFilesByRead(L"other", 1, count));
  EXPECT_EQ(count, 14);
}

}  // namespace
