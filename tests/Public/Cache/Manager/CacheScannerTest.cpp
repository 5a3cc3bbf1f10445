#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Manager/CCacheScanner.h"
#include "QuorelSdk/SdkCatalog.h"
#include "ScanTestSupport.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "server/src/disk/ICatalog.h"
#include "support/ManualClock.h"

namespace {

const std::wstring kRootName = CScanWriter::kRootName;

// An entry as the cloud and the cache both know it: kind, parent and name.
using Tree = std::map<std::wstring, std::wstring>;  // id -> "D|F parent name"

class CacheScannerTest : public SdkTest {
 protected:
  static short StyleOf(const std::wstring&) { return 0; }

  std::unique_ptr<CCacheScanner> NewScanner() {
    return std::make_unique<CCacheScanner>(db.Store(), &StyleOf, clock);
  }

  // Starts the scanner from the stored tokens and runs it as the cache thread does until
  // its listing is written (at most 60 s of real time).
  bool Sync(CCacheScanner& scanner) {
    if (!scanner.Start(Account(), Stored(0), Stored(1))) return false;
    return Drive(scanner, [&] { return scanner.Complete(); });
  }

  bool Drive(CCacheScanner& scanner, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (scanner.RunStep()) ++changedListings;
      clock.Advance(CCacheScanner::kFirstRetryMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::wstring Stored(int key) { return db.values.count(key) ? db.values.at(key) : L""; }

  // The cloud's tree below the root, listed folder by folder.
  Tree Cloud() {
    Tree tree;
    std::vector<std::wstring> folders{Root()};
    while (!folders.empty()) {
      const std::wstring id = folders.back();
      folders.pop_back();
      tagGetDiskParam param;
      param.MSISDN = Account();
      param.catalogID = id;
      tagGetDiskRet ret;
      EXPECT_EQ(SyncLsAll(param, ret, nullptr), 0);
      for (const tagCatalogInfo& f : ret.catalogList) {
        tree[f.catalogID] = L"D " + id + L" " + f.catalogName;
        folders.push_back(f.catalogID);
      }
      for (const tagContentInfo& f : ret.contentList) tree[f.contentID] = L"F " + id + L" " + f.contentName;
    }
    return tree;
  }

  // The cache's rows below the root; every name path follows its parent's.
  Tree Cache() {
    Tree tree;
    auto folders = db.Folders();
    const auto namePathOf = [&](const std::wstring& parent) {
      return folders.count(parent) ? folders.at(parent)->NamePath : L"<no parent row>";
    };
    for (const auto& [id, row] : folders) {
      if (id == Root()) continue;
      tree[id] = L"D " + row->ParentId + L" " + row->Name;
      EXPECT_EQ(row->NamePath, namePathOf(row->ParentId) + L"\\" + row->Name) << plat::ToUtf8(id);
    }
    for (const auto& [id, row] : db.Files()) {
      tree[id] = L"F " + row->ParentId + L" " + row->Name;
      EXPECT_EQ(row->NamePath, namePathOf(row->ParentId)) << plat::ToUtf8(id);
    }
    return tree;
  }

  // The sync requests sent, oldest first.
  std::vector<std::string> SyncBodies() {
    std::vector<std::string> bodies;
    for (const std::string& body : Bodies(kCatalogPath)) {
      if (body.find("<syncDirFileInfo") != std::string::npos) bodies.push_back(body);
    }
    return bodies;
  }

  std::vector<std::string> SentTokens() {
    std::vector<std::string> tokens;
    for (const std::string& body : SyncBodies()) {
      const std::size_t at = body.find("<syncToken>");
      tokens.push_back(body.substr(at + 11, body.find("</syncToken>") - at - 11));
    }
    return tokens;
  }

  void Fill(const std::wstring& parent, int folders, int files) {
    PostHook("disk-fill", "account=" + std::string(kAccount) + "&parent=" + plat::ToUtf8(parent) +
                              "&folders=" + std::to_string(folders) + "&files=" + std::to_string(files));
  }

  support::ManualClock clock;
  ScanDb db;
  int changedListings = 0;  // steps of Drive that completed a listing which changed rows
};

}  // namespace

// The first sync waits 15 s, sends token "0", reads the whole tree in pages of 400 and
// leaves Cache.db equal to the cloud, with the last tokens stored.
TEST_F(CacheScannerTest, FirstSyncMirrorsTheCloud) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(a, L"B");
  PutFile(b, "deep.txt", "d");
  Fill(Root(), 20, 450);
  Fill(a, 30, 40);
  auto scanner = NewScanner();
  ASSERT_TRUE(scanner->Start(Account(), L"", L""));
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(CCacheScanner::kStartDelayMs - 1);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_TRUE(SentTokens().empty());
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Complete(); }));
  const std::vector<std::string> tokens = SentTokens();
  ASSERT_GE(tokens.size(), 2u);
  EXPECT_EQ(tokens.front(), "0");
  EXPECT_NE(SyncBodies().front().find("<pageSize>400</pageSize>"), std::string::npos);
  EXPECT_EQ(Cache(), Cloud());
  EXPECT_FALSE(Stored(0).empty());
  EXPECT_NE(Stored(0), L"0");
}

