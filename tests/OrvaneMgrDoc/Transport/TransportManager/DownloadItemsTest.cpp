#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "ManagerFixture.h"
#include "Transport/Records/TaskRows.h"

namespace {

// Takes the directory-download thread's first entry and holds the thread there until
// released, so that later entries stay filed in the table.
class HoldingCreator final : public IdleCreator {
 public:
  bool CreateDownloadDirLoadDataTaskItem(int, const std::wstring& folderId) override {
    std::unique_lock<std::mutex> hold(lock_);
    taken_.push_back(folderId);
    changed_.notify_all();
    changed_.wait_for(hold, std::chrono::seconds(30), [this] { return released_; });
    return false;
  }
  // The folders taken, once count were (10 s at most).
  std::vector<std::wstring> AwaitTaken(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(10), [&] { return taken_.size() >= count; });
    return taken_;
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> taken_;
  bool released_ = false;
};

class DownloadItemsTest : public ManagerTest {
 protected:
  void SetUp() override { KeepQueued(seams_); }
  // The holding creator lets the thread go before the thread is stopped.
  void TearDown() override {
    holding_.Release();
    if (owned_) owned_->Stop();
  }

  static TaskEventEntry Entry(std::wstring id, std::wstring name, std::wstring parentId = L"P") {
    TaskEventEntry entry;
    entry.id = std::move(id);
    entry.name = std::move(name);
    entry.parentId = std::move(parentId);
    entry.size = 7;
    entry.digest = L"MD5";
    entry.sharePath = L"area/" + entry.id;
    return entry;
  }
  static std::unique_ptr<TaskEvent> Download(std::wstring desPath, int conflict = 0, std::wstring shareId = L"") {
    auto event = Event(0, conflict, std::move(desPath), {}, {});
    event->shareId = std::move(shareId);
    return event;
  }
  bool DownloadFile(const std::wstring& desPath, const TaskEventEntry& entry) {
    return Manager().CreateDownloadFileTaskItem(*Download(desPath), entry);
  }
  bool ItemRow(int itemId, tagTaskItemInfo& row) {
    row.TASK_ITEM_ID = itemId;
    return user_.GetById(row);
  }

