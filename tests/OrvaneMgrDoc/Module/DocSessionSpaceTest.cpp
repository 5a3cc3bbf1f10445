// The session's space figures, which the settings show, are those of the module's space
// status, which the main window shows.
#include <gtest/gtest.h>

#include "Module/CDocSession.h"
#include "SpaceStatus/CSpaceStatus.h"

namespace {

// None before the status knows the space; then the very texts the main window gets.
TEST(DocSessionSpaceTest, FiguresOfTheMainWindow) {
  CDocSession session;
  SpaceStatus space;
  EXPECT_FALSE(session.GetSpaceStatus(space));
  CSpaceStatus& status = CSpaceStatus::GetInstance();
  status.SetSpace(20480, 5120);
  ASSERT_TRUE(session.GetSpaceStatus(space));
  const tagSpaceRecord shown = status.Record();
  EXPECT_EQ(space.usedSpace, shown.usedText);
  EXPECT_EQ(space.totalSpace, shown.totalText);
  EXPECT_EQ(space.spaceValue, shown.percentUsed);
  EXPECT_NE(space.usedSpace, L"0G");
  EXPECT_EQ(space.spaceValue, 75);
}

}  // namespace
