/*
 * Runs the autostart switch against real files and checks the desktop entry it leaves behind. The
 * fixture points XDG_CONFIG_HOME into a temporary folder, so the tests' entries land there and the
 * user's own autostart folder stays as it was. The variable belongs to the whole process, so SetUp
 * saves it and TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Settings/AutoRun.h"
#include "plat/DesktopEntry.h"
#include "support/TempHome.h"

namespace {

// XDG_CONFIG_HOME pointed at a temporary folder for one test.
class AutoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      saved_ = old;
      hadSaved_ = true;
    }
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadSaved_) {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::string Link() const { return config_.File(std::string("autostart/") + autorun::kLinkName); }

  support::TempDir config_;
  std::string saved_;
  // Tells an unset variable from one set to empty text, since saved_ is empty for both; the unset
  // one must be removed again.
  bool hadSaved_ = false;
};

// Turning the option on writes a desktop entry that runs this program; off removes it.
TEST_F(AutoRunTest, OnWritesEntryOffRemovesIt) {
  EXPECT_FALSE(autorun::GetAutoRun());
  autorun::SetAutoRun(true);
  ASSERT_TRUE(autorun::GetAutoRun());
  const std::string text = support::ReadFile(Link());
  // The link resolves to the running test binary, which is the program the entry has to name.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Tessaly管家\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=" + plat::DesktopExecProgram(program) + "\n"), std::string::npos) << text;
  // Turning the option on twice must leave the same text.
  autorun::SetAutoRun(true);
  EXPECT_EQ(support::ReadFile(Link()), text);
  autorun::SetAutoRun(false);
  EXPECT_FALSE(autorun::GetAutoRun());
  EXPECT_FALSE(std::filesystem::exists(Link()));
}

// The folder follows XDG_CONFIG_HOME, else HOME/.config.
TEST_F(AutoRunTest, AutostartFolder) {
  EXPECT_EQ(autorun::AutostartDir(), config_.Path() + "/autostart");
  unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(autorun::AutostartDir(), std::string(home) + "/.config/autostart");
  }
}

// An entry for a path that cannot be quoted is not written.
TEST_F(AutoRunTest, UnquotablePathWritesNothing) {
  EXPECT_FALSE(autorun::CreateShortcut("/a\nb", Link(), autorun::kDescription));
  EXPECT_FALSE(std::filesystem::exists(Link()));
  // The same link path now works, so the refusal above came from the program path. The entry names
  // another program than this one, and GetAutoRun still reports on.
  EXPECT_TRUE(autorun::CreateShortcut("/usr/bin/app", Link(), autorun::kDescription));
  EXPECT_TRUE(autorun::GetAutoRun());
}

}  // namespace
