/*
 * Checks that task records keep their values through conversion to a row, storage in the fake
 * host's tables and conversion back. Two helpers build filled records, and each test gets its own
 * host, so its table holds just the row it inserts. The element test reads with GetAll and
 * compares the results as rows, while the item test reads by id and compares the records
 * themselves.
 */
#include <gtest/gtest.h>

#include "FakeTransportHost.h"
#include "Transport/Records/TaskRows.h"

namespace {

TaskElementRecord FullElement() {
  TaskElementRecord e;
  e.TaskIndex = 4;
  e.TaskItemId = 17;
  e.TryTimes = 2;
  e.Conflict = 5;
  // Above 4294967296 on purpose: cut to 32 bits anywhere on the way, this size would come back as
  // 705032704.
  e.TotalSize = 5000000000LL;
  e.CompletedSize = 4000000000LL;
  e.BeginTime = 1700000001;
  e.EndTime = 1700000099;
  e.State = TASK_STATE_FAILED;
  e.Priority = 3;
  e.Upload = 0;
  e.IsDirectory = 0;
  e.TopSpeed = 1;
  e.TaskId = L"task-1";
  e.ElementId = L"0001";
  e.ParentId = L"0000";
  e.ElementName = L"报告 (1).txt";
  e.ElementPath = L"/home/u/Downloads/a/";
  e.Speed = L"1.50KB/S";
  e.FailDescription = L"下载文件失败";
  e.ModifyTime = L"20261215120000";
  e.Md5 = L"0123456789ABCDEF0123456789ABCDEF";
  e.TaskUrl = L"https://h/x";
  e.SharePath = L"s/1";
  return e;
}

TaskItemRecord FullItem() {
  TaskItemRecord item;
  item.TaskItemId = 17;
  item.Conflict = 2;
  item.TotalSize = 5000000000LL;
  item.CompletedSize = 12;
  item.BeginTime = 1700000001;
  item.EndTime = 1700000099;
  item.State = TASK_STATE_PAUSED;
  item.Priority = 3;
  item.Upload = 0;
  // Differs from Upload, so a conversion that exchanged the two flags would fail the comparison.
  item.IsDirectory = 1;
  item.TaskName = L"文件夹";
  item.DesPath = L"/home/u/Downloads";
  item.SharePath = L"s/1";
  item.SpeedText = L"0B/S";
  return item;
}

}  // namespace

// Every column survives the trip record → row → user.db → row → record.
TEST(TaskRows, ElementRoundTripsThroughTheStore) {
  FakeTransportHost host;
  const TaskElementRecord written = FullElement();
  ASSERT_TRUE(host.TaskElementTable().Insert(ElementToRow(written)));
  std::vector<tagTaskElementInfo> rows;
  ASSERT_TRUE(host.TaskElementTable().GetAll(rows));
  // Must be an ASSERT, because rows[0] below is not valid on an empty vector.
  ASSERT_EQ(rows.size(), 1u);
  TaskElementRecord read;
  RowToElement(rows[0], read);
  // Compared with the record's own field, since the tuples below leave TOTAL_SIZE out.
  EXPECT_EQ(ElementToRow(read).TOTAL_SIZE, written.TotalSize);
  const tagTaskElementInfo a = ElementToRow(read), b = ElementToRow(written);
  EXPECT_EQ(std::tie(a.TASK_ITEM_ID, a.ELEMENT_ID, a.PARENT_ID, a.ELEMENT_NAME, a.ELEMENT_PATH, a.COMPLETED_SIZE,
                     a.SPEED, a.TASK_STATE, a.TASK_PRIORITY, a.UPLOAD, a.FAIL_DESCRIPTION, a.IS_DIRECTORY),
            std::tie(b.TASK_ITEM_ID, b.ELEMENT_ID, b.PARENT_ID, b.ELEMENT_NAME, b.ELEMENT_PATH, b.COMPLETED_SIZE,
                     b.SPEED, b.TASK_STATE, b.TASK_PRIORITY, b.UPLOAD, b.FAIL_DESCRIPTION, b.IS_DIRECTORY));
  EXPECT_EQ(std::tie(a.BEGIN_TIME, a.END_TIME, a.TASK_ID, a.TRYTIMES, a.MODIFYTIME, a.MD5, a.TASKURL, a.SHAREPATH,
                     a.TASKINDEX, a.CONFICT, a.TOPSPEED),
            std::tie(b.BEGIN_TIME, b.END_TIME, b.TASK_ID, b.TRYTIMES, b.MODIFYTIME, b.MD5, b.TASKURL, b.SHAREPATH,
                     b.TASKINDEX, b.CONFICT, b.TOPSPEED));
}

TEST(TaskRows, ItemRoundTripsThroughTheStore) {
  FakeTransportHost host;
  const TaskItemRecord written = FullItem();
  ASSERT_TRUE(host.TaskItemTable().Insert(ItemToRow(written)));
  tagTaskItemInfo row;
  // GetById takes the key from the row it then fills, so this id has to match the one FullItem
  // sets.
  row.TASK_ITEM_ID = 17;
  ASSERT_TRUE(host.TaskItemTable().GetById(row));
  TaskItemRecord read;
  read.AutoRetryCount = 9;  // a working field without a column keeps its value
  RowToItem(row, read);
  EXPECT_EQ(read.AutoRetryCount, 9);
  // The expected side is the original record, not a second conversion, so a value altered by
  // either ItemToRow or RowToItem shows up here.
  EXPECT_EQ(std::tie(read.TaskItemId, read.Conflict, read.TotalSize, read.CompletedSize, read.BeginTime, read.EndTime,
                     read.State, read.Priority, read.Upload, read.IsDirectory, read.TaskName, read.DesPath,
                     read.SharePath, read.SpeedText),
            std::tie(written.TaskItemId, written.Conflict, written.TotalSize, written.CompletedSize, written.BeginTime,
                     written.EndTime, written.State, written.Priority, written.Upload, written.IsDirectory,
                     written.TaskName, written.DesPath, written.SharePath, written.SpeedText));
}
