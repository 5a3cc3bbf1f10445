#include <gtest/gtest.h>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "CmdManager/DownLoadNotice.h"
#include "CmdManager/TaskEvent.h"

// The transfer records start as the engine expects them: an event is an upload with no
// origin, destination or entries; a notice's source is 2 until the command fills it; a
// folder row is no file and a file row is one.
TEST(TransferRecordsTest, InitialState) {
  const TaskEvent event;
  EXPECT_EQ(event.Upload, 1);
  EXPECT_EQ(event.bConflict, 0);
  EXPECT_EQ(event.desLevel, 0);
  EXPECT_TRUE(event.desPath.empty());
  EXPECT_TRUE(event.dirList.empty());
  EXPECT_TRUE(event.fileList.empty());
  EXPECT_FALSE(event.webTree.item);
  const TaskEventEntry entry;
  EXPECT_EQ(entry.size, 0);
  const tagDownLoadNotice notice;
  EXPECT_EQ(notice.reserved, 0);
  EXPECT_EQ(notice.source, 2);
  EXPECT_EQ(CacheFolder().IsFile, 0);
  EXPECT_EQ(CacheFile().IsFile, 1);
  EXPECT_EQ(CacheFolder().QueryTime, 0);
}
