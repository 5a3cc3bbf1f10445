#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "service/HttpXFixture.h"
#include "plat/Folders.h"
#include "support/ProgramRun.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class QsRequestTool : public HttpXTest {
 protected:
  support::ProgramRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), plat::JoinPath(plat::ProgramDir(), "qs-request"));
    return support::RunProgram(arguments);
  }

  std::string PingUrl() const { return emulator_->HttpBase() + kPingPath; }
};

// The tool sends the method, the header lines of its file (LF or CR LF) and the body's
// bytes, and prints the status, the header block, a blank line and the body, both ways.
TEST_F(QsRequestTool, PrintsTheReply) {
  support::WriteFile(home_->File("headers.txt"), "x-deviceID: tool-1\nContent-Type: text/xml\r\n");
  support::WriteFile(home_->File("body.xml"), "<ping/>");
  for (const char* mode : {"--method", "--async"}) {
    emulator_->Reset();
    std::vector<std::string> arguments = {"--method", "POST", "--headers", home_->File("headers.txt"), "--body",
                                          home_->File("body.xml"), PingUrl()};
    if (std::string(mode) == "--async") arguments.insert(arguments.begin(), "--async");
    const support::ProgramRun result = Run(arguments);
    EXPECT_EQ(result.exitCode, 0) << mode;
    EXPECT_THAT(result.output, StartsWith("0\nHTTP/1.1 200")) << mode;
    const std::size_t blank = result.output.find("\r\n\r\n");
    ASSERT_NE(blank, std::string::npos) << mode;
    EXPECT_THAT(result.output.substr(blank + 4), HasSubstr(kPingReply)) << mode;
    const std::vector<support::JournalEntry> journal = emulator_->Journal();
    ASSERT_EQ(journal.size(), 1u) << mode;
    EXPECT_EQ(journal[0].method, "POST");
    EXPECT_EQ(journal[0].Header("x-deviceID"), "tool-1");
    EXPECT_EQ(journal[0].Header("Content-Type"), "text/xml");
    EXPECT_EQ(journal[0].body, "<ping/>");
  }
}

// A failed exchange prints its status and exits 1.
TEST_F(QsRequestTool, FailedRequest) {
  const support::ProgramRun result = Run({"http://127.0.0.1:1/"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.output, StartsWith("-10\n"));
}

// A command line that does not fit, or a file that cannot be read, exits 2 and sends nothing.
TEST_F(QsRequestTool, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--method"},
      {"--unknown", PingUrl()},
      {PingUrl(), PingUrl()},
      {"--body", home_->File("missing.bin"), PingUrl()},
  };
  for (const std::vector<std::string>& arguments : cases) {
    EXPECT_EQ(Run(arguments).exitCode, 2) << ::testing::PrintToString(arguments);
  }
  EXPECT_TRUE(emulator_->Journal().empty());
}

}  // namespace
