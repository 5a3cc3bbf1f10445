#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "plat/MimeApps.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

constexpr char kType[] = "x-scheme-handler/orvanemgr";
constexpr char kEntry[] = "orvanemgr-webplug.desktop";

// XDG_CONFIG_HOME in a fresh folder, restored afterwards.
class MimeAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    if (value != nullptr) saved_ = value;
    ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }

  support::TempDir config_;
  std::optional<std::string> saved_;
};

}  // namespace

// The entry goes from the handlers of its type only, in every section; a line left without a
// handler goes, other handlers of the type and other lines stay, and a text that does not
// name it (a longer name that holds it too) is left exactly as it stands.
TEST_F(MimeAppsTest, HandlerLeavesItsTypeOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"[Default Applications]\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\ntext/plain=vi.desktop\n",
       "[Default Applications]\ntext/plain=vi.desktop\n"},
      {"[Added Associations]\nx-scheme-handler/orvanemgr=other.desktop;orvanemgr-webplug.desktop;\n",
       "[Added Associations]\nx-scheme-handler/orvanemgr=other.desktop;\n"},
      {"[Default Applications]\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\n\n[Added Associations]\n"
       "x-scheme-handler/orvanemgr=orvanemgr-webplug.desktop;\n",
       "[Default Applications]\n\n[Added Associations]\n"},
      {"[Default Applications]\nx-scheme-handler/orvanemgr=other.desktop\n",
       "[Default Applications]\nx-scheme-handler/orvanemgr=other.desktop\n"},
      {"x-scheme-handler/orvanemgr=my-orvanemgr-webplug.desktop",
       "x-scheme-handler/orvanemgr=my-orvanemgr-webplug.desktop"},
      {"x-scheme-handler/other=orvanemgr-webplug.desktop\n", "x-scheme-handler/other=orvanemgr-webplug.desktop\n"},
      {"no newline at the end", "no newline at the end"},
  };
  for (const auto& [before, after] : cases) EXPECT_EQ(WithoutMimeHandler(before, kType, kEntry), after) << before;
}

// In the user's file: taken out where it is named; no file, or one that does not name it, is
// no failure and stays as it is.
TEST_F(MimeAppsTest, RemovedFromTheUsersFile) {
  EXPECT_EQ(MimeAppsListPath(), config_.File("mimeapps.list"));
  EXPECT_EQ(RemoveMimeHandler(kType, kEntry), 0) << "no file";
  struct stat st{};
  EXPECT_NE(::stat(config_.File("mimeapps.list").c_str(), &st), 0) << "none made";
  support::WriteFile(config_.File("mimeapps.list"),
                     "[Default Applications]\nx-scheme-handler/orvanemgr=orvanemgr-webplug.desktop\n"
                     "image/png=viewer.desktop\n");
  EXPECT_EQ(RemoveMimeHandler(kType, kEntry), 0);
  EXPECT_EQ(support::ReadFile(config_.File("mimeapps.list")), "[Default Applications]\nimage/png=viewer.desktop\n");
  EXPECT_EQ(RemoveMimeHandler(kType, kEntry), 0) << "no longer named";
  EXPECT_EQ(support::ReadFile(config_.File("mimeapps.list")), "[Default Applications]\nimage/png=viewer.desktop\n");
}
