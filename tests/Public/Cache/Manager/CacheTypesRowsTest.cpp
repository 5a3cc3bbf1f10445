// The folder reads of each kind of cache: a folder's own rows, or in the sent-shares cache
// every row whatever the folder; and which of them a complete listing can find vanished.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "plat/Text.h"

namespace type_rows {

using Ids = std::vector<std::wstring>;

constexpr wchar_t kRoot[] = L"00019700101000000001";

// A folder of a kind of cache, the rows it shows, and those a complete listing that matched
// none of them finds vanished: every row of its own folder; in the sent-shares cache the other
// folders' rows it shows are not its to end.
struct ReadCase {
  int cacheType;
  const wchar_t* folder;
  Ids folders;
  Ids files;
  Ids goneFolders;  // after a complete listing that matched none of them
  Ids goneFiles;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << "cache type " << c.cacheType << ", folder " << plat::ToUtf8(c.folder); }

class CacheTypeRowsTest : public ManagerTest, public ::testing::WithParamInterface<ReadCase> {
 protected:
  CacheTypeRowsTest() : ManagerTest(GetParam().cacheType) {
    // The root row as a virtual folder gets it; a folder under a parent given as the text NULL.
    Insert(Folder(kRoot, L"", L"root"));
    Insert(Folder(L"a", kRoot, L"a"));
    Insert(Folder(L"b", L"a", L"b"));
    Insert(Folder(L"n", L"NULL", L"n"));
    Insert(File(L"f1", kRoot, L"f1.txt"));
    Insert(File(L"f2", L"b", L"f2.txt"));
  }

  // The folder's rows as the manager reads them: (folder ids, file ids), each sorted.
  std::pair<Ids, Ids> Read(const std::wstring& folderId) {
    FolderPathEntry cur;
    cur.Id = folderId;
    EXPECT_TRUE(manager.ReadFolderRows(cur));
    EXPECT_TRUE(manager.ReadFileRows(cur));
    return Split(getter.AllItems());
  }

  static std::pair<Ids, Ids> Split(const CacheItemList& items) {
    std::pair<Ids, Ids> ids;
    for (const CacheItemPtr& item : items) (item->IsFile == kCacheItemFolder ? ids.first : ids.second).push_back(item->Id);
    std::sort(ids.first.begin(), ids.first.end());
    std::sort(ids.second.begin(), ids.second.end());
    return ids;
  }
};

TEST_P(CacheTypeRowsTest, FolderShowsTheRowsOfItsKind) {
  const ReadCase& c = GetParam();
  const auto [folders, files] = Read(c.folder);
  EXPECT_EQ(folders, c.folders);
  EXPECT_EQ(files, c.files);
  manager.ClearMatchFlags();
  FolderPathEntry cur;
  cur.Id = c.folder;
  Ids goneFiles;
  Ids goneFolders;
  manager.CollectVanished(cur, goneFiles, goneFolders);
  std::sort(goneFolders.begin(), goneFolders.end());
  EXPECT_EQ(goneFolders, c.goneFolders);
  EXPECT_EQ(goneFiles, c.goneFiles);
}

INSTANTIATE_TEST_SUITE_P(EachKind, CacheTypeRowsTest,
                         ::testing::Values(ReadCase{0, kRoot, {L"a"}, {L"f1"}, {L"a"}, {L"f1"}},
                                           ReadCase{0, L"b", {}, {L"f2"}, {}, {L"f2"}},
                                           ReadCase{1, L"a", {L"b"}, {}, {L"b"}, {}},
                                           ReadCase{2, kRoot, {L"a", L"b", L"n"}, {L"f1", L"f2"}, {L"a"}, {L"f1"}},
                                           ReadCase{2, L"b", {L"a", L"b", L"n"}, {L"f1", L"f2"}, {}, {L"f2"}},
                                           ReadCase{2, L"unknown", {L"a", L"b", L"n"}, {L"f1", L"f2"}, {}, {}},
                                           ReadCase{3, L"a", {L"b"}, {}, {L"b"}, {}}));

// The sent-shares cache lists the root's own row too once its ParentId is the text NULL.
class SentSharesRowsTest : public ManagerTest {
 protected:
  SentSharesRowsTest() : ManagerTest(2) {}
};

TEST_F(SentSharesRowsTest, RootRowUnderTheTextNullIsListed) {
  Insert(Folder(kRoot, L"NULL", L"root"));
  Insert(Folder(L"a", kRoot, L"a"));
  FolderPathEntry cur;
  cur.Id = kRoot;
  ASSERT_TRUE(manager.ReadFolderRows(cur));
  Ids ids;
  for (const CacheItemPtr& item : getter.AllItems()) ids.push_back(item->Id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (Ids{kRoot, L"a"}));
}

}  // namespace type_rows
