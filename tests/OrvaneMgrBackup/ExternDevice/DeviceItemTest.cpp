/*
 * Exercises a single CExternDeviceItem without its manager: the tests themselves add, pop, commit
 * and fail tasks, then read the item's state, counters and maps. What the item asks of its owner
 * lands in ItemHost, and what it tells the user interface arrives as window messages that the
 * fixture turns into a list of types. SetUp hands over the database, the directory row, the device
 * and the window before a test adds its first task. The last test also registers running task
 * objects, to show how a pause, a resume and a late commit meet on one key.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Database/Backup/CBackupDB.h"
#include "ExternDeviceItem/CExternDeviceItem.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "ScriptedTask.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "plat/msg/MessagePump.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

// The manager as an item sees it: records what the item asks.
class ItemHost : public IExternDeviceItemHost {
 public:
  // Only notes the pointer. The device is a member of the fixture, so deleting it here would
  // destroy it twice.
  void FreeDevice(tagDeviceInfo* device) override { freed.push_back(device); }
  void SignalTaskEvent() override { ++signals; }
  void DeleteDeviceCache(const std::wstring& sn) override { deletedCaches.push_back(sn); }
  CBackupDB* Database() override { return db; }
  // A constant keeps whatever the item stamps with it the same on each run.
  std::wstring NowText() override { return L"2026-12-16 19:00:00"; }

  // Not owned; SetUp points it at the fixture's database before the item is given its directory
  // row.
  CBackupDB* db = nullptr;
  std::vector<tagDeviceInfo*> freed;
  std::vector<std::wstring> deletedCaches;
  int signals = 0;
};

// The key also forms the file name and file id, so two calls with key 3 both describe p3.jpg with
// id F3. BACKUP_DIR and REMOTE_PATH match the SN and REMOTE_ID of the row in SetUp.
tagBackupTask PhotoTask(int key, std::int64_t size, int type = BACKUP_TASK_UPLOAD) {
  tagBackupTask task;
  task.ID = key;
  task.TASK_TYPE = type;
  task.TASK_STATE = BACKUP_TASK_WAITING;
  task.BACKUP_DIR = L"SN";
  task.FILE_NAME = L"p" + std::to_wstring(key) + L".jpg";
  task.FILE_ID = L"F" + std::to_wstring(key);
  task.REMOTE_PATH = L"\\D\\";
  task.TOTAL_SIZE = size;
  return task;
}

class DeviceItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    host.db = &db;
    tagEDDirMapInfo row;
    row.SN = L"SN";
    row.REMOTE_ID = L"D";
    row.PARENT_ID = L"P";
    row.DEVICE_NAME = L"来自-U盘-DATA";
    item.SetDirInfo(row, &device);
    window = plat::CreateWindow(L"ItemTestWindow", L"", nullptr, [this](plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM l) {
      if (message == WM_EXTERN_MESSAGE) {
        // The message carries a heap record that the receiver owns, so it is wrapped at once and
        // freed on return. The copying record is therefore copied out for the test to read later.
        std::unique_ptr<tagExternMessage> record(reinterpret_cast<tagExternMessage*>(l));
        types.push_back(record->nType);
        if (record->nType == EXTERN_COPYING) copying = *record;
      }
      return plat::LRESULT{0};
    });
    item.SetHwnd(window);
  }
  // Members are destroyed after TearDown, so the window, whose handler captures this fixture, goes
  // while they still exist.
  void TearDown() override { plat::DestroyWindow(window); }
  // Pumps the pending messages first, then empties the list by the swap, so a second call returns
  // only what came after the first.
  std::vector<int> Reports() {
    plat::ProcessPendingMessages(nullptr);
    std::vector<int> seen;
    seen.swap(types);
    return seen;
  }
  tagBackupTask Finished(tagBackupTask task, int state) {
    task.TASK_STATE = state;
    return task;
  }

  support::TempHome home;
  CBackupDB db;
  ItemHost host;
  tagDeviceInfo device;
  // Declared after host, db and device, hence destroyed before them; the item holds a pointer to
  // the host.
  CExternDeviceItem item{&host};
  plat::HWND window = nullptr;
  std::vector<int> types;
  tagExternMessage copying;
};

// Two tasks of one key: the second replaces the first yet both count; the run ends once
// every counted task ended, here done, with its cache deleted and its records written.
TEST_F(DeviceItemTest, RunEndsWhenEveryCountedTaskEnded) {
  item.AddTask(PhotoTask(3, 100));
  item.AddTask(PhotoTask(3, 100));
  item.AddTask(PhotoTask(5, 50));
  // Three adds over keys 3, 3 and 5 give a count of 3 but only two map entries.
  EXPECT_EQ(item.m_nTaskCount, 3);
  EXPECT_EQ(item.m_mapPending.size(), 2u);
  item.SetState(EXTERN_ITEM_COPYING);
  item.SetState(EXTERN_ITEM_RUNNING);
  tagBackupTask task;
  ASSERT_TRUE(item.PopTask(task));
  EXPECT_EQ(task.ID, 3);
  EXPECT_TRUE(item.CommitTask(Finished(task, BACKUP_TASK_DONE), nullptr));
  ASSERT_TRUE(item.PopTask(task));
  EXPECT_TRUE(item.CommitTask(Finished(task, BACKUP_TASK_DONE), nullptr));
  // Two of the three counted tasks have ended, so the run must still be open although nothing is
  // left to pop.
  EXPECT_EQ(item.m_nState, EXTERN_ITEM_RUNNING);
  // Stands for the replaced task of key 3. It has no entry any more, yet its commit must count, or
  // the total of 3 would never be reached.
  EXPECT_TRUE(item.CommitTask(Finished(PhotoTask(3, 100), BACKUP_TASK_DONE), nullptr));
  EXPECT_EQ(item.m_nState, EXTERN_ITEM_DONE);
  EXPECT_EQ(host.deletedCaches, std::vector<std::wstring>{L"SN"});
  EXPECT_TRUE(host.freed.empty());  // the device is still plugged in
  // Each of the three commits gives one progress and one file-done report; the end is reported
  // once, after the last of them.
  EXPECT_EQ(Reports(), (std::vector<int>{EXTERN_COPYING, EXTERN_UPLOADING, EXTERN_PROGRESS, EXTERN_FILE_DONE,
                                         EXTERN_PROGRESS, EXTERN_FILE_DONE, EXTERN_PROGRESS, EXTERN_FILE_DONE,
                                         EXTERN_ENDED}));
  EXPECT_EQ(copying.folderName, L"来自-U盘-DATA");
  EXPECT_EQ(copying.folderIds, L"P\\D");
  tagEDRemoteInfo stored;
  // Only name and path are set for the lookup, so the size of 50 checked below must come from the
  // row that the commit wrote.
  stored.REMOTE_NAME = L"p5.jpg";
  stored.REMOTE_PATH = L"\\D\\";
  ASSERT_TRUE(db.SelectEDRemoteByNameAndPath(stored));
  EXPECT_EQ(stored.REMOTE_SIZE, 50);
}

// Failures end the run in state 3 and keep the device; resume puts the failed tasks back;
// a task type no object runs fails once instead of being taken again and again.
TEST_F(DeviceItemTest, FailuresAndUnknownTypes) {
  // With the device marked as removed, nothing but the failed tasks keeps the item from handing it
  // back, which is what the empty freed list below shows.
  item.m_bRemoved = 1;
  item.AddTask(PhotoTask(1, 10));
  item.AddTask(PhotoTask(2, 10, 9));
  item.SetState(EXTERN_ITEM_RUNNING);
  tagBackupTask task;
  ASSERT_TRUE(item.PopTask(task));
  item.CommitTask(Finished(task, BACKUP_TASK_FAILED), nullptr);
  ASSERT_TRUE(item.PopTask(task));
  // The second way into the failed map: no result is committed, the task is simply given up. Both
  // ways count as ended, so 2 of 2 closes the run.
  item.FailTask(task);
  EXPECT_EQ(item.m_nState, EXTERN_ITEM_FAILURES);
  EXPECT_FALSE(item.Ready());
  EXPECT_TRUE(host.freed.empty());
  EXPECT_EQ(item.m_mapFailed.size(), 2u);
  item.ResumeDirItem();
  EXPECT_EQ(item.m_nState, EXTERN_ITEM_RUNNING);
  EXPECT_EQ(item.m_mapPending.size(), 2u);
  // Failed tasks had counted as ended; putting them back must take them off again, or the resumed
  // run would end too early.
  EXPECT_EQ(item.m_nDoneCount, 0);
  EXPECT_EQ(host.signals, 1);
  item.CancelDirItem();
  EXPECT_EQ(host.freed, std::vector<tagDeviceInfo*>{&device});  // removed meanwhile: handed back
  EXPECT_EQ(item.m_pDevice, nullptr);
}

// A pause puts running tasks back with what they reached; the paused run's late commit does
// not take the entry of the task that runs the same key after the resume.
TEST_F(DeviceItemTest, PauseKeepsTheRunningTaskOfTheResume) {
  support::ManualClock clock;
  FakeBackupService service;
  FakeBackupWindow backupWindow;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &backupWindow, {}}, clock};
  item.AddTask(PhotoTask(1, 10));
  item.SetState(EXTERN_ITEM_RUNNING);
  tagBackupTask task;
  ASSERT_TRUE(item.PopTask(task));
  // Set on the popped copy only, so finding T1 in the pending map after the pause proves that the
  // item took the task back from the running object.
  task.TASK_ID = L"T1";
  ScriptedTask first(app, nullptr, task, {ScriptedTask::End::kNever});
  item.AddRunning(1, &first);
  item.PauseDirItem();
  EXPECT_TRUE(first.m_bPaused);
  ASSERT_EQ(item.m_mapPending.count(1), 1u);
  EXPECT_EQ(item.m_mapPending[1].TASK_ID, L"T1");
  item.ResumeDirItem();
  ASSERT_TRUE(item.PopTask(task));
  ScriptedTask second(app, nullptr, task, {});
  item.AddRunning(1, &second);
  // The commit names the object it comes from. Key 1 now belongs to second, so the result of first
  // is refused and the entry stays.
  EXPECT_FALSE(item.CommitTask(Finished(task, BACKUP_TASK_PAUSED), &first));
  EXPECT_EQ(item.m_mapRunning.at(1), &second);
  // Forgetting also compares the object, not just the key, so a late clean-up by first leaves
  // second registered.
  item.ForgetRunning(1, &first);
  EXPECT_EQ(item.m_mapRunning.at(1), &second);
}

}  // namespace
