#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Text.h"
#include "server/src/disk/ICatalog.h"

namespace {

using CatalogSync = DiskTest;

struct Synced {
  std::map<std::wstring, tagCatalogInfo> folders;   // live entries by id
  std::map<std::wstring, tagContentInfo> files;
  std::vector<std::wstring> removedFolders;         // tombstones and moves, in order
  std::vector<std::wstring> removedFiles;
  std::wstring token;
  int pages = 0;
};

// Pages of syncDirFileInfo from token until completed (at most 50), as the cache scanner
// asks for them.
Synced SyncAll(const std::wstring& token, int pageSize, const std::vector<std::wstring>& folders = {},
               const std::wstring& depth = L"-1") {
  tagSyncDirFileInfoParam param;
  param.account = DiskTest::Account();
  param.catalogIDList = folders.empty() ? std::vector<std::wstring>{DiskTest::Root()} : folders;
  param.syncToken = token;
  param.syncFlag = L"0";
  param.depth = depth;
  param.pageSize = pageSize;
  Synced synced;
  for (int completed = 0; !completed && synced.pages < 50; ++synced.pages) {
    tagSyncDirFileInfoRet ret;
    EXPECT_EQ(CICatalog::syncDirFileInfo(param, ret, false, nullptr), 0);
    for (const tagCatalogInfo& f : ret.catalogInfoList) {
      if (f.tombstoned == L"1" || f.moved == 1) {
        synced.removedFolders.push_back(f.moved ? f.proxyID : f.catalogID);
      } else {
        synced.folders[f.catalogID] = f;
      }
    }
    for (const tagContentInfo& f : ret.contentInfoList) {
      if (f.tombstoned == L"1" || f.moved == 1) {
        synced.removedFiles.push_back(f.moved ? f.proxyID : f.contentID);
      } else {
        synced.files[f.contentID] = f;
      }
    }
    if (ret.catalogInfoList.empty() && ret.contentInfoList.empty() && !ret.completed) ADD_FAILURE() << "empty page";
    param.syncToken = ret.syncToken;
    param.snapshotToken = ret.snapshotToken;
    completed = ret.completed;
    synced.token = ret.syncToken;
  }
  return synced;
}

// The request: the list of folders, the token always, the optional texts only when set.
TEST_F(CatalogSync, RequestDocument) {
  tagSyncDirFileInfoParam param;
  param.account = Account();
  param.syncToken = L"0";
  param.strReserve = L"never sent";
  tagSyncDirFileInfoRet ret;
  ASSERT_EQ(CICatalog::syncDirFileInfo(param, ret, false, nullptr), 0);
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<syncDirFileInfo><syncDirFileInfoReq><account>" +
                std::string(kAccount) +
                "</account><catalogIDList length=\"0\"></catalogIDList><syncToken>0</syncToken><pageSize>0</pageSize>"
                "</syncDirFileInfoReq></syncDirFileInfo>");
  EXPECT_EQ(ret.completed, 1);
}

// From token "0" every live entry arrives once, in small pages, each folder after its
// parent; nothing deleted is reported.
TEST_F(CatalogSync, FullListingInPages) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(a, L"B");
  PutFile(b, "f1.txt", "1");
  PutFile(a, "f2.txt", "2");
  const std::wstring gone = PutFile(Root(), "gone.txt", "x");
  DELCATALOGRET deleted;
  ASSERT_EQ(CICatalog::delCatalogContent({Account(), {}, {gone}}, deleted, false), 0);
  const Synced synced = SyncAll(L"0", 2);
  EXPECT_GT(synced.pages, 3);
  EXPECT_TRUE(synced.removedFolders.empty());
  EXPECT_TRUE(synced.removedFiles.empty());
  EXPECT_EQ(synced.files.size(), 2u);
  EXPECT_TRUE(synced.folders.count(b));
  EXPECT_EQ(synced.folders.at(b).parentCatalogID, a);
  EXPECT_EQ(synced.folders.at(b).catalogLevel, L"2");
  EXPECT_EQ(synced.folders.at(Root()).parentCatalogID, L"root");
  EXPECT_FALSE(synced.files.count(gone));
}

