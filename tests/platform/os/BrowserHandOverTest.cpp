#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ChildProcess.h"
#include "plat/BrowserHandOver.h"
#include "plat/Folders.h"
#include "support/ManualClock.h"
#include "support/RecordingBrowser.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;

namespace {

constexpr char kSecret[] = "Tk-5ecret%2B%2F%3D";
const std::string kAddress = std::string("https://cloud.test/web/recycle?token=") + kSecret +
                             "&user=13800000000&q=\"'<b>&amp;#frag";

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// A file of ours in the runtime folder, last changed ageS seconds before the clock's time.
void PlantPage(const std::string& name, std::int64_t now, int ageS) {
  const std::string path = JoinPath(RuntimeDir(), name);
  support::WriteFile(path, "old");
  const timespec times[2] = {{now - ageS, 0}, {now - ageS, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class BrowserHandOverTest : public testing::Test {
 protected:
  // The page the opener was handed in its one argument.
  std::string HandedPage() {
    const std::vector<support::OpenerCall> calls = browser_.Calls();
    return calls.empty() || calls.back().argv.empty() ? std::string() : calls.back().argv[0];
  }

  support::TempHome home_;
  support::RecordingBrowser browser_;
  support::ManualClock clock_;
  BrowserHandOver handOver_{clock_};
};

// The opener gets the path of a private page, never the address: no secret on its command
// line or in its environment. The page is a file of ours, mode 0600, in the runtime folder,
// and sends the browser on to the very address.
TEST_F(BrowserHandOverTest, AddressGoesThroughAPrivatePage) {
  ASSERT_EQ(handOver_.Open(kAddress), ERROR_SUCCESS);
  ASSERT_TRUE(browser_.AwaitCalls(1));
  const support::OpenerCall call = browser_.Calls()[0];
  ASSERT_EQ(call.argv.size(), 1u);
  const std::filesystem::path page = call.argv[0];
  EXPECT_EQ(page.parent_path().string(), RuntimeDir());
  EXPECT_EQ(page.filename().string().rfind("page-", 0), 0u) << page;
  EXPECT_EQ(page.extension(), ".html");
  for (const std::string& text : call.argv) EXPECT_EQ(text.find("Tk-5ecret"), std::string::npos) << text;
  for (const std::string& entry : call.environment) EXPECT_EQ(entry.find("Tk-5ecret"), std::string::npos) << entry;
  EXPECT_EQ(call.pageKind, "regular file 600 " + std::to_string(::geteuid()));
  EXPECT_EQ(support::PageTarget(call.page), kAddress);
  EXPECT_EQ(call.page.find("\"'<b>"), std::string::npos) << "the address is not escaped in the page";
}

// The page stays for its life on the hand-over's clock and is gone after it; a hand-over
// after that starts a new removal.
TEST_F(BrowserHandOverTest, PageIsRemovedAfterItsTime) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(handOver_.Open(kAddress), ERROR_SUCCESS);
    ASSERT_TRUE(browser_.AwaitCalls(static_cast<std::size_t>(round)));
    const std::string page = HandedPage();
    ASSERT_TRUE(clock_.AwaitWaits(static_cast<std::uint64_t>(round)));
    clock_.Advance(BrowserHandOver::kPageLifeMs - 1);
    ASSERT_TRUE(clock_.AwaitSettled());
    EXPECT_TRUE(Exists(page)) << "removed before its time";
    clock_.Advance(1);
    EXPECT_TRUE(ostest::WaitUntil([&] { return !Exists(page); })) << "still there after its time";
  }
}

// A hand-over that ends (the program quits) takes its pages along at once, whatever their
// time; after RemovePages a hand-over goes on and removes its next page in its time.
TEST_F(BrowserHandOverTest, PagesGoWhenTheHandOverEnds) {
  std::vector<std::string> pages;
  {
    BrowserHandOver ending(clock_);
    for (std::size_t n = 1; n <= 2; ++n) {
      ASSERT_EQ(ending.Open(kAddress), ERROR_SUCCESS);
      ASSERT_TRUE(browser_.AwaitCalls(n));
      pages.push_back(HandedPage());
    }
  }
  ASSERT_EQ(handOver_.Open(kAddress), ERROR_SUCCESS);
  ASSERT_TRUE(browser_.AwaitCalls(3));
  pages.push_back(HandedPage());
  handOver_.RemovePages();
  for (const std::string& page : pages) EXPECT_FALSE(Exists(page)) << page;

  const std::uint64_t waits = clock_.WaitsBegun();
  ASSERT_EQ(handOver_.Open(kAddress), ERROR_SUCCESS);
  ASSERT_TRUE(browser_.AwaitCalls(4));
  const std::string next = HandedPage();
  ASSERT_TRUE(clock_.AwaitWaits(waits + 1));
  EXPECT_TRUE(Exists(next));
  clock_.Advance(BrowserHandOver::kPageLifeMs);
  EXPECT_TRUE(ostest::WaitUntil([&] { return !Exists(next); })) << "still there after its time";
}

// Pages a process left behind are removed by a later hand-over once their time has passed;
// younger ones, links and other files stay.
TEST_F(BrowserHandOverTest, LeftPagesAreRemovedByTheNextHandOver) {
  const std::int64_t now = clock_.UnixTime();
  ASSERT_NO_FATAL_FAILURE(PlantPage("page-left.html", now, 61));
  ASSERT_NO_FATAL_FAILURE(PlantPage("page-young.html", now, 30));
  ASSERT_NO_FATAL_FAILURE(PlantPage("notes.html", now, 3600));
  support::TempDir elsewhere;
  support::WriteFile(elsewhere.File("target.html"), "kept");
  ASSERT_EQ(::symlink(elsewhere.File("target.html").c_str(), JoinPath(RuntimeDir(), "page-link.html").c_str()), 0);

  ASSERT_EQ(handOver_.Open(kAddress), ERROR_SUCCESS);
  ASSERT_TRUE(browser_.AwaitCalls(1));
  EXPECT_FALSE(Exists(JoinPath(RuntimeDir(), "page-left.html")));
  EXPECT_TRUE(Exists(JoinPath(RuntimeDir(), "page-young.html")));
  EXPECT_TRUE(Exists(JoinPath(RuntimeDir(), "notes.html")));
  EXPECT_TRUE(Exists(JoinPath(RuntimeDir(), "page-link.html")));
  EXPECT_EQ(support::ReadFile(elsewhere.File("target.html")), "kept");
}

// What is no web address is neither written nor opened; without xdg-open no page is left;
// without a private runtime folder nothing is written.
TEST_F(BrowserHandOverTest, RefusalsLeaveNothing) {
  for (const std::string& bad : {std::string(""), std::string("-h"), std::string("file:///etc/passwd"),
                                 std::string("javascript:alert(1)"), std::string("https://a b/"),
                                 std::string("https://a/\n"), std::string("https://a/\x7f"), std::string("https://a\0b", 11),
                                 std::string("https://")}) {
    EXPECT_EQ(handOver_.Open(bad), ERROR_INVALID_PARAMETER) << bad;
  }
  EXPECT_EQ(handOver_.Open("HTTP://Cloud.Test/x"), ERROR_SUCCESS) << "the scheme in any case";
  ASSERT_TRUE(browser_.AwaitCalls(1));

  const std::string oldPath = std::getenv("PATH");
  support::TempDir empty;
  ::setenv("PATH", empty.Path().c_str(), 1);
  EXPECT_EQ(handOver_.Open(kAddress), ERROR_FILE_NOT_FOUND);
  ::setenv("PATH", oldPath.c_str(), 1);

  const std::string folder = RuntimeDir();
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_EQ(handOver_.Open(kAddress), ERROR_ACCESS_DENIED);
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);

  std::size_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    pages += entry.path().filename().string().rfind("page-", 0) == 0 ? 1 : 0;
  EXPECT_EQ(pages, 1u) << "only the opened page is there";
  EXPECT_EQ(browser_.Calls().size(), 1u);
}

}  // namespace