  HoldingCreator holding_;
};

// A file becomes a ready item: queued, in the table, with its rows and a waiting entry in
// the own state store under its cloud parent.
TEST_F(DownloadItemsTest, FileIsQueuedWithItsRows) {
  ASSERT_TRUE(InitManager());
  ASSERT_TRUE(DownloadFile(L"/dl", Entry(L"F1", L"a.txt")));

  ASSERT_EQ(1u, queued_.size());
  const TaskItemRecord& item = queued_[0].Item;
  EXPECT_EQ(1, item.TaskItemId);
  EXPECT_EQ(0, item.Upload);
  EXPECT_EQ(TASK_STATE_WAITING, item.State);
  EXPECT_EQ(L"/dl", item.DesPath);
  EXPECT_EQ(L"/dl/a.txt", item.TaskName);
  EXPECT_EQ(7, item.TotalSize);
  EXPECT_EQ(L"F1", item.RootElementId);
  EXPECT_EQ(L"P", item.RootParentId);
  ASSERT_EQ(1u, queued_[0].Queue.size());
  const TaskElementRecord& root = queued_[0].Queue.at(1);
  EXPECT_EQ(L"/dl/", root.ElementPath);
  EXPECT_EQ(L"a.txt", root.ElementName);
  EXPECT_EQ(L"MD5", root.Md5);
  EXPECT_EQ(7, root.TotalSize);
  EXPECT_EQ(1, root.InCache);
  EXPECT_TRUE(root.TaskUrl.empty());

  EXPECT_TRUE(Manager().IsTaskItemExist(1));
  tagTaskItemInfo row;
  ASSERT_TRUE(ItemRow(1, row));
  EXPECT_EQ(L"/dl/a.txt", row.TASK_NAME);
  ASSERT_EQ(1u, ElementRows(1).size());
  EXPECT_EQ(L"F1", ElementRows(1)[0].ELEMENT_ID);
  EXPECT_NE(-1, EntryState(ownStore_, 0, L"P", L"F1"));
  EXPECT_EQ(-1, EntryState(shareStore_, 0, L"P", L"F1"));
}

// The same cloud file into the same folder is refused while the first is unfinished (a
// slash at the destination's end names the same folder); into another folder it is taken.
TEST_F(DownloadItemsTest, DuplicateFileInSameFolderIsRefused) {
  ASSERT_TRUE(InitManager());
  EXPECT_TRUE(DownloadFile(L"/dl", Entry(L"F1", L"a.txt")));
  EXPECT_FALSE(DownloadFile(L"/dl", Entry(L"F1", L"a.txt")));
  EXPECT_FALSE(DownloadFile(L"/dl/", Entry(L"F1", L"other name")));
  EXPECT_TRUE(DownloadFile(L"/elsewhere", Entry(L"F1", L"a.txt")));
  ASSERT_TRUE(static_cast<ITaskItemT&>(user_).UpdateState(1, TASK_STATE_DONE));
  tagTaskElementInfo done = ElementRows(1)[0];
  done.TASK_STATE = TASK_STATE_DONE;
  ASSERT_TRUE(static_cast<ITaskElementT&>(user_).Update(done));
  EXPECT_TRUE(DownloadFile(L"/dl", Entry(L"F1", L"a.txt")));
  EXPECT_EQ(3u, queued_.size());
}

// Server names become one path component under the destination; names and ids that
// cannot are refused and make nothing.
TEST_F(DownloadItemsTest, ServerNamesStayUnderTheDestination) {
  struct Case {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* taskName;  // null: refused
  };
  const Case cases[] = {
      {L"N1", L"plain.txt", L"/dl/plain.txt"},
      {L"N2", L"../../etc/passwd", L"/dl/.._.._etc_passwd"},
      {L"N3", L"a\\b", L"/dl/a_b"},
      {L"N4", L"bell\a", L"/dl/bell_"},
      {L"N5", L"..", nullptr},
      {L"N6", L".", nullptr},
      {L"N7", L"", nullptr},
      {L"", L"no-id.txt", nullptr},
      {L"..", L"dots-id.txt", nullptr},
  };
  ASSERT_TRUE(InitManager());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.id) + L" " + c.name);
    const std::size_t before = queued_.size();
    const int lastId = Manager().LastTaskItemId();
    const bool made = DownloadFile(L"/dl", Entry(c.id, c.name));
    const bool folderMade = Manager().InsertDirDownloadTaskEventMap(*Download(L"/dl"), Entry(c.id + std::wstring(L"d"), c.name));
    if (c.taskName == nullptr) {
      EXPECT_FALSE(made);
      EXPECT_EQ(before, queued_.size());
      if (std::wstring(c.id).empty() || std::wstring(c.id) == L"..") continue;
      EXPECT_FALSE(folderMade);
      EXPECT_EQ(lastId, Manager().LastTaskItemId());
      continue;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(c.taskName, queued_.back().Item.TaskName);
    EXPECT_EQ(L"/dl/", queued_.back().Queue.at(1).ElementPath);
    TaskItemRecord folder;
    ASSERT_TRUE(folderMade);
    ASSERT_TRUE(Manager().GetTaskItemInfo(Manager().LastTaskItemId(), folder));
    EXPECT_EQ(c.taskName, folder.TaskName);
  }
}

// Share and subscription requests give each element its path in the area as TaskUrl, a
// request from a shared folder its share path; the share ones go to the share state store,
// the subscription one to the subscription store.
TEST_F(DownloadItemsTest, ShareAndSubscriptionPaths) {
  ASSERT_TRUE(InitManager());
  ASSERT_TRUE(Manager().CreateDownloadFileTaskItem(*Download(L"/dl", CONFLICT_SHARE, L"S/1"), Entry(L"F1", L"a")));
  ASSERT_TRUE(Manager().CreateDownloadFileTaskItem(*Download(L"/dl", CONFLICT_SUBSCRIPTION), Entry(L"F2", L"b")));
  ASSERT_TRUE(Manager().CreateDownloadFileTaskItem(*Download(L"/dl", CONFLICT_NONE, L"S/2"), Entry(L"F3", L"c")));
  ASSERT_EQ(3u, queued_.size());
  const TaskElementRecord& share = queued_[0].Queue.at(1);
  EXPECT_EQ(L"area/F1", share.TaskUrl);
  EXPECT_EQ(L"area/F1", share.SharePath);
  EXPECT_EQ(L"S/1", queued_[0].Item.SharePath);
  EXPECT_EQ(CONFLICT_SHARE, share.Conflict);
  const TaskElementRecord& subscription = queued_[1].Queue.at(1);
  EXPECT_EQ(L"area/F2", subscription.TaskUrl);
  EXPECT_TRUE(subscription.SharePath.empty());
  const TaskElementRecord& fromShare = queued_[2].Queue.at(1);
  EXPECT_TRUE(fromShare.TaskUrl.empty());
  EXPECT_EQ(L"area/F3", fromShare.SharePath);
  EXPECT_NE(-1, EntryState(shareStore_, 0, L"P", L"F1"));
  EXPECT_NE(-1, EntryState(shareStore_, 0, L"P", L"F3"));
  EXPECT_EQ(-1, EntryState(ownStore_, 0, L"P", L"F1"));
  EXPECT_NE(-1, EntryState(subscriptionStore_, 0, L"P", L"F2"));
  EXPECT_EQ(-1, EntryState(shareStore_, 0, L"P", L"F2"));
}

