#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "plat/Folders.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The name of an entry line "kind size id name" (the name may hold blanks).
std::string NameOf(const std::string& line) {
  std::size_t at = 0;
  for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

// Lines of a listing as the view orders them by name: folders first, then names with
// ASCII letters folded (Latin names before the Chinese ones, whose UTF-8 order is the
// view's here).
Lines ViewOrder(Lines lines) {
  const auto key = [](const std::string& line) {
    std::string name = NameOf(line);
    std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
      return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    });
    return std::make_pair(line.front() != 'd', std::vector<unsigned char>(name.begin(), name.end()));
  };
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  return lines;
}

// mgr-cache run as a user runs it, beside qs-disk, which looks at the cloud itself:
// ORVANEMGR_HOME prepared by the emulator's --client-home, the demo account with its small
// tree. The emulator and the cache (Cache.db in the per-user data folder) carry over from
// test to test of a suite; the first test that needs the cache filled syncs it. A run of the
// tool takes seconds (the flat API's workers are waited for at its end), so the tests are
// spread over suites, which run side by side, each with an emulator of its own.
class MgrCacheTool : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

  static support::ProgramRun Run(const char* program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {plat::JoinPath(plat::ProgramDir(), program), emulator_->DemoAccount(),
                                         emulator_->DemoPassword()});
    return support::RunProgram(arguments);
  }
  static support::ProgramRun Cache(const std::vector<std::string>& arguments) { return Run("mgr-cache", arguments); }
  static support::ProgramRun Disk(const std::vector<std::string>& arguments) { return Run("qs-disk", arguments); }
  static Lines CacheLines(const std::vector<std::string>& arguments) { return SplitLines(Cache(arguments).output); }
  static Lines DiskLines(const std::vector<std::string>& arguments) { return SplitLines(Disk(arguments).output); }

  // mgr-cache with what it writes on standard error as the run's output (its standard
  // output dropped); the arguments include the account and the password.
  static support::ProgramRun Failing(const std::vector<std::string>& arguments) {
    std::vector<std::string> shell{"sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                   plat::JoinPath(plat::ProgramDir(), "mgr-cache")};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return support::RunProgram(shell);
  }

  // The first sync of the suite, with qs-disk's tree just before it.
  struct FirstSync {
    std::string tree;
    support::ProgramRun run;
  };
  static const FirstSync& Synced() {
    if (!firstSync_) firstSync_ = new FirstSync{Disk({"tree"}).output, Cache({"sync"})};
    return *firstSync_;
  }
  static void TearDownTestSuite() {
    delete firstSync_;
    firstSync_ = nullptr;
    EmulatorSuite::TearDownTestSuite();
  }

  static std::string PutLocal(const std::string& name, const std::string& folder) {
    const std::string local = files_.File(name);
    support::WriteFile(local, "body of " + name + "\n");
    return std::to_string(Disk({"put", local, folder}).exitCode);
  }

  static FirstSync* firstSync_;
  static support::TempDir files_;
};

MgrCacheTool::FirstSync* MgrCacheTool::firstSync_ = nullptr;
support::TempDir MgrCacheTool::files_;

class MgrCacheSync : public MgrCacheTool {};
class MgrCacheList : public MgrCacheTool {};
class MgrCacheRefusal : public MgrCacheTool {};
class MgrCacheRename : public MgrCacheTool {};
class MgrCacheMove : public MgrCacheTool {};

// "folders: F\nfiles: N\n" for a qs-disk tree: its folder lines end in "/", the root's too.
std::string CountsOf(const std::string& tree) {
  int folders = -1;
  int files = 0;
  for (const std::string& line : SplitLines(tree)) (line.ends_with("/") ? folders : files) += 1;
  return "folders: " + std::to_string(folders) + "\nfiles: " + std::to_string(files) + "\n";
}

