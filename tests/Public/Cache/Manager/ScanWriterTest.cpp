#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Manager/CScanWriter.h"
#include "Cache/Manager/ScanPage.h"
#include "ScanTestSupport.h"
#include "plat/Text.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

namespace {

const std::wstring kRoot = L"00019700101000000001";
const std::wstring kRootName = CScanWriter::kRootName;

tagCatalogInfo Folder(const std::wstring& id, const std::wstring& parent, const std::wstring& name,
                      const std::wstring& etag = L"1") {
  tagCatalogInfo info;
  info.catalogID = id;
  info.parentCatalogID = parent;
  info.catalogName = name;
  info.dirEtag = etag;
  info.updateTime = L"t" + etag;
  return info;
}

tagContentInfo File(const std::wstring& id, const std::wstring& parent, const std::wstring& name,
                    const std::wstring& etag = L"1") {
  tagContentInfo info;
  info.contentID = id;
  info.parentCatalogId = parent;
  info.contentName = name;
  info.fileEtag = etag;
  info.contentSize = L"7";
  return info;
}

ScanNodeList Page(const std::vector<tagCatalogInfo>& folders, const std::vector<tagContentInfo>& files = {}) {
  ScanNodeList nodes;
  BuildFolderNodes(folders, nodes);
  AttachFiles(files, [](const std::wstring&) { return short{5}; }, nodes);
  return nodes;
}

class ScanWriterTest : public ::testing::Test {
 protected:
  // Takes the page and writes it whole; the number of folder steps it took.
  int Write(ScanNodeList nodes, const std::wstring& token, bool last) {
    writer.TakePage(std::move(nodes), token, L"snap-" + token, last);
    int steps = 0;
    while (writer.SaveNext() && steps < 1000) ++steps;
    return steps;
  }

  std::wstring NamePathOf(const std::wstring& id) {
    auto rows = db.Folders();
    return rows.count(id) ? rows.at(id)->NamePath : L"<none>";
  }

  ScanDb db;
  CScanWriter writer{db.Store()};
};

}  // namespace

// A first page on an empty database: the root's row is made, folders go under their
// parents with name and id paths built from them, files take their folder's name path,
// and the tokens are stored once the page is written.
TEST_F(ScanWriterTest, FirstPageBuildsTheTree) {
  Write(Page({Folder(L"A", kRoot, L"a"), Folder(L"B", L"A", L"b")},
             {File(L"f1", L"B", L"one.txt"), File(L"f0", kRoot, L"top.txt")}),
        L"7", false);
  auto folders = db.Folders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders.at(kRoot)->NamePath, kRootName);
  EXPECT_EQ(folders.at(L"A")->NamePath, kRootName + L"\\a");
  EXPECT_EQ(folders.at(L"B")->NamePath, kRootName + L"\\a\\b");
  EXPECT_EQ(folders.at(L"B")->Path, kRoot + L"/A/B");
  EXPECT_EQ(folders.at(L"B")->Etage, L"1");
  auto files = db.Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at(L"f1")->NamePath, kRootName + L"\\a\\b");
  EXPECT_EQ(files.at(L"f1")->ParentId, L"B");
  EXPECT_EQ(files.at(L"f0")->NamePath, kRootName);
  EXPECT_EQ(db.values, (std::map<int, std::wstring>{{0, L"7"}, {1, L"snap-7"}}));
}

// A child listed before its parent waits, with its files, and is written once the parent
// is there: in the same page, or in a later one. The tokens of a page whose folders wait
// are not stored, so a restart would ask for them again.
TEST_F(ScanWriterTest, ChildBeforeParentWaitsForIt) {
  Write(Page({Folder(L"C", L"B", L"c"), Folder(L"B", kRoot, L"b")}, {File(L"fc", L"C", L"c.txt")}), L"1", false);
  EXPECT_EQ(NamePathOf(L"C"), kRootName + L"\\b\\c");
  EXPECT_EQ(db.Files().at(L"fc")->NamePath, kRootName + L"\\b\\c");
  EXPECT_EQ(db.values.at(0), L"1");

  Write(Page({Folder(L"E", L"D", L"e")}, {File(L"fe", L"E", L"e.txt"), File(L"fd", L"D", L"d.txt")}), L"2", false);
  EXPECT_EQ(NamePathOf(L"E"), L"<none>");
  EXPECT_EQ(writer.Waiting(), 2u);
  EXPECT_EQ(db.values.at(0), L"1");
  EXPECT_TRUE(writer.MayGoOn());

  Write(Page({Folder(L"D", kRoot, L"d")}), L"3", false);
  EXPECT_EQ(NamePathOf(L"E"), kRootName + L"\\d\\e");
  EXPECT_EQ(db.Files().size(), 3u);
  EXPECT_EQ(writer.Waiting(), 0u);
  EXPECT_EQ(db.values.at(0), L"3");
}