// A folder becomes a placeholder: analysing and listing-pending in the table, its rows
// written, not queued, its id filed for the directory-download thread. A second request
// for the folder while it is filed is refused.
TEST_F(DownloadItemsTest, FolderPlaceholderIsFiled) {
  seams_.creator = &holding_;
  ASSERT_TRUE(InitManager());
  ASSERT_TRUE(Manager().InsertDirDownloadTaskEventMap(*Download(L"/dl"), Entry(L"D0", L"first")));
  ASSERT_EQ(1u, holding_.AwaitTaken(1).size());

  ASSERT_TRUE(Manager().InsertDirDownloadTaskEventMap(*Download(L"/dl"), Entry(L"D1", L"docs")));
  EXPECT_TRUE(Manager().IsDirDownloadFiled(L"D1"));
  EXPECT_FALSE(Manager().InsertDirDownloadTaskEventMap(*Download(L"/other"), Entry(L"D1", L"docs")));
  EXPECT_TRUE(queued_.empty());

  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(2, item));
  EXPECT_EQ(TASK_STATE_ANALYSING, item.State);
  EXPECT_EQ(1, item.ListingPending);
  EXPECT_EQ(1, item.IsDirectory);
  EXPECT_EQ(0, item.TotalSize);
  EXPECT_EQ(L"/dl/docs", item.TaskName);
  EXPECT_EQ(L"D1", item.RootElementId);
  tagTaskItemInfo row;
  ASSERT_TRUE(ItemRow(2, row));
  EXPECT_EQ(TASK_STATE_ANALYSING, row.TASK_STATE);
  const std::vector<tagTaskElementInfo> elements = ElementRows(2);
  ASSERT_EQ(1u, elements.size());
  EXPECT_EQ(1, elements[0].IS_DIRECTORY);
  EXPECT_EQ(L"/dl/", elements[0].ELEMENT_PATH);
  EXPECT_EQ(L"docs", elements[0].ELEMENT_NAME);
  EXPECT_NE(-1, EntryState(ownStore_, 0, L"P", L"D1"));

  holding_.Release();
  EXPECT_EQ((std::vector<std::wstring>{L"D0", L"D1"}), holding_.AwaitTaken(2));
}

class WebItemsTest : public DownloadItemsTest {
 protected:
  static std::unique_ptr<CacheFile> WebFile(std::wstring id, std::wstring name, double size) {
    auto file = std::make_unique<CacheFile>();
    file->Id = std::move(id);
    file->Name = std::move(name);
    file->ParentId = L"WP";
    file->ContentSize = size;
    file->Digest = L"D-" + file->Id;
    file->NamePath = L"np/" + file->Id;
    return file;
  }
  static FolderTreeNode WebFolder(std::wstring id, std::wstring name, std::wstring namePath) {
    FolderTreeNode node;
    node.item = std::make_unique<CacheFolder>();
    node.item->Id = std::move(id);
    node.item->Name = std::move(name);
    node.item->ParentId = L"WP";
    node.item->NamePath = std::move(namePath);
    node.item->Path = L"path/" + node.item->Id;
    return node;
  }
  static std::unique_ptr<TaskEvent> WebRequest(short shareType, std::wstring desPath = L"/web") {
    auto event = Event(0, CONFLICT_WEB, std::move(desPath), {}, {});
    event->webTree.item = std::make_unique<CacheFolder>();
    event->webTree.item->ShareType = shareType;
    event->webTree.files.push_back(WebFile(L"W1", L"one.txt", 1.5e3));
    event->webTree.files.push_back(WebFile(L"W2", L"two.txt", -1));
    event->webTree.children.push_back(WebFolder(L"WD", L"dir", L""));
    event->webTree.children.push_back(WebFolder(L"WN", L"named", L"np/WN"));
    return event;
  }
};

