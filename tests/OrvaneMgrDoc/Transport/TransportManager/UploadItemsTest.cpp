/*
 * Exercises how the manager turns a local file or folder into an upload task item. Each test
 * builds real files in a temporary folder, sets the destination level and calls one of the two
 * create methods. It then compares three results: the queued item with its numbered elements, the
 * manager's item table, and the element rows in the user's store. Refused entries are looked up in
 * the item's failed elements by their full local path.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Transport/Records/TaskRows.h"
#include "plat/Text.h"
#include "support/DeepTree.h"

namespace {

class UploadItemsTest : public ManagerTest {
 protected:
  void SetUp() override {
    // The seams are changed before InitManager; the tests then read what was queued from queued_.
    KeepQueued(seams_);
    ASSERT_TRUE(InitManager());
  }

  std::wstring Local(const std::string& relative) { return plat::FromUtf8(disk_.File(relative)); }
  // Makes one level only, so a parent must be made before its child. A failed ASSERT here leaves
  // this helper, not the calling test.
  void Folder(const std::string& relative) { ASSERT_EQ(0, mkdir(disk_.File(relative).c_str(), 0700)); }
  void File(const std::string& relative, const std::string& bytes = "data") {
    support::WriteFile(disk_.File(relative), bytes);
  }
  // A sparse file of size bytes.
  void BigFile(const std::string& relative, off_t size) {
    File(relative, "");
    // truncate needs an existing file, hence the empty write first; it extends the length without
    // writing data, so the 4 GB cases need hardly any disk space.
    ASSERT_EQ(0, truncate(disk_.File(relative).c_str(), size));
  }
  void SetLevel(int level) { Manager().Scratch().destinationLevel = level; }

  // A missing index gives "?" so that a comparison fails with a readable name instead of at()
  // throwing.
  static std::wstring NameAt(const QueuedTaskItem& queued, int index) {
    auto found = queued.Queue.find(index);
    return found == queued.Queue.end() ? L"?" : found->second.ElementName;
  }
  // Reads the rows back from the store rather than from the queue. The query must succeed with no
  // rows too, since a refused item is also asked for its elements.
  std::vector<TaskElementRecord> StoredElements(int itemId) {
    std::vector<tagTaskElementInfo> rows;
    EXPECT_TRUE(user_.GetNotDeletedByTaskItem(rows, itemId));
    std::vector<TaskElementRecord> elements(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) RowToElement(rows[i], elements[i]);
    return elements;
  }

  support::TempDir disk_;
};

// A folder is numbered root first, then its files, then each subfolder by path with what
// is below it; hidden entries are left out and every accepted element is stored.
TEST_F(UploadItemsTest, FolderIsNumberedDepthFirst) {
  Folder("top");
  File("top/a", "12");
  File("top/b", "345");
  File("top/.secret");
  Folder("top/.cache");
  File("top/.cache/c");
  Folder("top/y");
  File("top/y/fy", "6789");
  Folder("top/x");
  File("top/x/fx", "0");
  Folder("top/x/empty");
  SetLevel(2);
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("top"));

  ASSERT_EQ(1u, queued_.size());
  const QueuedTaskItem& queued = queued_[0];
  // The eight are top, a, b, x, fx, empty, y and fy; .secret, .cache and the file inside .cache
  // get no number.
  ASSERT_EQ(8u, queued.Queue.size());
  EXPECT_EQ(L"top", NameAt(queued, 1));
  // The two files of one folder may come in either order, while subfolders are sorted: x comes
  // before y although y was made first.
  const std::vector<std::wstring> files = {NameAt(queued, 2), NameAt(queued, 3)};
  EXPECT_TRUE((files == std::vector<std::wstring>{L"a", L"b"}) || (files == std::vector<std::wstring>{L"b", L"a"}));
  EXPECT_EQ(L"x", NameAt(queued, 4));
  EXPECT_EQ(L"fx", NameAt(queued, 5));
  EXPECT_EQ(L"empty", NameAt(queued, 6));
  EXPECT_EQ(L"y", NameAt(queued, 7));
  EXPECT_EQ(L"fy", NameAt(queued, 8));

  const TaskElementRecord& root = queued.Queue.at(1);
  // 2 + 3 + 4 + 1 bytes from a, b, fy and fx. The hidden files hold 4 bytes each and would show up
  // here if they were counted.
  EXPECT_EQ(10, root.TotalSize);
  EXPECT_EQ(4, root.PendingFiles);
  EXPECT_EQ(L"D", root.ParentId);
  EXPECT_EQ(root.ElementId, queued.Item.RootElementId);
  EXPECT_EQ(10, queued.Item.TotalSize);
  // Only fx counts for x, as the subfolder "empty" holds no file.
  EXPECT_EQ(1, queued.Queue.at(4).PendingFiles);
  EXPECT_EQ(queued.Queue.at(4).ElementId, queued.Queue.at(5).ParentId);
  // ElementPath is the containing folder with a trailing slash; the element's own name is not part
  // of it.
  EXPECT_EQ(Local("top/x/"), queued.Queue.at(5).ElementPath);
  EXPECT_EQ(Local("top/"), queued.Queue.at(4).ElementPath);
  // The id is still set after the call has returned.
  EXPECT_EQ(queued.Item.TaskItemId, Manager().Scratch().buildingFolderItem.load());

  EXPECT_EQ(8u, StoredElements(queued.Item.TaskItemId).size());
  EXPECT_TRUE(Manager().IsTaskItemExist(queued.Item.TaskItemId));
  for (const auto& [index, element] : queued.Queue) {
    EXPECT_EQ(1, element.InCache) << index;
    EXPECT_EQ(element.ElementId, element.VirtualId) << index;
  }
  EXPECT_NE(-1, EntryState(ownStore_, 1, root.ElementId, queued.Queue.at(2).ElementId));
}

// Sizes and levels at and beyond the limits: a refused file is a failed item kept in the
// table only.
TEST_F(UploadItemsTest, SingleFileLimits) {
  struct Case {
    const char* name;
    off_t size;
    int level;
    const wchar_t* failure;  // null: queued
  };
  // 4294967295 bytes is the largest size taken, one byte more is refused. A file may go into level
  // 20 itself, one level deeper than a folder may, because a folder's content lies a level below
  // it.
  const Case cases[] = {
      {"edge", 4294967295LL, 1, nullptr},
      {"over", 4294967296LL, 1, L"文件超过4G限制"},
      {"level20", 1, 20, nullptr},
      {"level21", 1, 21, L"目录层级超过20层限制"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigFile(c.name, c.size);
    SetLevel(c.level);
    // queued_ keeps growing over the cases, so each one compares with the count before its own
    // call.
    const std::size_t before = queued_.size();
    const bool queued = Manager().CreateUploadFileTaskItem(*Event(1, 0, L"D", {}, {}), Local(c.name));
    // A refused file never reaches queued_, so its item is found through the last id given out.
    const int id = Manager().LastTaskItemId();
    TaskItemRecord item;
    ASSERT_TRUE(Manager().GetTaskItemInfo(id, item));
    if (c.failure == nullptr) {
      EXPECT_TRUE(queued);
      EXPECT_EQ(before + 1, queued_.size());
      EXPECT_EQ(c.size, item.TotalSize);
      EXPECT_EQ(1u, StoredElements(id).size());
      continue;
    }
    EXPECT_FALSE(queued);
    EXPECT_EQ(before, queued_.size());
    EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
    EXPECT_EQ(1, item.HasFailedFile);
    ASSERT_EQ(1u, item.FailedElements.count(Local(c.name)));
    EXPECT_EQ(c.failure, item.FailedElements.at(Local(c.name)).FailDescription);
    EXPECT_TRUE(StoredElements(id).empty());
  }
}

// A folder into level 19 is taken; into level 20 it fails without a walk.
TEST_F(UploadItemsTest, FolderLevelLimit) {
  Folder("f");
  File("f/a");
  SetLevel(19);
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("f"));
  EXPECT_EQ(1u, queued_.size());
  SetLevel(20);
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("f"));
  EXPECT_EQ(1u, queued_.size());
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(Manager().LastTaskItemId(), item));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
  // The folder itself is the failed element here; its file was not walked and so does not count as
  // failed.
  EXPECT_EQ(0, item.HasFailedFile);
  ASSERT_EQ(1u, item.FailedElements.size());
  EXPECT_EQ(L"目录层级超过20层限制", item.FailedElements.begin()->second.FailDescription);
}

// Below a folder whose path is longer than the system takes nothing can be read: a file
// or a folder so deep fails at once saying its path is too long, the rest is queued.
TEST_F(UploadItemsTest, EntriesBeyondThePathLimitFail) {
  Folder("top");
  File("top/a", "abc");
  // Each character takes 3 bytes in UTF-8, so the loop stops at 246 bytes, or 82 characters, which
  // stays within the usual 255-byte limit for one name.
  std::string name;
  while (name.size() + 3 <= 246) name += "很";
  // Sixteen such names with their slashes make 3952 bytes, and the 200-byte file name pushes the
  // path past Linux's limit of 4096.
  const support::DeepTree tree(disk_.File("top"), 16, name, std::string(200, 'f'), "xyz");
  ASSERT_TRUE(tree.Made());
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("top"));
  ASSERT_EQ(1u, queued_.size());
  const QueuedTaskItem& queued = queued_[0];
  const std::wstring file = plat::FromUtf8(tree.FilePath());
  ASSERT_EQ(1u, queued.Item.FailedElements.count(file));
  EXPECT_EQ(L"文件路径过长", queued.Item.FailedElements.at(file).FailDescription);
  EXPECT_EQ(1, queued.Item.HasFailedFile);
  // Only the 3 bytes of top/a; the 3 bytes of the unreachable file are left out.
  EXPECT_EQ(3, queued.Item.TotalSize);

  // Seventeen names of 247 bytes plus slashes make 4216 bytes, so here a folder is already too
  // deep. The "b" keeps this tree apart from the first one.
  const support::DeepTree deeper(disk_.File("top"), 17, "b" + name, "f.txt", "xyz");
  ASSERT_TRUE(deeper.Made());
  queued_.clear();
  // Unlike a single file, the same folder is queued again while its earlier upload is unfinished.
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("top"));
  ASSERT_EQ(1u, queued_.size());
  const std::wstring folder = plat::FromUtf8(deeper.DeepestFolder());
  ASSERT_EQ(1u, queued_[0].Item.FailedElements.count(folder));
  EXPECT_EQ(L"文件路径过长", queued_[0].Item.FailedElements.at(folder).FailDescription);
}

// In a folder at level 20 the files go, its subfolders fail and are not walked.
TEST_F(UploadItemsTest, SubfoldersBeyondLevelTwentyFail) {
  Folder("deep");
  File("deep/a", "abc");
  Folder("deep/sub");
  File("deep/sub/b");
  // deep itself lands on level 20, which puts deep/sub on level 21.
  SetLevel(19);
  Manager().CreateUploadDirTaskItem(*Event(1, 0, L"D", {}, {}), Local("deep"));
  ASSERT_EQ(1u, queued_.size());
  const QueuedTaskItem& queued = queued_[0];
  ASSERT_EQ(2u, queued.Queue.size());
  EXPECT_EQ(L"a", NameAt(queued, 2));
  EXPECT_EQ(3, queued.Item.TotalSize);
  ASSERT_EQ(1u, queued.Item.FailedElements.count(Local("deep/sub")));
  EXPECT_EQ(L"目录层级超过20层限制", queued.Item.FailedElements.at(Local("deep/sub")).FailDescription);
  EXPECT_EQ(2u, StoredElements(queued.Item.TaskItemId).size());
}

// The same file is refused while its first upload is unfinished.
TEST_F(UploadItemsTest, DuplicateFileIsRefused) {
  File("same");
  SetLevel(1);
  EXPECT_TRUE(Manager().CreateUploadFileTaskItem(*Event(1, 0, L"D", {}, {}), Local("same")));
  EXPECT_FALSE(Manager().CreateUploadFileTaskItem(*Event(1, 0, L"D", {}, {}), Local("same")));
  EXPECT_EQ(1u, queued_.size());
}

// A share request chains the share path through the parents' ids; names-taken codes keep
// the elements out of the state stores.
TEST_F(UploadItemsTest, SharePathsAndStoreEntries) {
  Folder("s");
  Folder("s/in");
  File("s/in/f");
  SetLevel(2);
  auto shared = Event(1, 0, L"D", {}, {});
  shared->shareId = L"S1";
  Manager().CreateUploadDirTaskItem(*shared, Local("s"));
  Manager().CreateUploadDirTaskItem(*Event(1, 1, L"D", {}, {}), Local("s"));
  ASSERT_EQ(2u, queued_.size());
  const auto& share = queued_[0].Queue;
  // The path holds the share id and the ids of the folders above, not the element's own id: f gets
  // S1/(id of s)/(id of in).
  EXPECT_EQ(L"S1", share.at(1).SharePath);
  EXPECT_EQ(L"S1/" + share.at(1).ElementId, share.at(2).SharePath);
  EXPECT_EQ(share.at(2).SharePath + L"/" + share.at(2).ElementId, share.at(3).SharePath);
  EXPECT_NE(-1, EntryState(shareStore_, 1, share.at(2).ElementId, share.at(3).ElementId));
  for (const auto& [index, element] : queued_[1].Queue) {
    EXPECT_EQ(0, element.InCache) << index;
    EXPECT_EQ(-1, EntryState(ownStore_, 1, queued_[1].Queue.at(2).ElementId, element.ElementId)) << index;
  }
}

}  // namespace
