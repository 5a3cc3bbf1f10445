// The copy into the own cloud that the folder picker queues: the task's request, its one
// synchronous call and what it keeps.
#include <gtest/gtest.h>

#include "Cache/Manager/CShareCopyTo.h"
#include "FakeEditService.h"

namespace {

using cachetest::FakeEditService;

ShareCopyOrder FolderOrder() {
  ShareCopyOrder order;
  order.contentIds = {L"c1", L"c2"};
  order.catalogIds = {L"f1"};
  order.destinationId = L"dest";
  return order;
}

}  // namespace

// Folder mode: both lists in the order given, the account and the destination; nothing kept.
TEST(ShareCopyTaskTest, FolderOrderBuildsOneRequest) {
  auto task = MakeShareCopyTask(FolderOrder(), L"13900000000");
  EXPECT_EQ(task->param.contentInfoList, (std::vector<std::wstring>{L"c1", L"c2"}));
  EXPECT_EQ(task->param.catalogInfoList, (std::vector<std::wstring>{L"f1"}));
  EXPECT_EQ(task->param.newCatalogID, L"dest");
  EXPECT_EQ(task->param.msisdn, L"13900000000");
  EXPECT_FALSE(task->param.bIgnoreEvent);
  EXPECT_TRUE(task->keptItems.empty());
  EXPECT_EQ(task->Status(), -1);
}

// Item mode: a chosen file is copied with one SyncCopy; its kept record takes the copy's id.
TEST(ShareCopyTaskTest, KeptItemTakesTheCopysId) {
  ShareCopyOrder order;
  order.contentIds = {L"c9"};
  order.destinationId = L"dest";
  order.keep = true;
  order.item.id = L"c9";
  order.item.name = L"a.txt";
  order.item.kind = 1;
  auto task = MakeShareCopyTask(order, L"acct");
  FakeEditService service;
  const TaskExecResult result = task->Execute(service);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(task->Done());
  EXPECT_EQ(service.Calls(), (std::vector<std::string>{"SyncCopy"}));
  ASSERT_EQ(task->keptItems.size(), 1u);
  EXPECT_EQ(task->keptItems[0].id, L"new-c9");
  EXPECT_EQ(task->keptItems[0].name, L"a.txt");
}

// A service error is the task's status, with the SDK text for the log.
TEST(ShareCopyTaskTest, ServiceErrorIsTheStatus) {
  auto task = MakeShareCopyTask(FolderOrder(), L"acct");
  FakeEditService service;
  service.syncCopyStatus = 9424;
  EXPECT_EQ(task->Execute(service).status, 9424);
  EXPECT_EQ(task->Status(), 9424);
  EXPECT_EQ(task->message, L"共享转存错误（Quorel_SDK::SyncCopy）!!! SDK错误码：9424");
}
