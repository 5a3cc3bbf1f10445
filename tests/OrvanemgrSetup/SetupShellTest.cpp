#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Bootstrap/SetupShell.h"
#include "Pack/SetupPack.h"
#include "Resource/ExtractFile.h"
#include "plat/NamedEvent.h"
#include "plat/Process.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

using namespace setupshell;

// Which arguments keep the error boxes away: the two switches anywhere, in any case.
TEST(SetupShellArgsTest, BoxesSuppressedBySubstring) {
  struct Case {
    std::vector<std::string> args;
    bool suppressed;
  };
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{"/SLIENT"}, true},
                                         {{"/slient"}, true},
                                         {{"/SLIENTX"}, true},
                                         {{"/XSLIENTX"}, false},
                                         {{"/PATH=/a", "/UpgradeShell"}, true},
                                         {{"/SILENT"}, false},
                                         {{"/PATH=/tmp/slient"}, true},
                                         {{"/START"}, false}}) {
    EXPECT_EQ(BoxesSuppressed(c.args), c.suppressed) << (c.args.empty() ? "" : c.args.back());
  }
}

// A bootstrapper carrying a stand-in installer, which notes its arguments, its folder's
// mode and the files beside it, and ends with code 7.
class SetupShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(payload_.File("InstallSkin").c_str(), 0755), 0);
    support::WriteFile(payload_.File("InstallSkin/InstallSkin.dui"), "<skin/>");
    support::WriteFile(payload_.File("SETUP_CONFIG_INI"), "[Setup]\nVersion=1.5\n");
    support::WriteFile(payload_.File("OrvanemgrInstall"),
                       "#!/bin/sh\n"
                       "here=$(dirname \"$0\")\n"
                       "{ for a in \"$@\"; do echo \"arg:$a\"; done\n"
                       "  stat -c 'mode:%a' \"$here\"\n"
                       "  cat \"$here/InstallSkin/InstallSkin.dui\" \"$here/SETUP_CONFIG_INI\"\n"
                       "  echo \"dir:$here\"; } > '" + record_.File("ran.txt") + "'\n"
                       "exit 7\n");
    ::chmod(payload_.File("OrvanemgrInstall").c_str(), 0755);
    support::WriteFile(record_.File("program"), "not a program");
    std::string problem;
    ASSERT_EQ(setuppack::MakeBootstrapper(record_.File("program"), payload_.Path(), record_.File("setup"), &problem),
              0)
        << problem;
    env_.selfFile = record_.File("setup");
    env_.workParent = home_.File("data");
    env_.showError = [this](const std::wstring& text) { boxes_.push_back(text); };
    env_.extract = &setupres::ExtractToNewFile;
    env_.spawn = [this](const plat::SpawnRequest& request, pid_t* pid) {
      ++spawns_;
      return plat::Spawn(request, pid);
    };
  }
  std::string Ran() const { return support::ReadFile(record_.File("ran.txt")); }
  bool WorkFoldersLeft() const {
    const std::string out = support::RunProgram({"ls", "-A", home_.File("data")}).output;
    return !out.empty();
  }

  support::TempHome home_;
  support::TempDir payload_;
  support::TempDir record_;
  ShellEnv env_;
  std::vector<std::wstring> boxes_;
  int spawns_ = 0;
};

// The installer runs from a private folder holding everything it needs, with the
// arguments as they came, and its exit code is the bootstrapper's; the folder goes after.
TEST_F(SetupShellTest, RunsTheInstallerFromAPrivateFolder) {
  env_.args = {"/PATH=/home/u/my apps", "/START"};
  EXPECT_EQ(RunSetupShell(env_), 7);
  const std::string ran = Ran();
  EXPECT_NE(ran.find("arg:/PATH=/home/u/my apps\narg:/START\n"), std::string::npos) << ran;
  EXPECT_NE(ran.find("mode:700\n<skin/>[Setup]\nVersion=1.5\n"), std::string::npos) << ran;
  EXPECT_NE(ran.find("dir:" + home_.File("data/setup-")), std::string::npos) << ran;
  EXPECT_FALSE(WorkFoldersLeft());
  EXPECT_TRUE(boxes_.empty());
}

// While another bootstrapper of the user runs, a second one ends at once with 0 and leaves
// the first one's folder alone.
TEST_F(SetupShellTest, SecondShellEndsAtOnce) {
  ASSERT_EQ(::mkdir(home_.File("data").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(home_.File("data/setup-Ab12Cd").c_str(), 0700), 0);
  plat::NamedEvent first;
  ASSERT_EQ(first.Create(kShellEvent, false, true), plat::ERROR_SUCCESS);
  EXPECT_EQ(RunSetupShell(env_), kOtherShellRunning);
  EXPECT_EQ(spawns_, 0);
  EXPECT_TRUE(std::filesystem::is_directory(home_.File("data/setup-Ab12Cd")));
  EXPECT_TRUE(boxes_.empty());
}

// The folders that killed runs left behind go at the next run, links in them removed
// without touching what they point to; other files of the data folder stay.
TEST_F(SetupShellTest, EarlierRunsFoldersGo) {
  ASSERT_EQ(::mkdir(home_.File("data").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(home_.File("data/setup-Ab12Cd").c_str(), 0700), 0);
  support::WriteFile(home_.File("data/setup-Ab12Cd/OrvanemgrInstall"), "old");
  support::WriteFile(record_.File("outside"), "keep");
  ASSERT_EQ(::symlink(record_.File("outside").c_str(), home_.File("data/setup-Ab12Cd/link").c_str()), 0);
  ASSERT_EQ(::symlink(record_.Path().c_str(), home_.File("data/setup-Zz99zz").c_str()), 0);
  support::WriteFile(home_.File("data/setup-notes"), "mine");
  EXPECT_EQ(RunSetupShell(env_), 7);
  EXPECT_EQ(support::RunProgram({"ls", "-A", home_.File("data")}).output, "setup-notes\n");
  EXPECT_EQ(support::ReadFile(record_.File("outside")), "keep");
}

// The failures, their exit codes and boxes: a full disk, a damaged setup, an installer that
// does not start; the switches keep the boxes away but not the codes.
TEST_F(SetupShellTest, FailuresHaveTheirCodesAndBoxes) {
  env_.extract = [](const setupres::ResourceReader&, const setupres::ResourceEntry&, const std::string&) {
    return ENOSPC;
  };
  EXPECT_EQ(RunSetupShell(env_), kDiskFull);
  env_.extract = &setupres::ExtractToNewFile;

  std::string bytes = support::ReadFile(env_.selfFile);
  bytes[bytes.size() - 500] ^= 1;
  support::WriteFile(record_.File("damaged"), bytes);
  env_.selfFile = record_.File("damaged");
  EXPECT_EQ(RunSetupShell(env_), kUnpackFailed);
  env_.selfFile = record_.File("setup");

  env_.spawn = [](const plat::SpawnRequest&, pid_t*) { return plat::ERROR_FILE_NOT_FOUND; };
  EXPECT_EQ(RunSetupShell(env_), kInstallerNotStarted);
  EXPECT_EQ(boxes_, (std::vector<std::wstring>{kDiskFullText, kUnpackFailedText, kNotStartedText}));

  env_.args = {"/slient"};
  EXPECT_EQ(RunSetupShell(env_), kInstallerNotStarted);
  EXPECT_EQ(boxes_.size(), 3u);
  EXPECT_FALSE(WorkFoldersLeft());
}

}  // namespace