// The files of a web request become ready items first, then its folders placeholders; a
// received share gives Conflict 4 and the area paths, anything else Conflict 0 without.
TEST_F(WebItemsTest, FilesFirstThenFolders) {
  ASSERT_TRUE(InitManager());
  for (short shareType : {0, 1}) {
    SCOPED_TRACE(shareType);
    queued_.clear();
    // The folders of the run before have left the directory-download table.
    ASSERT_EQ(2u * shareType, creator_.AwaitCalls(2u * shareType).size());
    const int first = Manager().LastTaskItemId() + 1;
    ASSERT_TRUE(Manager().CreateWebTaskItems(*WebRequest(shareType, L"/web" + std::to_wstring(shareType))));
    ASSERT_EQ(2u, queued_.size());
    EXPECT_EQ(first, queued_[0].Item.TaskItemId);
    EXPECT_EQ(first + 1, queued_[1].Item.TaskItemId);
    EXPECT_EQ(1500, queued_[0].Item.TotalSize);
    EXPECT_EQ(0, queued_[1].Item.TotalSize);
    const TaskElementRecord& file = queued_[0].Queue.at(1);
    EXPECT_EQ(L"D-W1", file.Md5);
    EXPECT_EQ(L"WP", file.ParentId);
    TaskItemRecord dir;
    TaskItemRecord named;
    ASSERT_TRUE(Manager().GetTaskItemInfo(first + 2, dir));
    ASSERT_TRUE(Manager().GetTaskItemInfo(first + 3, named));
    EXPECT_EQ(TASK_STATE_ANALYSING, dir.State);
    EXPECT_EQ(L"WD", dir.RootElementId);
    const std::vector<tagTaskElementInfo> dirRows = ElementRows(first + 2);
    const std::vector<tagTaskElementInfo> namedRows = ElementRows(first + 3);
    ASSERT_EQ(1u, dirRows.size());
    ASSERT_EQ(1u, namedRows.size());
    if (shareType == 0) {
      EXPECT_EQ(CONFLICT_NONE, queued_[0].Item.Conflict);
      EXPECT_TRUE(file.TaskUrl.empty());
      EXPECT_EQ(CONFLICT_NONE, dir.Conflict);
      EXPECT_TRUE(dirRows[0].TASKURL.empty());
    } else {
      EXPECT_EQ(CONFLICT_SHARE, queued_[0].Item.Conflict);
      EXPECT_EQ(L"np/W1", file.TaskUrl);
      EXPECT_EQ(CONFLICT_SHARE, dir.Conflict);
      EXPECT_EQ(L"path/WD", dirRows[0].TASKURL);
      EXPECT_EQ(L"np/WN", namedRows[0].TASKURL);
    }
  }
  EXPECT_FALSE(Manager().CreateWebTaskItems(*WebRequest(0, L"")));
}

// A web folder that an unfinished folder download of the same local path already holds
// is refused, also once the directory-download thread took its entry.
TEST_F(WebItemsTest, FolderAlreadyBeingDownloadedIsRefused) {
  ASSERT_TRUE(InitManager());
  const FolderTreeNode node = WebFolder(L"WD", L"dir", L"");
  ASSERT_TRUE(Manager().InsertDirDownloadTaskEventMapFromWeb(L"/web", node, false));
  ASSERT_EQ(1u, creator_.AwaitCalls(1).size());
  EXPECT_FALSE(Manager().InsertDirDownloadTaskEventMapFromWeb(L"/web", node, false));
  EXPECT_TRUE(Manager().InsertDirDownloadTaskEventMapFromWeb(L"/web2", node, false));
  EXPECT_FALSE(Manager().InsertDirDownloadTaskEventMapFromWeb(L"", node, false));
  EXPECT_FALSE(Manager().InsertDirDownloadTaskEventMapFromWeb(L"/web3", FolderTreeNode(), false));
}

}  // namespace