// After a complete listing, the next sync from its token has exactly the changes: new and
// renamed entries, tombstones of deleted ones, and moves reported from the old place with
// the moved folder's contents listed again at the new one.
TEST_F(CatalogSync, IncrementalChanges) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(Root(), L"B");
  const std::wstring inA = MakeFolder(a, L"InA");
  const std::wstring deep = PutFile(inA, "deep.txt", "d");
  const std::wstring doomed = PutFile(b, "doomed.txt", "x");
  const std::wstring token = SyncAll(L"0", 0).token;
  EXPECT_TRUE(SyncAll(token, 0).folders.empty());

  tagMoveContentCatalogParam move;
  move.msisdn = Account();
  move.catalogInfoList = {inA};
  move.newCatalogID = b;
  tagMoveContentCatalogRet moved;
  ASSERT_EQ(CICatalog::MoveContentCatalog(move, moved, false), 0);
  DELCATALOGRET deleted;
  ASSERT_EQ(CICatalog::delCatalogContent({Account(), {}, {doomed}}, deleted, false), 0);
  const std::wstring fresh = MakeFolder(a, L"Fresh");

  const Synced changes = SyncAll(token, 0);
  EXPECT_EQ(changes.removedFolders, std::vector<std::wstring>{inA});
  EXPECT_EQ(changes.removedFiles, std::vector<std::wstring>{doomed});
  ASSERT_TRUE(changes.folders.count(inA));
  EXPECT_EQ(changes.folders.at(inA).parentCatalogID, b);
  EXPECT_TRUE(changes.folders.count(fresh));
  ASSERT_TRUE(changes.files.count(deep));
  EXPECT_EQ(changes.files.at(deep).parentCatalogId, inA);
  EXPECT_TRUE(SyncAll(changes.token, 0).folders.empty());
}

// A sync of one folder to a depth sees only changes inside it; new folders come with the
// parents the client may not know yet.
TEST_F(CatalogSync, ScopeAndDepth) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(Root(), L"B");
  const std::wstring token = SyncAll(L"0", 0).token;
  const std::wstring a1 = MakeFolder(a, L"A1");
  const std::wstring a2 = MakeFolder(a1, L"A2");
  PutFile(b, "outside.txt", "o");
  PutFile(a2, "bottom.txt", "o");
  const Synced inside = SyncAll(token, 0, {a});
  EXPECT_EQ(inside.folders.size(), 2u);
  EXPECT_EQ(inside.files.size(), 1u);
  const Synced shallow = SyncAll(token, 0, {a}, L"0");
  EXPECT_EQ(shallow.folders.size(), 1u);
  EXPECT_TRUE(shallow.files.empty());
  const Synced fromTop = SyncAll(L"0", 0, {a1});
  EXPECT_TRUE(fromTop.folders.count(a2));
}

// Tokens that are not a change number of the account are refused.
TEST_F(CatalogSync, BadTokens) {
  for (const wchar_t* token : {L"abc", L"-1", L"99999999", L"12345678901234567890"}) {
    tagSyncDirFileInfoParam param;
    param.account = Account();
    param.catalogIDList = {Root()};
    param.syncToken = token;
    tagSyncDirFileInfoRet ret;
    EXPECT_EQ(CICatalog::syncDirFileInfo(param, ret, false, nullptr), 200000400) << plat::ToUtf8(token);
  }
}

// The whole tree: the emulator sends the hidden fixed folders, the reader leaves them out.
TEST_F(CatalogSync, WholeTree) {
  const std::wstring a = MakeFolder(Root(), L"A");
  MakeFolder(a, L"A1");
  tagGetWholeCatalogRet root;
  ASSERT_EQ(CICatalog::GetWholeCatalog({Account()}, root, false, nullptr), 0);
  EXPECT_NE(Bodies(kCatalogPath).back().find("<getWholeCatalog><ownerMSISDN>"), std::string::npos);
  EXPECT_EQ(root.catalogID, Root());
  ASSERT_EQ(root.childNodeList.size(), 5u);
  const auto it = std::find_if(root.childNodeList.begin(), root.childNodeList.end(),
                               [&](const tagGetWholeCatalogRet& n) { return n.catalogID == a; });
  ASSERT_NE(it, root.childNodeList.end());
  ASSERT_EQ(it->childNodeList.size(), 1u);
  EXPECT_EQ(it->childNodeList[0].catalogName, L"A1");
}

// The recursive listing: one page per folder down to the depth, each with its entries.
TEST_F(CatalogSync, RecursiveListing) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring a1 = MakeFolder(a, L"A1");
  MakeFolder(a1, L"A2");
  PutFile(a1, "x.txt", "x");
  const struct {
    std::wstring depth;
    std::size_t pages;
  } cases[] = {{L"1", 1}, {L"2", 2}, {L"", 3}, {L"-1", 3}};
  for (const auto& c : cases) {
    tagGetRecursiveDiskRet ret;
    ASSERT_EQ(CICatalog::GetRecursiveDisk({Account(), a, L"", L"", L"", c.depth}, ret, nullptr, nullptr), 0);
    EXPECT_EQ(ret.completion, L"1");
    ASSERT_EQ(ret.getDiskResults.size(), c.pages) << plat::ToUtf8(c.depth);
    EXPECT_EQ(ret.getDiskResults[0].parentCatalogID, a);
    if (c.pages > 1) {
      EXPECT_EQ(ret.getDiskResults[1].contentList.size(), 1u);
    }
  }
  EXPECT_NE(Bodies(kCatalogPath).back().find("<getRecursiveDisk><getRecursiveDiskReq><account>"), std::string::npos);
}

}  // namespace
