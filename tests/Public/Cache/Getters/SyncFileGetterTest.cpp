#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Cache/CacheFolder.h"
#include "Cache/Getters/CSyncFileGetter.h"
#include "QuorelSdk/SdkCatalog.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "sdk/SdkFixture.h"
#include "support/ManualClock.h"

namespace {

// The cache that owns the folders: the test's account and the items it was given.
class FakeCatalog : public ICacheCatalog {
 public:
  std::wstring GetAccount() override { return SdkTest::Account(); }
  bool QueryItemSync(const std::wstring& id, std::unique_ptr<CacheFolder>& row) override {
    const auto it = folders.find(id);
    if (it == folders.end()) return false;
    row = std::make_unique<CacheFolder>();
    row->Id = id;
    row->Path = it->second;
    return true;
  }
  bool GetNamePathSync(const std::wstring&, std::wstring& path) override {
    path = namePath;
    return answers;
  }
  std::map<std::wstring, std::wstring> folders;  // id to Path
  std::wstring namePath;
  bool answers = true;
};

class SyncFileGetterTest : public SdkTest {
 protected:
  static tagCatalogInfo NewFolder(const std::wstring& parent, const std::wstring& name) {
    tagCreateCatalogParam param;
    param.parentCatalogID = parent;
    param.newCatalogName = name;
    param.ownerMSISDN = Account();
    tagCreateCatalogRet ret;
    EXPECT_EQ(SyncCreateCatalogExt(param, ret), 0);
    return ret.catalogInfo;
  }

  static FolderTreeNode RootNode(const tagCatalogInfo& folder) {
    FolderTreeNode node;
    node.item = std::make_unique<CacheFolder>();
    node.item->Id = folder.catalogID;
    node.item->Path = folder.path;
    return node;
  }

  static std::vector<std::wstring> FileNames(const FolderTreeNode& node) {
    std::vector<std::wstring> names;
    for (const auto& file : node.files) names.push_back(file->Name);
    return names;
  }

  static std::vector<std::wstring> ChildNames(const FolderTreeNode& node) {
    std::vector<std::wstring> names;
    for (const FolderTreeNode& child : node.children) names.push_back(child.item->Name);
    return names;
  }

  // The folder ids of the listing requests, oldest first.
  static std::vector<std::wstring> Listed() {
    std::vector<std::wstring> ids;
    for (const support::JournalEntry& entry : Requests(kCatalogPath)) {
      plat::XmlCursor xml;
      xml.SetDoc(plat::FromUtf8(entry.body));
      if (xml.FindElem(L"getDisk") && xml.FindChildElem(L"catalogID")) ids.push_back(xml.GetChildData());
    }
    return ids;
  }

  static void FailListings(int count, int after) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9304).Root("getDisk").After(after)));
    }
  }

  void SetUp() override {
    SdkTest::SetUp();
    clock_.AdvanceOnWaits();
  }

  support::ManualClock clock_;
  FakeCatalog cache_;
};

// The tree is listed depth first, a folder's files before its subfolders; files get the
// folder's Path, one slash and their id as NamePath; an empty folder is a node without
// children or files.
TEST_F(SyncFileGetterTest, ListsTheTreeDepthFirst) {
  const tagCatalogInfo top = NewFolder(Root(), L"top");
  const tagCatalogInfo s1 = NewFolder(top.catalogID, L"s1");
  const tagCatalogInfo s1a = NewFolder(s1.catalogID, L"s1a");
  const tagCatalogInfo s2 = NewFolder(top.catalogID, L"s2");
  PutFile(top.catalogID, "a.txt", "a");
  PutFile(s1.catalogID, "b.txt", "bb");
  ASSERT_TRUE(Emu().Reset());
  FolderTreeNode root = RootNode(top);
  ASSERT_EQ(ListCloudTreeForDownload(top.catalogID, root, nullptr, cache_), 0);
  EXPECT_EQ(FileNames(root), std::vector<std::wstring>{L"a.txt"});
  ASSERT_EQ(ChildNames(root), (std::vector<std::wstring>{L"s1", L"s2"}));
  const FolderTreeNode& first = root.children[0];
  EXPECT_EQ(first.item->Path, s1.path);
  EXPECT_EQ(first.item->ParentId, top.catalogID);
  EXPECT_EQ(FileNames(first), std::vector<std::wstring>{L"b.txt"});
  EXPECT_EQ(first.files[0]->ContentSize, 2);
  EXPECT_EQ(first.files[0]->NamePath, s1.path + L"/" + first.files[0]->Id);
  EXPECT_EQ(ChildNames(first), std::vector<std::wstring>{L"s1a"});
  EXPECT_TRUE(root.children[1].children.empty() && root.children[1].files.empty());
  EXPECT_EQ(Listed(), (std::vector<std::wstring>{top.catalogID, s1.catalogID, s1a.catalogID, s2.catalogID}));
}

