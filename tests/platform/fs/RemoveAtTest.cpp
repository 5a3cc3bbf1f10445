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

  UniqueFd folder = OpenFolderForRemoval(Home() + "/.local");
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

// A link below the home is never entered, also where the walk reached the home through a link
// outside it: what lies behind it stays and the removal says so (ELOOP), unless nothing is
// there. A link at the end goes itself as a file and stays as a folder.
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
      << "a link below the home, reached through a link of the user's outside it";
  EXPECT_FALSE(OpenFolderForRemoval(Home() + "/.local/share/applications").Valid());

  ASSERT_EQ(::symlink(elsewhere_.File("share/applications/a.desktop").c_str(), (Home() + "/file-link").c_str()), 0);
  EXPECT_TRUE(RemovePath(Home() + "/file-link", 0).Done());
  EXPECT_FALSE(There(Home() + "/file-link"));
  EXPECT_TRUE(There(elsewhere_.File("share/applications/a.desktop")));
  const Removal folderLink = RemovePath(Home() + "/.local/share", AT_REMOVEDIR);
  EXPECT_TRUE(folderLink.Kept());
  EXPECT_TRUE(There(Home() + "/.local/share"));
}

// Outside the home a link is followed where nobody but root and the user can change it or
// the folder that holds it, as on systems where /opt links to var/opt and /usr/local to
// ../var/usrlocal; its target is walked the same way, through a link to a link too. The
// links themselves stay.
TEST_F(RemoveAtTest, LinksNobodyElseControlsAreFollowedOutsideTheHome) {
  const std::string top = elsewhere_.Path();
  Put(top + "/var/opt/app/f");
  Put(top + "/var/usrlocal/share/applications/a.desktop");
  std::filesystem::create_directories(top + "/usr");
  for (const std::string& folder : {top, top + "/usr"}) ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("var/opt", (top + "/opt").c_str()), 0);
  ASSERT_EQ(::symlink("../var/usrlocal", (top + "/usr/local").c_str()), 0);
  ASSERT_EQ(::symlink((top + "/usr/local").c_str(), (top + "/local").c_str()), 0);

  EXPECT_TRUE(RemovePath(top + "/opt/app/f", 0).Done());
  EXPECT_FALSE(There(top + "/var/opt/app/f"));
  EXPECT_TRUE(RemovePath(top + "/opt/app/", AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(top + "/var/opt/app"));
  EXPECT_TRUE(OpenFolderForRemoval(top + "/local/share").Valid());
  EXPECT_TRUE(RemovePath(top + "/local/share/applications/a.desktop", 0).Done());
  EXPECT_FALSE(There(top + "/var/usrlocal/share/applications/a.desktop"));
  EXPECT_TRUE(RemovePath(top + "/usr/local/share/applications", AT_REMOVEDIR).Done());
  EXPECT_FALSE(There(top + "/var/usrlocal/share/applications"));
  EXPECT_TRUE(RemovePath(top + "/opt/missing/f", 0).Done());
  for (const char* link : {"/opt", "/usr/local", "/local"}) EXPECT_TRUE(There(top + link)) << link;
}

// A link that another user could change, or that lies in a folder another user could change,
// is not followed, nor is any link on the way to its target: a link in a sticky folder open to
// all (as /tmp is, and /tmp itself), in a folder its group may write, behind such a link,
// or (as root) a link or a folder of another user's. What lies behind stays (ELOOP).
TEST_F(RemoveAtTest, LinksOthersCouldChangeAreNotFollowed) {
  const std::string top = elsewhere_.Path();
  ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
  Put(top + "/target/f");
  const uid_t other = 2100000000u + static_cast<uid_t>(::getpid() % 100000) * 2;
  const struct {
    const char* holder;
    mode_t mode;
    uid_t folderOwner;  // 0: ours
    uid_t linkOwner;    // 0: ours
  } rows[] = {{"sticky", 01777, 0, 0}, {"group", 0775, 0, 0}, {"others", 0757, 0, 0},
              {"theirs", 0755, other, 0}, {"their-link", 0755, 0, other}};
  for (const auto& row : rows) {
    const bool asOther = row.folderOwner != 0 || row.linkOwner != 0;
    if (asOther && ::geteuid() != 0) continue;  // only root gives a file to another user
    const std::string holder = top + "/" + row.holder;
    ASSERT_EQ(::mkdir(holder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(holder.c_str(), row.mode), 0);
    ASSERT_EQ(::symlink("../target", (holder + "/link").c_str()), 0);
    if (row.linkOwner != 0) {
      ASSERT_EQ(::lchown((holder + "/link").c_str(), row.linkOwner, row.linkOwner), 0);
    }
    if (row.folderOwner != 0) {
      ASSERT_EQ(::chown(holder.c_str(), row.folderOwner, row.folderOwner), 0);
    }
    EXPECT_EQ(RemovePath(holder + "/link/f", 0).error, ELOOP) << row.holder;
    EXPECT_FALSE(OpenFolderForRemoval(holder + "/link").Valid()) << row.holder;
    EXPECT_TRUE(There(top + "/target/f")) << row.holder;
  }
  ASSERT_EQ(::symlink("sticky/link", (top + "/through").c_str()), 0);
  EXPECT_EQ(RemovePath(top + "/through/f", 0).error, ELOOP) << "a followed link's target through a sticky folder";
  EXPECT_TRUE(There(top + "/target/f"));

  const std::string inTmp = "/tmp/orvane-removeat-" + std::to_string(::getpid());
  ::unlink(inTmp.c_str());
  ASSERT_EQ(::symlink((top + "/target").c_str(), inTmp.c_str()), 0);
  const Removal tmp = RemovePath(inTmp + "/f", 0);
  ::unlink(inTmp.c_str());
  EXPECT_EQ(tmp.error, ELOOP) << "a link in /tmp";
  EXPECT_TRUE(There(top + "/target/f"));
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