// When the cloud's listing of a folder fails, ls prints the entries the cache still shows
// of it and says on standard error that they are the cached ones.
TEST_F(MgrCacheList, FailedListingShowsTheCachedEntries) {
  const support::ProgramRun listed = Cache({"ls", "/Music"});
  ASSERT_EQ(listed.exitCode, 0);
  ASSERT_THAT(listed.output, Not(IsEmpty()));
  ASSERT_TRUE(emulator_->AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/ICatalog", 200000500).Root("getDisk").Always()));
  const support::ProgramRun cached = Cache({"ls", "/Music"});
  EXPECT_EQ(cached.exitCode, 0);
  EXPECT_EQ(cached.output, listed.output);
  EXPECT_EQ(Failing({emulator_->DemoAccount(), emulator_->DemoPassword(), "ls", "/Music"}).output,
            "mgr-cache: /Music: the listing failed with result 200000500; these are the cached entries\n");
  ASSERT_TRUE(emulator_->Reset());
  EXPECT_EQ(Failing({emulator_->DemoAccount(), emulator_->DemoPassword(), "ls", "/Music"}).output, "");
}

// The scanner fills Cache.db with the whole tree; a later sync goes on from the stored
// tokens and takes in what changed in the cloud meanwhile.
TEST_F(MgrCacheSync, HoldsTheCloudTree) {
  const FirstSync& first = Synced();
  EXPECT_EQ(first.run.exitCode, 0);
  EXPECT_EQ(first.run.output, CountsOf(first.tree));

  ASSERT_EQ(Disk({"mkdir", "Synced"}).exitCode, 0);
  ASSERT_EQ(PutLocal("synced.txt", "Synced"), "0");
  const support::ProgramRun again = Cache({"sync"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.output, CountsOf(Disk({"tree"}).output));
  EXPECT_NE(again.output, first.run.output);
}

// A folder is listed as the view orders it (folders first, names with ASCII letters
// folded, the root's Latin names before its Chinese ones), with qs-disk's columns and
// values; a file's path lists the file.
TEST_F(MgrCacheList, InTheViewsOrder) {
  ASSERT_EQ(Disk({"mkdir", "Order"}).exitCode, 0);
  ASSERT_EQ(Disk({"mkdir", "Order/zed"}).exitCode, 0);
  for (const char* name : {"b.txt", "C.txt", "a.txt"}) ASSERT_EQ(PutLocal(name, "Order"), "0") << name;

  struct Case {
    std::string path;
    std::string diskPath;
    Lines names;  // the names in the order expected; empty: as ViewOrder gives them
  } cases[] = {
      {"/", "", {}},
      {"/Order", "Order", {"zed", "a.txt", "b.txt", "C.txt"}},
      {"/文档/", "文档", {"plan.md", "readme.txt"}},
      {"Music/playlist.txt", "Music/playlist.txt", {"playlist.txt"}},
  };
  for (const Case& c : cases) {
    const support::ProgramRun listed = Cache({"ls", c.path});
    EXPECT_EQ(listed.exitCode, 0) << c.path;
    const Lines lines = SplitLines(listed.output);
    Lines disk = DiskLines({"ls", c.diskPath});
    if (c.path == "/") {
      // The two phone folders are pinned first, videos before pictures.
      ASSERT_GE(lines.size(), 2u);
      EXPECT_THAT(lines[0], MatchesRegex("d - 00019700101000000044 .+"));
      EXPECT_THAT(lines[1], MatchesRegex("d - 00019700101000000043 .+"));
      std::erase_if(disk, [&](const std::string& line) { return line == lines[0] || line == lines[1]; });
      EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), ViewOrder(disk));
      EXPECT_THAT(lines.back(), MatchesRegex("f 27 [0-9]{20} hello.txt"));
      continue;
    }
    EXPECT_EQ(lines, ViewOrder(disk)) << c.path;
    Lines names;
    for (const std::string& line : lines) names.push_back(NameOf(line));
    EXPECT_EQ(names, c.names) << c.path;
  }
}

