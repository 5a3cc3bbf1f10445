/*
 * Checks how folder paths follow from the environment: the override variable, the XDG variables
 * with HOME, and the fallbacks used when those are unset. The lookups read the process-wide
 * environment, so each result depends on the variables in force at the moment of the call. Several
 * tests look up the same folder again after changing a variable, a file or a mode, and expect the
 * new answer. Creation and privacy are checked on disk with stat as well as through the returned
 * string.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "plat/Folders.h"
#include "support/TempHome.h"

using namespace plat;

namespace {
// Follows links, since it uses stat, so a link to a folder counts as a folder; a missing path
// gives false.
bool IsDir(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

// ORVANEMGR_HOME puts every per-user folder under one directory, created on first use.
TEST(Folders, HomeOverridePutsEveryFolderUnderIt) {
  support::TempHome home;
  const std::string& h = home.Path();
  EXPECT_EQ(ConfigDir(), h + "/config");
  EXPECT_EQ(DataDir(), h + "/data");
  EXPECT_EQ(LogDir(), h + "/data/log");
  EXPECT_EQ(DocumentsDir(), h + "/documents");
  EXPECT_EQ(DownloadsDir(), h + "/downloads");
  EXPECT_EQ(RuntimeDir(), h + "/runtime");
  EXPECT_EQ(MachineConfigDir(), h + "/machine");
  // Creation is checked for these five. LogDir lies inside the data folder, so its existence also
  // proves that folder; MachineConfigDir is compared as a path only.
  for (const auto& d : {ConfigDir(), LogDir(), DocumentsDir(), DownloadsDir(), RuntimeDir()}) EXPECT_TRUE(IsDir(d)) << d;
}

TEST(Folders, XdgLocationsWithoutOverride) {
  support::TempDir dir;
  ::unsetenv("ORVANEMGR_HOME");
  ::setenv("HOME", dir.Path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir.Path() + "/cfg").c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ConfigDir(), dir.Path() + "/cfg/OrvaneMgr");
  EXPECT_EQ(DataDir(), dir.Path() + "/.local/share/OrvaneMgr");
  // No user-dirs.dirs has been written yet, so the defaults directly under HOME apply.
  EXPECT_EQ(DocumentsDir(), dir.Path() + "/Documents");
  EXPECT_EQ(DownloadsDir(), dir.Path() + "/Downloads");
  // The file sits directly in XDG_CONFIG_HOME, not in the OrvaneMgr folder below it. It is written
  // after the first lookups, so an answer remembered from them would fail here.
  support::WriteFile(dir.Path() + "/cfg/user-dirs.dirs",
                     "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
  EXPECT_EQ(DocumentsDir(), dir.Path() + "/Dokumente");
  EXPECT_EQ(DownloadsDir(), dir.Path() + "/下载");
  // An entry naming the home folder itself, as xdg-user-dirs writes for a disabled folder.
  support::WriteFile(dir.Path() + "/cfg/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
  // Taken literally, the entry would make the whole home folder the download folder; the default
  // is expected instead.
  EXPECT_EQ(DownloadsDir(), dir.Path() + "/Downloads");
  ::unsetenv("XDG_CONFIG_HOME");
}

// The environment text that keys kept settings differs whenever the own folders differ.
TEST(Folders, OwnFoldersEnvironmentMovesWithTheOwnFolders) {
  // The order matters: column i of each row below is the value for names[i].
  const char* const names[] = {"ORVANEMGR_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  // An empty optional marks a variable that was unset, which differs from one set to an empty
  // string. The values are copied because setenv may invalidate what getenv returned.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  // A nullptr means the variable is unset for that row.
  const std::vector<std::vector<const char*>> environments = {
      {"/a", "/h", nullptr, nullptr}, {"/b", "/h", nullptr, nullptr}, {nullptr, "/h", nullptr, nullptr},
      {nullptr, "/h2", nullptr, nullptr}, {nullptr, "/h", "/c", nullptr}, {nullptr, "/h", nullptr, "/d"},
      {nullptr, "/h", "/c", "/d"},
  };
  std::vector<std::pair<std::string, std::string>> seen;  // key, folders
  for (const auto& values : environments) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i]) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    const auto env = [](const char* name) { const char* v = std::getenv(name); return std::string(v ? v : ""); };
    seen.emplace_back(OwnFoldersEnvironment(), ConfigDirOf(env) + "\n" + DataDirOf(env));
  }
  // Compares each pair once, 21 pairs for the 7 rows. The check goes one way: different folders
  // need different keys, while equal folders may still have different keys.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      if (seen[i].second != seen[j].second) {
        EXPECT_NE(seen[i].first, seen[j].first) << i << " " << j;
      }
    }
  }
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

// Without XDG_RUNTIME_DIR (root in CI) the runtime folder is a private folder in /tmp.
TEST(Folders, RuntimeFallsBackToPrivateTmpFolder) {
  ::unsetenv("ORVANEMGR_HOME");
  ::unsetenv("XDG_RUNTIME_DIR");
  std::string dir = RuntimeDir();
  EXPECT_EQ(dir, "/tmp/OrvaneMgr-" + std::to_string(::getuid()));
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: full access for the owner, none
  // for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The runtime folder must be a real folder of ours that nobody else can write to: a mode
// that lets others read is tightened, one that lets them write, or a link, is refused.
TEST(Folders, RuntimeFolderMustBePrivate) {
  // Lies under /proc, where no folder can be made, so a caller that uses the path regardless gets
  // an error.
  const std::string refused = "/proc/self/OrvaneMgr-runtime-refused";
  support::TempHome home;
  const std::string dir = home.File("runtime");
  // The umask can strip bits from the mkdir mode, so the chmod that follows sets exactly 0755.
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ::chmod(dir.c_str(), 0755);
  // This call also does the tightening: the mode goes from 0755 to the 0700 checked below.
  EXPECT_EQ(RuntimeDir(), dir);
  EXPECT_TRUE(RuntimeDirAvailable());
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(dir.c_str(), 0777);
  EXPECT_EQ(RuntimeDir(), refused);
  EXPECT_FALSE(RuntimeDirAvailable());
  ::rmdir(dir.c_str());
  support::TempDir elsewhere;
  // The real folder was removed first so that the link can take its name.
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), dir.c_str()), 0);
  EXPECT_EQ(RuntimeDir(), refused);
  EXPECT_NE(MakeDirs(refused), 0) << "nothing can be made in the refused folder";
}

// Files directly in the runtime folder of the environment are told apart from every other
// path, also after the environment names another folder.
TEST(Folders, InRuntimeDirMeansDirectlyInIt) {
  support::TempHome home;
  const std::string dir = RuntimeDir();
  EXPECT_TRUE(IsInRuntimeDir(dir + "/a.ini"));
  EXPECT_TRUE(IsInRuntimeDir(dir + "/.a.ini.lock"));
  EXPECT_FALSE(IsInRuntimeDir(dir));
  // Guards against a bare prefix comparison: this path begins with the text of dir but lies in a
  // sibling folder.
  EXPECT_FALSE(IsInRuntimeDir(dir + "x/a.ini"));
  EXPECT_FALSE(IsInRuntimeDir(dir + "/sub/a.ini"));
  EXPECT_FALSE(IsInRuntimeDir(home.File("config/a.ini")));
  EXPECT_FALSE(IsInRuntimeDir("a.ini"));
  // The second home takes over the environment, so the same path that matched above must now be
  // rejected.
  support::TempHome other;
  EXPECT_FALSE(IsInRuntimeDir(dir + "/a.ini"));
  EXPECT_TRUE(IsInRuntimeDir(other.File("runtime/a.ini")));
}

TEST(Folders, ProgramDirIsTheFolderOfTheTestBinary) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  ASSERT_GT(n, 0);
  // readlink adds no terminating NUL, so the length has to come from its result.
  std::string exe(buf, static_cast<size_t>(n));
  // Ties the test to the binary's name: it fails if the executable is called anything but
  // test_plat_base.
  EXPECT_EQ(ProgramDir() + "/test_plat_base", exe);
}

TEST(Folders, JoinPathAndMakeDirs) {
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  support::TempDir dir;
  EXPECT_EQ(MakeDirs(dir.File("x/y/z")), 0);
  EXPECT_TRUE(IsDir(dir.File("x/y/z")));
  // Repeating the call on an existing folder is a success, not an error.
  EXPECT_EQ(MakeDirs(dir.File("x/y/z")), 0);
  support::WriteFile(dir.File("file"), "x");
  // A regular file in the middle of the path cannot become a folder, so the call must report
  // failure.
  EXPECT_NE(MakeDirs(dir.File("file/sub")), 0);
}