// Folders whose parent never comes are given up when the listing is complete, and the
// last tokens are stored.
TEST_F(ScanWriterTest, OrphansAreGivenUpAtTheEnd) {
  Write(Page({Folder(L"X", L"NOWHERE", L"x")}), L"4", true);
  EXPECT_EQ(writer.Waiting(), 0u);
  EXPECT_EQ(NamePathOf(L"X"), L"<none>");
  EXPECT_EQ(db.values.at(0), L"4");
}

// A known folder is rewritten when anything listed differs, an empty stored entity tag
// included, and left alone when nothing does; a rename carries the descendants' name
// paths along.
TEST_F(ScanWriterTest, KnownFoldersFollowTheListing) {
  ASSERT_TRUE(db.InsertFolder(kRoot, L"", kRootName, kRootName, kRoot));
  ASSERT_TRUE(db.InsertFolder(L"A", kRoot, L"old", kRootName + L"\\old", kRoot + L"/A"));
  ASSERT_TRUE(db.InsertFolder(L"B", L"A", L"b", kRootName + L"\\old\\b", kRoot + L"/A/B", L"9"));
  Write(Page({Folder(L"A", kRoot, L"new", L"2")}, {File(L"fb", L"B", L"b.txt")}), L"1", false);
  auto folders = db.Folders();
  EXPECT_EQ(folders.at(L"A")->Name, L"new");
  EXPECT_EQ(folders.at(L"A")->Etage, L"2");
  EXPECT_EQ(folders.at(L"B")->NamePath, kRootName + L"\\new\\b");
  EXPECT_EQ(db.Files().at(L"fb")->NamePath, kRootName + L"\\new\\b");

  CacheFolder& marked = *folders.at(L"A");
  marked.State = 77;  // a local column: an unchanged listing must not overwrite it
  ASSERT_TRUE(db.folders.UpdateCatalog(marked));
  Write(Page({Folder(L"A", kRoot, L"new", L"2")}), L"2", false);
  EXPECT_EQ(db.Folders().at(L"A")->State, 77);
}

// A folder that moved and kept its id is moved with its subtree, never deleted; one that
// moved under a new id loses its old rows in the background.
TEST_F(ScanWriterTest, MovedFoldersStay) {
  Write(Page({Folder(L"A", kRoot, L"a"), Folder(L"T", kRoot, L"t"), Folder(L"M", L"A", L"m"), Folder(L"K", L"M", L"k")},
             {File(L"fk", L"K", L"k.txt")}),
        L"1", false);
  tagCatalogInfo moved = Folder(L"M", L"A", L"m", L"2");
  moved.moved = 1;
  moved.proxyID = L"M";
  moved.path = kRoot + L"/T/M";
  tagCatalogInfo renumbered = Folder(L"A2", kRoot, L"a", L"2");
  renumbered.moved = 1;
  renumbered.proxyID = L"A";
  renumbered.path = kRoot + L"/T/A2";
  Write(Page({moved}), L"2", false);
  EXPECT_TRUE(db.deletedTrees.empty());
  EXPECT_EQ(NamePathOf(L"M"), kRootName + L"\\t\\m");
  EXPECT_EQ(db.Folders().at(L"M")->ParentId, L"T");
  EXPECT_EQ(db.Folders().at(L"K")->Path, kRoot + L"/T/M/K");
  EXPECT_EQ(db.Files().at(L"fk")->NamePath, kRootName + L"\\t\\m\\k");

  Write(Page({renumbered}), L"3", false);
  EXPECT_EQ(db.deletedTrees.front(), L"A");
  EXPECT_EQ(NamePathOf(L"A"), L"<none>");
  EXPECT_EQ(NamePathOf(L"A2"), kRootName + L"\\t\\a");
}

