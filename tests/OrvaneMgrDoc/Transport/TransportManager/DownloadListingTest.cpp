#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CmdManager/TaskEvent.h"
#include "ManagerStores.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "support/TempHome.h"

namespace {

// A manager over a temporary user.db whose folder listings go to the emulator as the
// test's account; nothing takes the directory-download table's entries on (the idle
// creator), so each test rebuilds its placeholders itself.
class DownloadListingTest : public SdkTest, protected ManagerStores {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    TransportManagerSeams seams = StoreSeams(&idle_, Account(), 0);
    KeepQueued(seams);
    manager_ = std::make_unique<CTransportManager>(seams, clock_);
    ASSERT_TRUE(manager_->Init());
    ASSERT_EQ(plat::WAIT_OBJECT_0, manager_->LastTaskLoadedEvent().Wait(10000));
  }
  IdleCreator idle_;
  void TearDown() override {
    if (manager_) manager_->Stop();
  }

  // The placeholder of a download of folder into the temporary folder; its TaskItemId.
  int Placeholder(const std::wstring& folderId, const std::wstring& name, const std::wstring& parentId) {
    TaskEvent event;
    event.Upload = 0;
    event.desPath = Local();
    TaskEventEntry entry;
    entry.id = folderId;
    entry.name = name;
    entry.parentId = parentId;
    EXPECT_TRUE(manager_->InsertDirDownloadTaskEventMap(event, entry));
    return manager_->LastTaskItemId();
  }
  std::wstring Local() const { return plat::FromUtf8(dir_.Path()); }
  int ItemRowState(int itemId) {
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = itemId;
    return user_.GetById(row) ? row.TASK_STATE : -1;
  }
  TaskItemRecord TableItem(int itemId) {
    TaskItemRecord item;
    EXPECT_TRUE(manager_->GetTaskItemInfo(itemId, item));
    return item;
  }
  static void FailListings(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9304).Root("getDisk")));
  }

  support::TempDir dir_;
  std::unique_ptr<CTransportManager> manager_;
};

// A three-level cloud tree rebuilds the placeholder under its id: one element per file and
// folder numbered depth first, the rows replaced by the new ones, the item queued ready.
TEST_F(DownloadListingTest, ThreeLevelTreeRebuildsThePlaceholder) {
  const std::wstring top = MakeFolder(Root(), L"top");
  PutFile(top, "a.txt", "aa");
  const std::wstring x = MakeFolder(top, L"x");
  PutFile(x, "c.txt", "cccc");
  const std::wstring deep = MakeFolder(x, L"deep");
  PutFile(deep, "d.txt", "d");
  MakeFolder(top, L"y");
  const int id = Placeholder(top, L"top", Root());

  ASSERT_TRUE(manager_->CreateDownloadDirLoadDataTaskItem(id, top));

  ASSERT_EQ(1u, queued_.size());
  const QueuedTaskItem& queued = queued_[0];
  EXPECT_EQ(id, queued.Item.TaskItemId);
  EXPECT_EQ(TASK_STATE_WAITING, queued.Item.State);
  EXPECT_EQ(0, queued.Item.ListingPending);
  EXPECT_EQ(7, queued.Item.TotalSize);
  EXPECT_EQ(Local() + L"/top", queued.Item.TaskName);
  const std::vector<std::wstring> names = {L"top", L"a.txt", L"x", L"c.txt", L"deep", L"d.txt", L"y"};
  ASSERT_EQ(names.size(), queued.Queue.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], queued.Queue.at(static_cast<int>(i) + 1).ElementName);
  const TaskElementRecord& root = queued.Queue.at(1);
  EXPECT_EQ(Root(), root.ParentId);
  EXPECT_EQ(3, root.PendingFiles);
  EXPECT_EQ(Local() + L"/top/x/deep/", queued.Queue.at(6).ElementPath);
  EXPECT_EQ(deep, queued.Queue.at(6).ParentId);
  EXPECT_EQ(2, queued.Queue.at(2).TotalSize);

  TaskItemRecord item = TableItem(id);
  EXPECT_EQ(TASK_STATE_WAITING, item.State);
  EXPECT_EQ(0, item.ListingPending);
  EXPECT_EQ(TASK_STATE_WAITING, ItemRowState(id));
  EXPECT_EQ(names.size(), ElementRows(id).size());
  tagTaskElementInfo first;
  first.TASK_ITEM_ID = id;
  ASSERT_TRUE(user_.GetFirstElement(first));
  EXPECT_EQ(top, first.ELEMENT_ID);
}

