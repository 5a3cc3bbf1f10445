#include <gtest/gtest.h>

#include <string>

#include "plat/Folders.h"
#include "sdk/SdkFixture.h"
#include "support/ProgramRun.h"

namespace {

class CProgramTest : public SdkTest {};

// A C program that only knows the exports' names signs in with the demo account and
// prints the root folder, names in UTF-8.
TEST_F(CProgramTest, SignsInAndListsTheRootFolder) {
  const std::string account = Emu().DemoAccount();
  ASSERT_FALSE(PutFile(Root(), "c-client.txt", "from C", account).empty());
  ASSERT_FALSE(PutFile(Root(), "名字.txt", "wide", account).empty());
  const support::ProgramRun run = support::RunProgram(
      {support::ProgramFile("sdk_c_client"), plat::ProgramDir(), account, Emu().DemoPassword()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("file c-client.txt\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("file 名字.txt\n"), std::string::npos) << run.output;
}

// A refused sign-in ends the program with its own exit code, before any listing.
TEST_F(CProgramTest, RefusedSignInListsNothing) {
  const support::ProgramRun run = support::RunProgram(
      {support::ProgramFile("sdk_c_client"), plat::ProgramDir(), Emu().DemoAccount(), "not-the-password"});
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.output, "");
}

}  // namespace