// After a restart the scanner goes on from the stored tokens and takes in renames, moves,
// deletions and new folders (a new folder's child included), ending equal to the cloud
// again; an empty moved folder is not lost.
TEST_F(CacheScannerTest, RestartGoesOnFromTheTokens) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(a, L"B");
  const std::wstring empty = MakeFolder(a, L"Empty");
  const std::wstring t = MakeFolder(Root(), L"T");
  const std::wstring doomed = MakeFolder(Root(), L"Doomed");
  MakeFolder(doomed, L"Inside");
  const std::wstring file = PutFile(b, "f.txt", "1");
  const std::wstring gone = PutFile(a, "gone.txt", "1");
  Fill(b, 3, 5);
  ASSERT_TRUE(Sync(*NewScanner()));
  ASSERT_EQ(Cache(), Cloud());
  const std::string stored = plat::ToUtf8(Stored(0));

  tagUpdateCatalogInfoParam rename;
  rename.MSISDN = Account();
  rename.catalogID = a;
  rename.catalogName = L"A renamed";
  tagUpdateCatalogInfoRet renamed;
  ASSERT_EQ(SyncUpdateCatalogInfo(rename, renamed), 0);
  tagMoveContentCatalogParam move;
  move.msisdn = Account();
  move.catalogInfoList = {b, empty};
  move.contentInfoList = {file};
  move.newCatalogID = t;
  tagMoveContentCatalogRet moved;
  ASSERT_EQ(CICatalog::MoveContentCatalog(move, moved, false), 0);
  DELCATALOGRET deleted;
  ASSERT_EQ(CICatalog::delCatalogContent({Account(), {doomed}, {gone}}, deleted, false), 0);
  const std::wstring fresh = MakeFolder(t, L"Fresh");
  MakeFolder(fresh, L"Child");
  PutFile(fresh, "new.txt", "n");

  Emu().Reset();
  ASSERT_TRUE(Sync(*NewScanner()));
  EXPECT_EQ(SentTokens().front(), stored);
  EXPECT_EQ(Cache(), Cloud());
  EXPECT_TRUE(db.Folders().count(empty));
}

// Once a page is written the next one is asked for at once: the scanner's thread does not
// wait out its poll, so the clock need not move.
TEST_F(CacheScannerTest, NextPageGoesOutAtOnce) {
  Fill(Root(), 0, 450);
  auto scanner = NewScanner();
  ASSERT_TRUE(scanner->Start(Account(), L"", L""));
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(CCacheScanner::kStartDelayMs);
  const std::uint64_t tick = clock.TickCount64();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (scanner->Requests() < 2 && std::chrono::steady_clock::now() < deadline) {
    scanner->RunStep();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(scanner->Requests(), 2u);
  EXPECT_EQ(clock.TickCount64(), tick);
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Complete(); }));
  EXPECT_EQ(Cache(), Cloud());
}

// A failing service is asked again after 1 s, then 2 s, then 4 s of the scanner's clock,
// never at once; once it answers, the sync completes.
TEST_F(CacheScannerTest, FailuresBackOff) {
  MakeFolder(Root(), L"A");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9999).Root("syncDirFileInfo").Always()));
  auto scanner = NewScanner();
  ASSERT_TRUE(scanner->Start(Account(), L"", L""));
  std::vector<std::uint64_t> sentAt;
  ASSERT_TRUE(Drive(*scanner, [&] {
    if (scanner->Requests() > sentAt.size()) sentAt.push_back(clock.TickCount64());
    return sentAt.size() == 4;
  }));
  EXPECT_GE(sentAt[1] - sentAt[0], 1000u);
  EXPECT_GE(sentAt[2] - sentAt[1], 2000u);
  EXPECT_GE(sentAt[3] - sentAt[2], 4000u);
  ASSERT_TRUE(Emu().Reset());
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Complete(); }));
  EXPECT_EQ(Cache(), Cloud());
}

// A server event after the listing is complete starts one new sync from the stored token;
// without one the scanner sends nothing more.
TEST_F(CacheScannerTest, RefreshSyncsOnceMore) {
  MakeFolder(Root(), L"A");
  auto scanner = NewScanner();
  ASSERT_TRUE(Sync(*scanner));
  const std::uint64_t sent = scanner->Requests();
  const std::string stored = plat::ToUtf8(Stored(0));
  for (int i = 0; i < 50; ++i) {
    scanner->RunStep();
    clock.Advance(CCacheScanner::kFirstRetryMs);
  }
  EXPECT_EQ(scanner->Requests(), sent);
  const std::wstring later = MakeFolder(Root(), L"Later");
  scanner->SetRefresh();
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Requests() == sent + 1 && scanner->Complete(); }));
  EXPECT_TRUE(db.Folders().count(later));
  EXPECT_EQ(SentTokens().back(), stored);
}

// A completed listing that wrote rows is told once, by the step that completes it; steps
// after it, and a later sync that finds nothing new, tell nothing; one that brings a folder
// tells again.
TEST_F(CacheScannerTest, CompletedChangesAreToldOnce) {
  MakeFolder(Root(), L"A");
  auto scanner = NewScanner();
  ASSERT_TRUE(Sync(*scanner));
  EXPECT_EQ(changedListings, 1);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(scanner->RunStep());

  std::uint64_t sent = scanner->Requests();
  scanner->SetRefresh();
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Requests() == sent + 1 && scanner->Complete(); }));
  EXPECT_EQ(changedListings, 1) << "nothing new was written";

  MakeFolder(Root(), L"Later");
  sent = scanner->Requests();
  scanner->SetRefresh();
  ASSERT_TRUE(Drive(*scanner, [&] { return scanner->Requests() == sent + 1 && scanner->Complete(); }));
  EXPECT_EQ(changedListings, 2);
}
