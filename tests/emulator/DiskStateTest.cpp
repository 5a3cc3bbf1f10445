#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/Store.h"
#include "families/DiskCodes.h"
#include "families/DiskQuery.h"
#include "families/DiskState.h"
#include "families/DiskSync.h"
#include "support/TempHome.h"

namespace emu::disk {
namespace {

constexpr char kOwner[] = "13955556666";

class DiskStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(store_.Open(dir_.File("emulator.db")), 0);
    DiskState::AddSchema(store_);
    ASSERT_EQ(store_.Migrate(), 0);
    ASSERT_EQ(state_.Ensure(kOwner), 0);
  }

  DiskTree Tree(const std::string& owner = kOwner) {
    std::optional<DiskTree> tree;
    EXPECT_EQ(state_.Load(owner, &tree), 0);
    return *tree;
  }

  std::string Folder(const std::string& parent, const std::string& name) {
    disk::Folder created;
    EXPECT_EQ(state_.CreateFolder(kOwner, parent, name, "0", NameClash::Refuse, &created), 0) << name;
    return created.id;
  }

  std::string Put(const std::string& parent, const std::string& name, const std::string& body) {
    File stored;
    EXPECT_EQ(state_.PutFile(kOwner, parent, name, body, &stored), 0) << name;
    return stored.id;
  }

  std::vector<Change> Changes(std::int64_t after = 0) {
    std::vector<Change> changes;
    EXPECT_EQ(state_.Rows().LoadChanges(kOwner, after, &changes), 0);
    return changes;
  }

  std::int64_t Seq() {
    std::int64_t seq = 0;
    EXPECT_EQ(state_.Rows().CurrentSeq(kOwner, &seq), 0);
    return seq;
  }

  SyncPage Sync(const SyncRequest& request) {
    SyncPage page;
    EXPECT_EQ(state_.LoadSyncSnapshot(kOwner, &snapshot_), 0);
    if (!snapshot_) return page;
    const std::span<const Change> changes = snapshot_->After(ParseSyncToken(request.syncToken));
    EXPECT_EQ(BuildSyncPage(snapshot_->tree, changes, snapshot_->seq, request, &page), 0);
    return page;
  }

  std::shared_ptr<const SyncSnapshot> Snapshot() {
    std::shared_ptr<const SyncSnapshot> snapshot;
    EXPECT_EQ(state_.LoadSyncSnapshot(kOwner, &snapshot), 0);
    return snapshot;
  }

  support::TempDir dir_;
  Store store_;
  DiskState state_{store_, dir_.File("blobs")};
  std::shared_ptr<const SyncSnapshot> snapshot_;  // what the last sync page points into
};

// A new disk has its fixed folders once, whatever number of threads ask for it at once;
// the seed runs only for the disk it makes.
TEST_F(DiskStateTest, FixedFoldersOnceAndSeedOnce) {
  int seeded = 0;
  auto seed = [&](DiskState&, const std::string&) {
    ++seeded;
    return 0;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { EXPECT_EQ(state_.Ensure("13800000009", seed), 0); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(seeded, 1);
  const DiskTree tree = Tree("13800000009");
  EXPECT_EQ(tree.Folders().size(), 8u);
  EXPECT_EQ(tree.FindFolder(kRootId)->parent, kRootParent);
  EXPECT_TRUE(tree.FindFolder(kDraftFolder)->hidden);
  EXPECT_FALSE(tree.FindFolder(kRecycleBin)->hidden);
}

// A failing seed leaves no disk behind: the next request makes it again.
TEST_F(DiskStateTest, FailedSeedRollsBack) {
  EXPECT_EQ(state_.Ensure("13800000008", [](DiskState&, const std::string&) { return kBadRequest; }), kBadRequest);
  EXPECT_TRUE(Tree("13800000008").Folders().empty());
  EXPECT_EQ(state_.Ensure("13800000008"), 0);
  EXPECT_EQ(Tree("13800000008").Folders().size(), 8u);
}

// Bodies are stored once per content under their MD5; a second body of a name is a new
// version of the same file, and the quota counts only the difference.
TEST_F(DiskStateTest, BodiesAndVersions) {
  const std::string a = Put(kRootId, "a.txt", "same bytes");
  const std::string b = Put(kRootId, "b.txt", "same bytes");
  const DiskTree tree = Tree();
  EXPECT_EQ(tree.FindFile(a)->digest, DiskBlobs::Md5("same bytes"));
  EXPECT_EQ(tree.FindFile(a)->digest, tree.FindFile(b)->digest);
  std::string body;
  ASSERT_TRUE(state_.Blobs().Get(tree.FindFile(a)->digest, &body));
  EXPECT_EQ(body, "same bytes");
  EXPECT_EQ(Put(kRootId, "a.txt", "other"), a);
  std::vector<Version> versions;
  ASSERT_EQ(state_.Rows().LoadVersions(a, &versions), 0);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].version, 2);
  EXPECT_EQ(versions[0].size, 5);
  EXPECT_FALSE(state_.Blobs().Get("../emulator.db", &body));
}

