#include <gtest/gtest.h>

#include "ShareView/ShareSorts.h"

namespace {

// The received root starts with the share time, newest first.
TEST(ShareSortsTest, ReceivedRootStartsByShareTime) {
  ShareSorts sorts;
  EXPECT_EQ(sorts.Saved(0), (ShareSort{kShareSortShareTime, 1, 2, 0}));
  EXPECT_EQ(sorts.Restore(0).type, kShareSortShareTime);
  EXPECT_EQ(ShareSorts::CacheKey(kShareSortSentTime), kShareSortTime);
}

// Switching tabs carries the sort across in the form each place knows.
TEST(ShareSortsTest, TabSwitchesTranslateTheSort) {
  struct Case {
    int receivedType;  // chosen at the received root
    int sentType;      // what the sent tab then sorts by
  };
  for (const Case& c : {Case{kShareSortShareTime, kShareSortTime}, Case{kShareSortSharer, kShareSortName},
                        Case{1, 1}, Case{kShareSortName, kShareSortName}}) {
    ShareSorts sorts;
    sorts.Set(0, ShareSort{c.receivedType, 0, 1, 0});
    EXPECT_EQ(ShareSorts::CacheKey(sorts.ForPlace(false, true).type), c.sentType) << c.receivedType;
  }
  ShareSorts sorts;
  sorts.Set(1, ShareSort{kShareSortTime, 0, 1, 0});
  EXPECT_EQ(sorts.Saved(0).type, kShareSortShareTime);
  EXPECT_EQ(sorts.ForPlace(true, true).type, kShareSortShareTime);  // back at the received root
  EXPECT_EQ(sorts.ForPlace(true, false).type, kShareSortTime);       // inside a share
  sorts.Set(0, ShareSort{kShareSortSharer, 0, 1, 0});
  EXPECT_EQ(sorts.ForPlace(true, false).type, kShareSortName);
}

}  // namespace