// A failed listing fails the item in the table only and keeps its placeholder rows; the
// listing asked again rebuilds it under the same id.
TEST_F(DownloadListingTest, FailedListingKeepsThePlaceholderUntilRetried) {
  const std::wstring top = MakeFolder(Root(), L"top");
  PutFile(top, "a.txt", "aa");
  const int id = Placeholder(top, L"top", Root());
  FailListings(3);

  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(id, top));
  EXPECT_TRUE(queued_.empty());
  TaskItemRecord failed = TableItem(id);
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, failed.State);
  EXPECT_EQ(1, failed.ListingPending);
  EXPECT_EQ(TASK_STATE_ANALYSING, ItemRowState(id));
  EXPECT_EQ(1u, ElementRows(id).size());

  ASSERT_TRUE(manager_->CreateDownloadDirLoadDataTaskItem(id, top));
  ASSERT_EQ(1u, queued_.size());
  EXPECT_EQ(id, queued_[0].Item.TaskItemId);
  EXPECT_EQ(2u, ElementRows(id).size());
  EXPECT_EQ(TASK_STATE_WAITING, TableItem(id).State);
}

// Items that cannot be listed fail without asking the service: no parent id, or a web
// item, which gets its folder as a failed element.
TEST_F(DownloadListingTest, UnlistableItemsFailWithoutAListing) {
  const std::wstring top = MakeFolder(Root(), L"top");
  const int orphan = Placeholder(top, L"top", L"");
  TaskItemRecord web;
  web.TaskItemId = manager_->NewTaskItemId();
  web.Upload = 0;
  web.IsDirectory = 1;
  web.State = TASK_STATE_ANALYSING;
  web.ListingPending = 1;
  web.Conflict = CONFLICT_WEB;
  web.DesPath = Local();
  web.TaskName = Local() + L"/webdir";
  ASSERT_TRUE(manager_->AddTaskItemInfo(web));
  ASSERT_TRUE(Emu().Reset());

  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(orphan, top));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, TableItem(orphan).State);
  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(web.TaskItemId, L"WEB1"));
  const TaskItemRecord failed = TableItem(web.TaskItemId);
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, failed.State);
  ASSERT_EQ(1u, failed.FailedElements.count(Local() + L"/webdir"));
  const TaskElementRecord& element = failed.FailedElements.at(Local() + L"/webdir");
  EXPECT_EQ(TASK_STATE_FAILED, element.State);
  EXPECT_EQ(L"WEB1", element.ElementId);
  EXPECT_EQ(L"获取下载文件信息失败", element.FailDescription);
  EXPECT_TRUE(NothingSentTo(kCatalogPath));
  EXPECT_TRUE(queued_.empty());
}

// An item no longer in the table is not listed, nor are its rows touched.
TEST_F(DownloadListingTest, DeletedItemIsDropped) {
  const std::wstring top = MakeFolder(Root(), L"top");
  const int id = Placeholder(top, L"top", Root());
  ASSERT_TRUE(manager_->DelTaskItemInfo(id));
  ASSERT_TRUE(Emu().Reset());
  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(id, top));
  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(0, top));
  EXPECT_FALSE(manager_->CreateDownloadDirLoadDataTaskItem(id, L""));
  EXPECT_TRUE(NothingSentTo(kCatalogPath));
  EXPECT_EQ(TASK_STATE_ANALYSING, ItemRowState(id));
  EXPECT_TRUE(queued_.empty());
}

}  // namespace
