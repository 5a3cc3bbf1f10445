#include <gtest/gtest.h>

#include "Records/StartEvent.h"

namespace {

AutoBackupStartEvent Event(int type, std::vector<std::wstring> dirs = {}) {
  AutoBackupStartEvent event;
  event.nStartType = type;
  event.vecBackupDir = std::move(dirs);
  return event;
}

// One queued event a type: the folders of a listed type join the queued one's, once each;
// a listed type without folders is refused.
TEST(StartEventTest, EventsMergeByType) {
  std::deque<AutoBackupStartEvent> queue;
  EXPECT_TRUE(MergeStartEvent(queue, Event(4, {L"/a"})));
  EXPECT_TRUE(MergeStartEvent(queue, Event(5)));
  EXPECT_TRUE(MergeStartEvent(queue, Event(4, {L"/b", L"/a", L"/A"})));
  EXPECT_TRUE(MergeStartEvent(queue, Event(5)));
  EXPECT_TRUE(MergeStartEvent(queue, Event(1)));
  EXPECT_FALSE(MergeStartEvent(queue, Event(2)));
  EXPECT_FALSE(MergeStartEvent(queue, Event(4)));
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].nStartType, 4);
  EXPECT_EQ(queue[0].vecBackupDir, (std::vector<std::wstring>{L"/a", L"/b", L"/A"}));
  EXPECT_EQ(queue[1].nStartType, 5);
  EXPECT_EQ(queue[2].nStartType, 1);
}

}  // namespace