// A file given an update time keeps it in the tree; an unknown file is refused.
TEST_F(DiskStateTest, SetUpdatedStampsTheFile) {
  const std::string a = Put(kRootId, "a.txt", "a");
  ASSERT_EQ(state_.SetUpdated(kOwner, a, "20261201120000"), 0);
  EXPECT_EQ(Tree().FindFile(a)->updated, "20261201120000");
  EXPECT_EQ(state_.SetUpdated(kOwner, "no-such-file", "20261201120000"), kFileMissing);
  for (const std::string& stamp : {std::string("20261201120000"), DiskState::Now()}) EXPECT_TRUE(DiskState::ValidStamp(stamp)) << stamp;
  for (const std::string stamp : {"", "2026120112000", "202612011200000", "2026-12-01 1200", "2026120112000x"}) {
    EXPECT_FALSE(DiskState::ValidStamp(stamp)) << stamp;
  }
}

// The quota refuses what would not fit, counting a replaced body as freed.
TEST_F(DiskStateTest, Quota) {
  ASSERT_EQ(store_.Exec("UPDATE disk_account SET quota = 10 WHERE account = ?", {std::string(kOwner)}), 0);
  Put(kRootId, "f", "12345678");
  File stored;
  EXPECT_EQ(state_.PutFile(kOwner, kRootId, "g", "123", &stored), kDiskFull);
  EXPECT_EQ(state_.PutFile(kOwner, kRootId, "f", "1234567890", &stored), 0);
  std::vector<std::string> ids;
  EXPECT_EQ(state_.Copy(kOwner, {stored.id}, {}, kRootId, &ids), kDiskFull);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(Tree().ChildFiles(kRootId).size(), 1u);
}

// A put finds its folder and its name's holder by lookup: only a live folder of the account
// takes a file, a folder's name is taken, a deleted file's name is free again, and a new
// version keeps the file's tags.
TEST_F(DiskStateTest, PutFindsItsPlace) {
  const std::string gone = Folder(kRootId, "gone");
  ASSERT_EQ(state_.Delete(kOwner, {gone}, {}), 0);
  Folder(kRootId, "taken");
  const std::string deleted = Put(kRootId, "again", "1");
  ASSERT_EQ(state_.Delete(kOwner, {}, {deleted}), 0);
  ASSERT_EQ(state_.Ensure("13800000007"), 0);
  const std::string foreign = [&] {
    disk::Folder f;
    EXPECT_EQ(state_.CreateFolder("13800000007", kRootId, "theirs", "0", NameClash::Refuse, &f), 0);
    return f.id;
  }();
  const struct {
    std::string parent;
    std::string name;
    int code;
  } refusals[] = {{gone, "f", kFolderMissing},
                  {foreign, "f", kFolderMissing},
                  {"00020000000000009999", "f", kFolderMissing},
                  {kRootId, "taken", kNameTaken},
                  {kRootId, "a/b", kBadFileName}};
  File stored;
  for (const auto& r : refusals) EXPECT_EQ(state_.PutFile(kOwner, r.parent, r.name, "x", &stored), r.code) << r.name;
  EXPECT_NE(Put(kRootId, "again", "2"), deleted);
  const std::string tagged = Put(kRootId, "tagged", "1");
  std::vector<File> updated;
  ASSERT_EQ(state_.UpdateFiles(kOwner, {{tagged, "tagged", "", {"t"}}}, false, &updated), 0);
  EXPECT_EQ(Put(kRootId, "tagged", "2"), tagged);
  EXPECT_EQ(Tree().FindFile(tagged)->tags, (std::vector<std::string>{"t"}));
  EXPECT_EQ(Tree().FindFile(tagged)->version, 2);
}