// Files: a new entity tag, name or time rewrites the listed columns, an unchanged file is
// left alone, tombstones and moves away delete, a file listed live in another folder than
// its row's moves there, and a tombstoned folder's subtree goes.
TEST_F(ScanWriterTest, FilesFollowTheListing) {
  Write(Page({Folder(L"A", kRoot, L"a"), Folder(L"B", kRoot, L"b")},
             {File(L"same", L"A", L"s.txt"), File(L"tag", L"A", L"t.txt"), File(L"dead", L"A", L"d.txt"),
              File(L"away", L"A", L"w.txt"), File(L"wander", L"A", L"x.txt")}),
        L"1", false);
  auto before = db.Files();
  before.at(L"same")->Thumbnail = 5;
  ASSERT_TRUE(db.files.UpdateFile(*before.at(L"same")));

  tagContentInfo dead = File(L"dead", L"A", L"d.txt", L"2");
  dead.tombstoned = L"1";
  tagContentInfo away = File(L"away", L"A", L"w.txt", L"2");
  away.moved = 1;
  away.proxyID = L"away";
  tagCatalogInfo gone = Folder(L"B", kRoot, L"b", L"2");
  gone.tombstoned = L"1";
  Write(Page({gone}, {File(L"same", L"A", L"s.txt"), File(L"tag", L"A", L"t2.txt", L"2"), dead, away,
                      File(L"wander", kRoot, L"x.txt", L"2")}),
        L"2", false);
  auto files = db.Files();
  EXPECT_EQ(files.at(L"same")->Thumbnail, 5);
  EXPECT_EQ(files.at(L"tag")->Name, L"t2.txt");
  EXPECT_EQ(files.at(L"tag")->Etage, L"2");
  EXPECT_FALSE(files.count(L"dead"));
  EXPECT_FALSE(files.count(L"away"));
  ASSERT_TRUE(files.count(L"wander"));
  EXPECT_EQ(files.at(L"wander")->ParentId, kRoot);
  EXPECT_EQ(db.deletedTrees, std::vector<std::wstring>{L"B"});
}

// A folder listed with more files than one look-up of stored rows takes: every listed file
// finds its row, so unchanged rows keep their local columns and changed ones, in the last
// look-up too, take the listing.
TEST_F(ScanWriterTest, LargeFoldersMatchEveryRow) {
  const std::size_t count = CFileInfoTable::kMaxIdsPerQuery * 2 + 1;
  std::vector<tagContentInfo> listed;
  for (std::size_t i = 0; i < count; ++i) {
    listed.push_back(File(L"f" + std::to_wstring(i), L"A", L"n" + std::to_wstring(i) + L".txt"));
  }
  Write(Page({Folder(L"A", kRoot, L"a")}, listed), L"1", false);
  auto stored = db.Files();
  ASSERT_EQ(stored.size(), count);
  ASSERT_TRUE(db.connection.BeginTransaction());
  for (auto& [id, row] : stored) {
    row->Thumbnail = 5;
    ASSERT_TRUE(db.files.UpdateFile(*row));
  }
  ASSERT_TRUE(db.connection.CommitTransaction());
  for (tagContentInfo* changed : {&listed.front(), &listed.back()}) {
    changed->fileEtag = L"2";
    changed->contentName = L"renamed " + changed->contentID;
  }
  Write(Page({}, listed), L"2", false);
  const auto files = db.Files();
  ASSERT_EQ(files.size(), count);
  for (const auto& [id, row] : files) EXPECT_EQ(row->Thumbnail, 5) << plat::ToUtf8(id);
  EXPECT_EQ(files.at(listed.front().contentID)->Name, L"renamed " + listed.front().contentID);
  EXPECT_EQ(files.at(listed.back().contentID)->Name, L"renamed " + listed.back().contentID);
  EXPECT_EQ(files.at(L"f1")->Name, L"n1.txt");
}