namespace {

std::unique_ptr<CacheFile> TreeFile(std::wstring id, std::wstring name, double size) {
  auto file = std::make_unique<CacheFile>();
  file->Id = std::move(id);
  file->Name = std::move(name);
  file->ContentSize = size;
  file->Digest = L"D-" + file->Id;
  file->NamePath = L"np/" + file->Id;
  return file;
}

FolderTreeNode TreeFolder(std::wstring id, std::wstring name) {
  FolderTreeNode node;
  node.item = std::make_unique<CacheFolder>();
  node.item->Id = std::move(id);
  node.item->Name = std::move(name);
  node.item->NamePath = L"np/" + node.item->Id;
  node.item->Path = L"path/" + node.item->Id;
  return node;
}

// The elements of a listed tree: each folder's files in listing order, then each
// subfolder followed by everything below it; sizes and pending files summed up the tree;
// a name with a slash made one component; a file or folder named ".." keeps its name (its
// run fails, and the item reports it), and nothing below such a folder is listed.
TEST_F(DownloadItemsTest, ListedTreeIsNumberedDepthFirst) {
  ASSERT_TRUE(InitManager());
  FolderTreeNode top = TreeFolder(L"T", L"top");
  top.files.push_back(TreeFile(L"a", L"a", 2));
  top.files.push_back(TreeFile(L"b", L"x/y", 3));
  top.files.push_back(TreeFile(L"up", L"..", 5));
  FolderTreeNode x = TreeFolder(L"x", L"x");
  x.files.push_back(TreeFile(L"c", L"c", 4));
  FolderTreeNode deep = TreeFolder(L"deep", L"deep");
  deep.files.push_back(TreeFile(L"d", L"d", 1));
  x.children.push_back(std::move(deep));
  top.children.push_back(std::move(x));
  FolderTreeNode dots = TreeFolder(L"dots", L"..");
  dots.files.push_back(TreeFile(L"e", L"e", 9));
  top.children.push_back(std::move(dots));
  top.children.push_back(TreeFolder(L"y", L"y"));

  QueuedTaskItem queued;
  queued.Item.TaskItemId = 5;
  queued.Item.Upload = 0;
  queued.Item.SharePath = L"S";
  TaskElementRecord root;
  root.TaskIndex = 1;
  root.TaskItemId = 5;
  root.Upload = 0;
  root.IsDirectory = 1;
  root.ElementId = L"T";
  root.ElementPath = L"/dl/";
  root.ElementName = L"top";
  root.Conflict = CONFLICT_SHARE;
  Manager().AddDownloadDirElements(top, root, queued);

  struct Expected {
    int index;
    const wchar_t* name;
    const wchar_t* path;
    const wchar_t* parent;
  };
  const Expected expected[] = {
      {2, L"a", L"/dl/top/", L"T"},           {3, L"x_y", L"/dl/top/", L"T"},  {4, L"..", L"/dl/top/", L"T"},
      {5, L"x", L"/dl/top/", L"T"},           {6, L"c", L"/dl/top/x/", L"x"},  {7, L"deep", L"/dl/top/x/", L"x"},
      {8, L"d", L"/dl/top/x/deep/", L"deep"}, {9, L"..", L"/dl/top/", L"T"},  {10, L"y", L"/dl/top/", L"T"},
  };
  ASSERT_EQ(std::size(expected), queued.Queue.size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    ASSERT_EQ(1u, queued.Queue.count(e.index));
    const TaskElementRecord& element = queued.Queue.at(e.index);
    EXPECT_EQ(e.name, element.ElementName);
    EXPECT_EQ(e.path, element.ElementPath);
    EXPECT_EQ(e.parent, element.ParentId);
    EXPECT_EQ(5, element.TaskItemId);
    EXPECT_EQ(1, element.InCache);
    EXPECT_EQ(CONFLICT_SHARE, element.Conflict);
    EXPECT_EQ(L"np/" + element.ElementId, element.TaskUrl);
    EXPECT_EQ((element.IsDirectory ? L"path/" : L"np/") + element.ElementId, element.SharePath);
  }
  EXPECT_EQ(15, root.TotalSize);
  EXPECT_EQ(5, root.PendingFiles);
  EXPECT_EQ(5, queued.Queue.at(4).TotalSize);
  EXPECT_EQ(0, queued.Queue.at(4).IsDirectory);
  EXPECT_EQ(5, queued.Queue.at(5).TotalSize);
  EXPECT_EQ(2, queued.Queue.at(5).PendingFiles);
  EXPECT_EQ(L"D-c", queued.Queue.at(6).Md5);
  EXPECT_EQ(1, queued.Queue.at(9).IsDirectory);
  EXPECT_EQ(0, queued.Queue.at(9).TotalSize);
  EXPECT_NE(-1, EntryState(shareStore_, 0, L"deep", L"d"));
  EXPECT_NE(-1, EntryState(shareStore_, 0, L"T", L"x"));
  EXPECT_EQ(-1, EntryState(shareStore_, 0, L"dots", L"e"));
}

}  // namespace