// A new folder's name meets the live entries of its parent only: a file of that name
// there takes it (each way of meeting a taken name), one elsewhere or deleted does not.
TEST_F(DiskStateTest, NewFolderMeetsItsParentsFiles) {
  const std::string other = Folder(kRootId, "other");
  Put(kRootId, "file", "1");
  Put(other, "elsewhere", "1");
  ASSERT_EQ(state_.Delete(kOwner, {}, {Put(kRootId, "deleted", "1")}), 0);
  const struct {
    std::string name;
    NameClash clash;
    int code;
    std::string made;
  } cases[] = {{"file", NameClash::Refuse, kNameTaken, ""},
               {"file", NameClash::Fail, kFolderNameTaken, ""},
               {"file", NameClash::UseExisting, kNameTaken, ""},
               {"file", NameClash::Rename, 0, "file(1)"},
               {"elsewhere", NameClash::Refuse, 0, "elsewhere"},
               {"deleted", NameClash::Refuse, 0, "deleted"}};
  for (const auto& c : cases) {
    disk::Folder created;
    EXPECT_EQ(state_.CreateFolder(kOwner, kRootId, c.name, "0", c.clash, &created), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(created.name, c.made);
    }
  }
}

// The bytes counted for the quota are those of the live files after every kind of edit,
// and a failed edit counts nothing.
TEST_F(DiskStateTest, UsedBytesFollowEdits) {
  auto expectCounted = [&](const char* step) {
    std::int64_t live = 0, quota = 0, used = -1;
    const DiskTree tree = Tree();
    for (const File& f : tree.Files()) live += f.deleted ? 0 : f.size;
    ASSERT_EQ(state_.Rows().Space(kOwner, &quota, &used), 0);
    EXPECT_EQ(used, live) << step;
  };
  const std::string dir = Folder(kRootId, "dir");
  const std::string a = Put(dir, "a", "12345");
  Put(kRootId, "b", "123");
  expectCounted("put");
  Put(dir, "a", "1234567");
  expectCounted("new version");
  std::vector<std::string> ids;
  ASSERT_EQ(state_.Copy(kOwner, {}, {dir}, kRootId, &ids), 0);
  expectCounted("copy");
  ASSERT_EQ(state_.ManageVersions(kOwner, {{a, 1}}, 1), 0);
  expectCounted("restored version");
  ASSERT_EQ(state_.Delete(kOwner, {dir}, {}), 0);
  expectCounted("deleted folder");
  ASSERT_EQ(state_.Delete(kOwner, {ids.front(), "00020000000000009999"}, {}), kFolderMissing);
  expectCounted("failed delete");
}

// Names: what is refused for files and folders alike.
TEST(DiskNames, Valid) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {{"a", true},        {"中文 名.txt", true}, {"", false},         {".", false},
               {"..", false},      {"a/b", false},        {"a\\b", false},     {"a:b", false},
               {"tab\there", false}, {"q?", false},        {std::string(255, 'x'), true},
               {std::string(256, 'x'), false}};
  for (const auto& c : cases) EXPECT_EQ(DiskState::ValidName(c.name), c.valid) << c.name;
}

// Free names keep the suffix; a leading dot starts none.
TEST_F(DiskStateTest, FreeNames) {
  Put(kRootId, "a.txt", "1");
  Put(kRootId, "a(1).txt", "1");
  Put(kRootId, ".profile", "1");
  Folder(kRootId, "dir.d");
  const DiskTree tree = Tree();
  EXPECT_EQ(tree.FreeName(kRootId, "a.txt"), "a(2).txt");
  EXPECT_EQ(tree.FreeName(kRootId, ".profile"), ".profile(1)");
  EXPECT_EQ(tree.FreeName(kRootId, "dir.d"), "dir(1).d");
  EXPECT_EQ(tree.FreeName(kRootId, "new"), "new");
}

// Depth: a folder at the deepest level takes no child, and a subtree that would pass it
// is neither moved nor copied there.
TEST_F(DiskStateTest, DepthLimit) {
  std::string parent = kRootId;
  for (int level = 1; level <= kMaxLevel; ++level) parent = Folder(parent, "l" + std::to_string(level));
  disk::Folder created;
  EXPECT_EQ(state_.CreateFolder(kOwner, parent, "too deep", "0", NameClash::Refuse, &created), kTooDeep);
  const std::string two = Folder(kRootId, "two");
  Folder(two, "levels");
  Moved moved;
  EXPECT_EQ(state_.Move(kOwner, {}, {two}, Tree().FindFolder(parent)->parent, &moved), kTooDeep);
  std::vector<std::string> ids;
  EXPECT_EQ(state_.Copy(kOwner, {}, {two}, parent, &ids), kTooDeep);
}

