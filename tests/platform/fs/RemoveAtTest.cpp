#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "plat/RemoveAt.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// A home reached through a link, as where /home links to var/home: HOME is
// <dir>/hlink/home-real with hlink -> data; HOME is restored afterwards.
class RemoveAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* value = std::getenv("HOME");
    if (value != nullptr) saved_ = value;
    std::filesystem::create_directories(dir_.File("data/home-real"));
    ASSERT_EQ(::symlink("data", dir_.File("hlink").c_str()), 0);
    ::setenv("HOME", Home().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }

  std::string Home() const { return dir_.File("hlink/home-real"); }
  std::string Resolved() const { return dir_.File("data/home-real"); }
  // A file at path below the home, with the folders on the way.
  void Put(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    support::WriteFile(path, "x");
  }
  static bool There(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
  }

  support::TempDir dir_;
  support::TempDir elsewhere_;
  std::optional<std::string> saved_;
};

}  // namespace

// Below a linked home the walk starts at the home, spelt as HOME has it or resolved: files
// and folders go, a trailing slash included, and a success means the path is gone.
TEST_F(RemoveAtTest, LinkedHomeIsWalkedFromTheHome) {
  const std::string entry = Home() + "/.local/share/applications/a.desktop";
  const std::string icon = Resolved() + "/.local/share/icons/a.png";
  Put(entry);
  Put(icon);
  EXPECT_TRUE(RemovePath(entry, 0).Done());
  EXPECT_FALSE(There(entry));
  EXPECT_TRUE(RemovePath(icon, 0).Done());
  EXPECT_FALSE(There(icon));
  EXPECT_TRUE(RemovePath(Home() + "/.local/share/applications/", AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(Resolved() + "/.local/share/applications"));
  EXPECT_TRUE(RemovePath(Resolved() + "/.local/share/icons//", AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(Resolved() + "/.local/share/icons"));
  EXPECT_TRUE(RemovePath(Home() + "/.local/share/applications/a.desktop", 0).Done()) << "already gone";

  UniqueFd folder = OpenFolderNoFollow(Home() + "/.local");
  EXPECT_TRUE(folder.Valid());
}

// A trailing slash outside the home removes the folder it names.
TEST_F(RemoveAtTest, TrailingSlashRemovesTheFolder) {
  std::filesystem::create_directories(elsewhere_.File("made/inner"));
  EXPECT_TRUE(RemovePath(elsewhere_.File("made/inner/"), AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(elsewhere_.File("made/inner")));
  EXPECT_TRUE(RemovePath(elsewhere_.File("made") + "///", AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(elsewhere_.File("made")));
}

// A link below the home, or anywhere but on the home's own path, is never entered: what lies
// behind it stays and the removal says so (ELOOP), unless nothing is there. A link at the end
// goes itself as a file and stays as a folder.
TEST_F(RemoveAtTest, LinksBelowTheHomeAreNotFollowed) {
  Put(elsewhere_.File("share/applications/a.desktop"));
  std::filesystem::create_directories(Home() + "/.local");
  ASSERT_EQ(::symlink(elsewhere_.File("share").c_str(), (Home() + "/.local/share").c_str()), 0);
  const Removal behind = RemovePath(Home() + "/.local/share/applications/a.desktop", 0);
  EXPECT_EQ(behind.error, ELOOP);
  EXPECT_EQ(behind.Reason(), "a link on the way is not followed");
  EXPECT_TRUE(There(elsewhere_.File("share/applications/a.desktop")));
  EXPECT_EQ(RemovePath(Home() + "/.local/share/applications/", AT_REMOVEDIR).error, ELOOP);
  EXPECT_TRUE(RemovePath(Home() + "/.local/share/applications/none.desktop", 0).Done()) << "nothing behind the link";

  ASSERT_EQ(::symlink(dir_.File("data").c_str(), elsewhere_.File("other-link").c_str()), 0);
  EXPECT_EQ(RemovePath(elsewhere_.File("other-link/home-real/.local/share/applications/a.desktop"), 0).error, ELOOP)
      << "a link off the home's own path";
  EXPECT_FALSE(OpenFolderNoFollow(Home() + "/.local/share/applications").Valid());

  ASSERT_EQ(::symlink(elsewhere_.File("share/applications/a.desktop").c_str(), (Home() + "/file-link").c_str()), 0);
  EXPECT_TRUE(RemovePath(Home() + "/file-link", 0).Done());
  EXPECT_FALSE(There(Home() + "/file-link"));
  EXPECT_TRUE(There(elsewhere_.File("share/applications/a.desktop")));
  const Removal folderLink = RemovePath(Home() + "/.local/share", AT_REMOVEDIR);
  EXPECT_TRUE(folderLink.Kept());
  EXPECT_TRUE(There(Home() + "/.local/share"));
}

// What is kept and what is refused: a folder that holds files, a folder's name that holds a
// file, a missing path, and paths that could leave the folder they name.
TEST_F(RemoveAtTest, Results) {
  Put(Home() + "/full/f");
  Put(Home() + "/plain");
  EXPECT_TRUE(RemovePath(Home() + "/full", AT_REMOVEDIR).Kept());
  EXPECT_TRUE(RemovePath(Home() + "/plain", AT_REMOVEDIR).Kept());
  EXPECT_TRUE(There(Home() + "/plain"));
  EXPECT_TRUE(RemovePath(Home() + "/missing/f", 0).Done());
  EXPECT_TRUE(RemovePath(Home() + "/plain/f", 0).Done()) << "nothing can be below a file";
  for (const std::string& bad : {std::string("/"), std::string("relative/f"), std::string(""), Home() + "/full/../plain",
                                 Home() + "/./plain"}) {
    EXPECT_EQ(RemovePath(bad, 0).error, EINVAL) << bad;
  }
  EXPECT_TRUE(There(Home() + "/plain"));
  const UniqueFd base(::open(Home().c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_EQ(RemoveAt(base.Get(), "full/../plain", 0).error, EINVAL);
  EXPECT_TRUE(RemoveAt(base.Get(), "full/f", 0).Done());
  EXPECT_FALSE(There(Home() + "/full/f"));
}

// A file that cannot be removed is no success: the removal gives the reason.
TEST_F(RemoveAtTest, RefusedRemovalSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes from a folder closed to writing";
  Put(Home() + "/closed/f");
  ASSERT_EQ(::chmod((Home() + "/closed").c_str(), 0555), 0);
  const Removal refused = RemovePath(Home() + "/closed/f", 0);
  ::chmod((Home() + "/closed").c_str(), 0755);
  EXPECT_EQ(refused.error, EACCES);
  EXPECT_TRUE(There(Home() + "/closed/f"));
}