// A search reads the names in Cache.db, folders then files, as ls prints them.
TEST_F(MgrCacheSync, SearchesTheCachedNames) {
  ASSERT_EQ(Synced().run.exitCode, 0);
  const support::ProgramRun found = Cache({"search", "PLAY"});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(SplitLines(found.output), DiskLines({"ls", "Music/playlist.txt"}));
  EXPECT_THAT(CacheLines({"search", "u"}),
              ElementsAreArray({MatchesRegex("d - [0-9]{20} Music"), MatchesRegex("f 47 [0-9]{20} sunset.jpg")}));
  const support::ProgramRun none = Cache({"search", "no-such-name"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(none.output, "");
}

// Each edit goes through the cache's edit tasks: the cloud changes (qs-disk sees it) and so
// does Cache.db (a search reads only Cache.db). A file the cache has not seen yet is found
// through its folder's listing.
TEST_F(MgrCacheRename, MakesAndRenames) {
  const support::ProgramRun made = Cache({"mkdir", "/Edits"});
  EXPECT_EQ(made.exitCode, 0);
  EXPECT_EQ(made.output, "result: 0\n");
  EXPECT_EQ(Cache({"mkdir", "/Edits/inner"}).output, "result: 0\n");
  EXPECT_THAT(DiskLines({"ls", ""}), Contains(MatchesRegex("d - [0-9]{20} Edits")));
  EXPECT_THAT(DiskLines({"ls", "Edits"}), ElementsAreArray({MatchesRegex("d - [0-9]{20} inner")}));
  EXPECT_EQ(CacheLines({"search", "inner"}), DiskLines({"ls", "Edits"}));

  ASSERT_EQ(PutLocal("note.txt", "Edits"), "0");
  EXPECT_EQ(Cache({"rename", "/Edits/note.txt", "memo.txt"}).output, "result: 0\n");
  EXPECT_EQ(Cache({"rename", "/Edits/inner", "deeper"}).output, "result: 0\n");
  EXPECT_THAT(DiskLines({"ls", "Edits"}), ElementsAreArray({MatchesRegex("d - [0-9]{20} deeper"),
                                                           MatchesRegex("f 17 [0-9]{20} memo.txt")}));
  EXPECT_EQ(CacheLines({"ls", "/Edits"}), DiskLines({"ls", "Edits"}));
  EXPECT_THAT(CacheLines({"search", "memo"}), ElementsAreArray({MatchesRegex("f 17 [0-9]{20} memo.txt")}));
  EXPECT_THAT(CacheLines({"search", "deeper"}), ElementsAreArray({MatchesRegex("d - [0-9]{20} deeper")}));
}

// A move and a delete reach the cloud and Cache.db; a folder goes with everything below it.
TEST_F(MgrCacheMove, MovesAndDeletes) {
  ASSERT_EQ(Disk({"mkdir", "Moves"}).exitCode, 0);
  ASSERT_EQ(Disk({"mkdir", "Moves/deeper"}).exitCode, 0);
  ASSERT_EQ(PutLocal("memo.txt", "Moves"), "0");
  ASSERT_EQ(PutLocal("gone.txt", "Moves"), "0");

  EXPECT_EQ(Cache({"mv", "/Moves/memo.txt", "/Moves/deeper"}).output, "result: 0\n");
  EXPECT_EQ(Cache({"rm", "/Moves/gone.txt"}).output, "result: 0\n");
  EXPECT_THAT(DiskLines({"ls", "Moves"}), ElementsAreArray({MatchesRegex("d - [0-9]{20} deeper")}));
  EXPECT_THAT(DiskLines({"ls", "Moves/deeper"}), ElementsAreArray({MatchesRegex("f 17 [0-9]{20} memo.txt")}));
  EXPECT_EQ(CacheLines({"ls", "/Moves/deeper"}), DiskLines({"ls", "Moves/deeper"}));
  EXPECT_THAT(CacheLines({"search", "gone"}), IsEmpty());

  EXPECT_EQ(Cache({"rm", "/Moves/deeper"}).output, "result: 0\n");
  EXPECT_THAT(DiskLines({"ls", "Moves"}), IsEmpty());
  EXPECT_THAT(CacheLines({"search", "deeper"}), IsEmpty());
  EXPECT_THAT(CacheLines({"search", "memo"}), IsEmpty());
}

// What cannot be done is refused with a one-line error and its own exit status; a failed
// edit prints the service's code; a delete the cloud answers with "gone already" succeeds,
// as the cache takes it; nothing runs on a failed sign-in.
TEST_F(MgrCacheRefusal, EachWithItsStatus) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"ls", "/no/such/folder"}, 1},
      {{"ls", "/hello.txt/below"}, 1},
      {{"rm", "/"}, 1},
      {{"rename", "/", "top"}, 1},
      {{"mv", "/Music", "/hello.txt"}, 1},
      {{"mv", "/no-such", "/Music"}, 1},
      {{"mkdir", "/no/such/parent"}, 1},
      {{"mkdir", "/"}, 1},
      {{"frobnicate"}, 2},
      {{"mv", "/Music"}, 2},
      {{"search"}, 2},
      {{}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{emulator_->DemoAccount(), emulator_->DemoPassword()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0] + " " + c.arguments.back();
    const support::ProgramRun run = Failing(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << label;
    const ::testing::Matcher<std::string> error =
        c.exitCode == 1 ? ::testing::Matcher<std::string>(MatchesRegex("mgr-cache: [^\n]+\n")) : HasSubstr("usage: mgr-cache");
    EXPECT_THAT(run.output, error) << label;
  }

  ASSERT_TRUE(emulator_->AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/ICatalog", 200000410).Root("mgtVirDirInfo")));
  const support::ProgramRun refused =
      Failing({emulator_->DemoAccount(), emulator_->DemoPassword(), "rm", "/hello.txt"});
  EXPECT_EQ(refused.output, "mgr-cache: rm failed with result 200000410\n");
  EXPECT_EQ(refused.exitCode, 200000410 & 0xFF);
  EXPECT_THAT(DiskLines({"ls", "hello.txt"}), Not(IsEmpty()));

  ASSERT_TRUE(emulator_->AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/ICatalog", 200000409).Root("mgtVirDirInfo")));
  const support::ProgramRun gone = Cache({"rm", "/Music"});  // and its rows leave Cache.db
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.output, "result: 200000409\n");

  const support::ProgramRun wrong = Failing({emulator_->DemoAccount(), "wrong-password", "ls"});
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_THAT(wrong.output, MatchesRegex("[^\n]+ failed with result [0-9-]+\n"));
  EXPECT_EQ(Cache({"ls"}).exitCode, 0);
}

}  // namespace