// The change log: creation, deletion with the old parent, and a moved folder logged from
// its old place with its whole subtree again.
TEST_F(DiskStateTest, ChangeLog) {
  const std::string a = Folder(kRootId, "a");
  const std::string b = Folder(kRootId, "b");
  const std::string inner = Folder(a, "inner");
  const std::string file = Put(inner, "f", "x");
  const std::int64_t before = Seq();
  Moved moved;
  ASSERT_EQ(state_.Move(kOwner, {}, {inner}, b, &moved), 0);
  ASSERT_EQ(state_.Delete(kOwner, {}, {file}), 0);
  std::vector<std::string> log;
  for (const Change& c : Changes(before)) log.push_back(std::string{c.kind, c.op} + ":" + c.item + "@" + c.parent);
  EXPECT_EQ(log, (std::vector<std::string>{"DM:" + inner + "@" + a, "DP:" + inner + "@" + b,
                                           "FP:" + file + "@" + inner, "FX:" + file + "@" + inner}));
}

// Each file gets back its own tags in their order, also beside untagged files and another
// account's tagged file.
TEST_F(DiskStateTest, TagsStayWithTheirFiles) {
  const std::string first = Put(kRootId, "first", "1");
  const std::string bare = Put(kRootId, "bare", "2");
  const std::string last = Put(kRootId, "last", "3");
  File other;
  ASSERT_EQ(state_.Ensure("13800000007"), 0);
  ASSERT_EQ(state_.PutFile("13800000007", kRootId, "other", "4", &other), 0);
  std::vector<File> updated;
  ASSERT_EQ(state_.UpdateFiles(kOwner, {{first, "first", "", {"b", "a"}}, {last, "last", "", {"z"}}}, false, &updated),
            0);
  ASSERT_EQ(state_.UpdateFiles("13800000007", {{other.id, "other", "", {"x"}}}, false, &updated), 0);
  const DiskTree tree = Tree();
  EXPECT_EQ(tree.FindFile(first)->tags, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(tree.FindFile(bare)->tags.empty());
  EXPECT_EQ(tree.FindFile(last)->tags, (std::vector<std::string>{"z"}));
  EXPECT_EQ(Tree("13800000007").FindFile(other.id)->tags, (std::vector<std::string>{"x"}));
}

// A failed edit changes nothing and logs nothing, also when its first steps were done.
TEST_F(DiskStateTest, FailedEditLeavesNoTrace) {
  const std::string a = Folder(kRootId, "a");
  const std::string first = Put(kRootId, "first", "1");
  const std::string second = Put(kRootId, "second", "2");
  const std::int64_t before = Seq();
  std::vector<File> updated;
  EXPECT_EQ(state_.UpdateFiles(kOwner, {{first, "renamed", "", {}}, {second, "renamed", "", {}}}, false, &updated),
            kNameTaken);
  EXPECT_EQ(Tree().FindFile(first)->name, "first");
  EXPECT_EQ(state_.Delete(kOwner, {a, kRecycleBin}, {}), kFixedFolderDeleted);
  Moved moved;
  EXPECT_EQ(state_.Move(kOwner, {}, {a, "00020000000000009999"}, kRecycleBin, &moved), kFolderMissing);
  EXPECT_EQ(Seq(), before);
  EXPECT_EQ(Tree().FindFolder(a)->parent, kRootId);
}

// Sync pages: removals first, folders before their children even when the parent changed
// last, ancestors the client may lack, hidden folders never, and tokens that walk the log.
TEST_F(DiskStateTest, SyncPages) {
  const std::string a = Folder(kRootId, "a");
  const std::string child = Folder(a, "child");
  disk::Folder renamed;
  ASSERT_EQ(state_.RenameFolder(kOwner, a, "a2", "", &renamed), 0);
  SyncPage all = Sync({{kRootId}, "0", "", "", 0});
  ASSERT_TRUE(all.completed);
  std::vector<std::string> order;
  for (const SyncEntry& e : all.folders) order.push_back(e.folder->id);
  EXPECT_LT(std::find(order.begin(), order.end(), a), std::find(order.begin(), order.end(), child));
  EXPECT_EQ(std::count(order.begin(), order.end(), kDraftFolder), 0);
  EXPECT_EQ(all.syncToken, std::to_string(Seq()));

  const std::string token = all.syncToken;
  Put(child, "new", "n");
  const SyncPage one = Sync({{kRootId}, token, "", "", 1});
  ASSERT_EQ(one.files.size(), 1u);
  ASSERT_EQ(one.folders.size(), 2u);  // the file's folder and its parent
  EXPECT_EQ(one.folders[0].folder->id, a);
  EXPECT_EQ(one.folders[1].folder->id, child);

  ASSERT_EQ(state_.Delete(kOwner, {a}, {}), 0);
  const SyncPage removed = Sync({{kRootId}, one.syncToken, "", "", 0});
  ASSERT_EQ(removed.folders.size(), 2u);
  EXPECT_TRUE(removed.folders[0].mark.tombstoned);
  ASSERT_EQ(removed.files.size(), 1u);
  EXPECT_EQ(removed.files[0].mark.parent, child);
  // A folder asked for after it was deleted, as the service answers it.
  SyncPage none;
  EXPECT_EQ(BuildSyncPage(Snapshot()->tree, {}, Seq(), {{a}, "0", "", "", 0}, &none), kBadRequest);
}

// The listing from token "0" goes on across pages without removals, marked by snapshot
// token "0"; the last page and every incremental one carry the log's counter.
TEST_F(DiskStateTest, FirstListingAcrossPages) {
  const std::string gone = Put(kRootId, "gone", "g");
  Put(kRootId, "kept", "k");
  ASSERT_EQ(state_.Delete(kOwner, {}, {gone}), 0);
  SyncRequest request{{kRootId}, "0", "", "", 2};
  std::size_t files = 0;
  for (int page = 0; page < 20; ++page) {
    const SyncPage next = Sync(request);
    for (const SyncEntry& e : next.folders) EXPECT_FALSE(e.mark.tombstoned || e.mark.moved);
    for (const SyncEntry& e : next.files) EXPECT_FALSE(e.mark.tombstoned);
    files += next.files.size();
    EXPECT_EQ(next.snapshotToken, next.completed ? std::to_string(Seq()) : "0");
    if (next.completed) break;
    request.syncToken = next.syncToken;
    request.snapshotToken = next.snapshotToken;
  }
  EXPECT_EQ(files, 1u);
}

// The pages of a sync share one read of the account while the store is unchanged; any
// write, one that leaves the change log alone included, makes the next page read it anew.
TEST_F(DiskStateTest, SyncSnapshotLastsUntilAWrite) {
  const std::string file = Put(kRootId, "f", "body");
  const std::shared_ptr<const SyncSnapshot> first = Snapshot();
  ASSERT_TRUE(first);
  EXPECT_EQ(Snapshot(), first);
  ASSERT_EQ(state_.Rows().AddBrowse(file), 0);
  const std::shared_ptr<const SyncSnapshot> browsed = Snapshot();
  ASSERT_TRUE(browsed);
  EXPECT_NE(browsed, first);
  EXPECT_EQ(browsed->tree.FindFile(file)->browsed, first->tree.FindFile(file)->browsed + 1);
  EXPECT_EQ(browsed->seq, first->seq);
  const std::string more = Put(kRootId, "g", "other");
  const std::shared_ptr<const SyncSnapshot> put = Snapshot();
  ASSERT_TRUE(put);
  EXPECT_TRUE(put->tree.FindFile(more));
  const std::span<const Change> since = put->After(browsed->seq);
  ASSERT_EQ(since.size(), static_cast<std::size_t>(put->seq - browsed->seq));
  EXPECT_TRUE(std::any_of(since.begin(), since.end(), [&](const Change& c) { return c.item == more; }));
  EXPECT_TRUE(put->After(put->seq).empty());
}

// Listing helpers: page ranges and suffix lists.
TEST(DiskQueries, RangesAndSuffixes) {
  const std::vector<int> all{1, 2, 3, 4, 5};
  const struct {
    std::string start;
    std::string end;
    std::vector<int> page;
  } ranges[] = {{"", "", {1, 2, 3, 4, 5}}, {"2", "3", {2, 3}}, {"0", "-1", {1, 2, 3, 4, 5}},
                {"4", "99", {4, 5}},       {"6", "9", {}},     {"3", "2", {}}};
  for (const auto& r : ranges) EXPECT_EQ(PageRange::Parse(r.start, r.end).Of(all), r.page) << r.start << ".." << r.end;
  File file;
  file.name = "Photo.JPG";
  for (const char* list : {"", "jpg", ".jpg", "png;JPG", "txt, jpg"}) EXPECT_TRUE(SuffixMatches(file, list)) << list;
  for (const char* list : {"png", "jp", "photo.jpgx"}) EXPECT_FALSE(SuffixMatches(file, list)) << list;
}

}  // namespace
}  // namespace emu::disk