// A folder that fails three times in a row (50 ms of the clock apart) fails the walk; what was listed
// before stays. Two failures are retried away.
TEST_F(SyncFileGetterTest, ThreeFailuresOfAFolderFailTheWalk) {
  const tagCatalogInfo top = NewFolder(Root(), L"top");
  const tagCatalogInfo s1 = NewFolder(top.catalogID, L"s1");
  NewFolder(top.catalogID, L"s2");
  PutFile(s1.catalogID, "b.txt", "b");
  for (int failures : {2, 3}) {
    SCOPED_TRACE(failures);
    ASSERT_TRUE(Emu().Reset());
    FailListings(failures, 2);
    const std::uint64_t start = clock_.TickCount64();
    FolderTreeNode root = RootNode(top);
    CSyncFileGetter lister(clock_);
    EXPECT_EQ(lister.ListFolder(TreeListingRequest(Account(), top.catalogID, top.path), root, nullptr), failures == 2);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(FileNames(root.children[0]), std::vector<std::wstring>{L"b.txt"});
    EXPECT_EQ(Listed().size(), 2u + failures + (failures == 3 ? 0 : 1));
    EXPECT_EQ(clock_.TickCount64() - start, 100u);
  }
}

// A cancel flag of 1 after a failed call ends the walk with that one call.
TEST_F(SyncFileGetterTest, CancelAfterAFailedCallStops) {
  FailListings(1, 0);
  int cancel = 1;
  FolderTreeNode root;
  CSyncFileGetter lister;
  EXPECT_FALSE(lister.ListFolder(TreeListingRequest(Account(), Root(), L""), root, &cancel));
  EXPECT_EQ(Listed().size(), 1u);
}

// The server records of chosen entries of a cached folder; an id not in the folder gives
// nothing; a folder the cache does not know sends no request.
TEST_F(SyncFileGetterTest, QueryCloudItemsById) {
  const tagCatalogInfo top = NewFolder(Root(), L"top");
  const tagCatalogInfo sub = NewFolder(top.catalogID, L"sub");
  const std::wstring file = PutFile(top.catalogID, "c.txt", "ccc");
  PutFile(top.catalogID, "other.txt", "o");
  cache_.folders[top.catalogID] = top.path;
  CacheItemList folders;
  CacheItemList files;
  QueryCloudItemsById(L"unknown", cache_, {file}, folders, files);
  EXPECT_TRUE(Listed().empty());
  QueryCloudItemsById(top.catalogID, cache_, {file, sub.catalogID, L"missing"}, folders, files);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->Name, L"sub");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]->Name, L"c.txt");
  EXPECT_EQ(files[0]->ContentSize, 3);
  EXPECT_EQ(files[0]->NamePath, top.path + L"/" + file);
}

// The name path comes with the caller's separator between the names, without one at the
// end; nothing when the cache does not answer.
TEST_F(SyncFileGetterTest, NamePathWithSeparator) {
  const struct {
    const wchar_t* answer;
    const wchar_t* separator;
    const wchar_t* path;
  } cases[] = {{L"a/b/", L"\\", L"a\\b"}, {L"a/b", L" > ", L"a > b"}, {L"/", L"\\", L""}, {L"", L"/", L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    cache_.namePath = c.answer;
    EXPECT_EQ(GetNamePathSync(cache_, L"id", c.separator), c.path);
  }
  cache_.answers = false;
  cache_.namePath = L"a/";
  EXPECT_EQ(GetNamePathSync(cache_, L"id", L"\\"), L"");
}

}  // namespace
