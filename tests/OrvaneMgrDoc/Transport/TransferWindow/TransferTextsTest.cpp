#include <gtest/gtest.h>

#include <string>

#include "Transport/TransferWindow/TransferTexts.h"
#include "plat/Text.h"

using namespace transfertexts;

namespace {

TaskItemRecord Item(int state, std::int64_t done = 0, std::int64_t total = 0) {
  TaskItemRecord item;
  item.State = state;
  item.CompletedSize = done;
  item.TotalSize = total;
  return item;
}

void AddFailed(TaskItemRecord& item, int count, const std::wstring& why = L"文件不存在") {
  for (int i = 0; i < count; ++i) {
    TaskElementRecord element;
    element.ElementName = L"f" + std::to_wstring(i);
    element.FailDescription = why;
    item.FailedElements[element.Key()] = element;
  }
}

}  // namespace

// Tab captions count up to 99 and show "99+" from 100; nothing counted reads plain.
TEST(TransferTextsTest, CaptionsCountTo99) {
  const struct {
    int count;
    const wchar_t* running;
    const wchar_t* finished;
  } cases[] = {
      {0, L"传输任务", L"传输完成"},
      {-1, L"传输任务", L"传输完成"},
      {1, L"传输任务(1)", L"传输完成(1)"},
      {99, L"传输任务(99)", L"传输完成(99)"},
      {100, L"传输任务(99+)", L"传输完成(99+)"},
      {12345, L"传输任务(99+)", L"传输完成(99+)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(RunningCaption(c.count), c.running);
    EXPECT_EQ(FinishedCaption(c.count), c.finished);
  }
}

// The time left: a day and more from 25 hours on, hours with or without minutes, minutes,
// and seconds only when there is not a whole minute.
TEST(TransferTextsTest, LeftTime) {
  const struct {
    int seconds;
    const wchar_t* text;
  } cases[] = {
      {25 * 3600, L"超过1天"},
      {24 * 3600 + 59 * 60 + 59, L"24小时59分钟"},
      {2 * 3600, L"2小时"},
      {2 * 3600 + 30, L"2小时"},
      {3600 + 60, L"1小时1分钟"},
      {59 * 60 + 59, L"59分钟"},
      {60, L"1分钟"},
      {59, L"59秒"},
      {0, L"0秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(LeftTimeText(c.seconds), c.text);
  }
}

// The title shows the time left and the speed only while something moves.
TEST(TransferTextsTest, Title) {
  EXPECT_EQ(Title(0, L"1.5MB/S", 90), L"传输管理");
  EXPECT_EQ(Title(3, L"0B/S", 90), L"传输管理:正在传输3个文件");
  EXPECT_EQ(Title(3, L"", 90), L"传输管理:正在传输3个文件");
  EXPECT_EQ(Title(3, L"1.5MB/S", 125), L"传输管理:正在传输3个文件,还有2分钟,1.5MB/S");
}

// The status cell by state: percentages truncated (0 for an empty item), the item's speed
// or "0KB/S", and the failure texts of failed items.
TEST(TransferTextsTest, StatusByState) {
  TaskItemRecord running = Item(TASK_STATE_RUNNING, 999, 1000);
  running.SpeedText = L"20KB/S";
  TaskItemRecord failedFile = Item(TASK_STATE_FAILED_RETRY);
  failedFile.HasFailedFile = 1;
  AddFailed(failedFile, 1, L"空间不足");
  TaskItemRecord failedFolder = Item(TASK_STATE_FAILED_RETRY);
  failedFolder.IsDirectory = failedFolder.HasFailedFile = 1;
  AddFailed(failedFolder, 99);
  TaskItemRecord manyFailed = failedFolder;
  AddFailed(manyFailed, 100);
  const struct {
    const char* what;
    TaskItemRecord item;
    const wchar_t* text;
  } cases[] = {
      {"waiting", Item(TASK_STATE_WAITING), L"任务分析中..."},
      {"analysing", Item(TASK_STATE_ANALYSING), L"任务分析中..."},
      {"running, empty", Item(TASK_STATE_RUNNING), L"0%(0KB/S)"},
      {"running", running, L"99%(20KB/S)"},
      {"paused", Item(TASK_STATE_PAUSED, 1, 3), L"暂停(33%)"},
      {"done", Item(TASK_STATE_DONE, 5, 5), L"完成"},
      {"failed, nothing listed", Item(TASK_STATE_FAILED_RETRY), L"任务失败"},
      {"failed file", failedFile, L"空间不足"},
      {"failed folder, 99 files", failedFolder, L"部分失败(99)"},
      {"failed folder, 100 files", manyFailed, L"部分失败(99+)"},
      {"deleted", Item(TASK_STATE_DELETED), L""},
      {"failed for good", Item(TASK_STATE_FAILED), L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StatusText(c.item), c.text);
  }
  EXPECT_EQ(Percent(Item(TASK_STATE_RUNNING, 6LL << 30, 8LL << 30)), 75u);
}

TEST(TransferTextsTest, LastPathPart) {
  EXPECT_EQ(LastPathPart(L"/home/u/下载/电影.mkv"), L"电影.mkv");
  EXPECT_EQ(LastPathPart(L"/home/u/back\\slash.txt"), L"back\\slash.txt") << "a backslash is part of a name";
  EXPECT_EQ(LastPathPart(L"名字"), L"名字");
  EXPECT_EQ(LastPathPart(L"/home/u/"), L"");
}
