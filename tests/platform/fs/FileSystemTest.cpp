#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  support::TempHome home;
  support::TempDir dir;

  std::vector<std::string> Names(const std::string& path) {
    std::vector<DirEntry> entries;
    EXPECT_EQ(ListDir(path, &entries), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  static unsigned ModeOf(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
};

}  // namespace

// Existence and size answer for files, folders, links and missing paths.
TEST_F(FileSystemTest, ExistsAndSize) {
  support::WriteFile(dir.File("f"), "12345");
  MakeDirs(dir.File("d"));
  ::symlink(dir.File("f").c_str(), dir.File("link").c_str());
  struct Case {
    const char* name;
    bool file, folder;
  } cases[] = {{"f", true, false}, {"d", false, true}, {"link", true, false}, {"missing", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(dir.File(c.name)), c.file);
    EXPECT_EQ(DirExists(dir.File(c.name)), c.folder);
  }
  UINT64 size = 0;
  EXPECT_EQ(GetFileSize64(dir.File("f"), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(GetFileSize64(dir.File("missing"), &size), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(FileExists(FromUtf8(dir.File("f"))));
  EXPECT_EQ(GetFileSize64(FromUtf8(dir.File("f")), &size), ERROR_SUCCESS);
}

TEST_F(FileSystemTest, RemoveAndMove) {
  EXPECT_EQ(RemoveFile(dir.File("missing")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastErrno(), ENOENT);
  MakeDirs(dir.File("d"));
  EXPECT_EQ(RemoveFile(dir.File("d")), ERROR_ACCESS_DENIED);
  support::WriteFile(dir.File("a"), "new");
  support::WriteFile(dir.File("b"), "old");
  EXPECT_EQ(MoveFileReplace(dir.File("a"), dir.File("b")), ERROR_SUCCESS);
  EXPECT_FALSE(FileExists(dir.File("a")));
  EXPECT_EQ(support::ReadFile(dir.File("b")), "new");
  EXPECT_EQ(RemoveFile(dir.File("b")), ERROR_SUCCESS);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"d"});
}

// A copy lands whole under its name with the source's permission bits; failIfExists keeps
// an existing target; no temporary file is left behind either way.
TEST_F(FileSystemTest, CopyFile) {
  std::string big(300 * 1024, 'x');
  big[12345] = '\0';
  support::WriteFile(dir.File("src"), big);
  ::chmod(dir.File("src").c_str(), 0640);
  support::WriteFile(dir.File("dst"), "old");
  EXPECT_EQ(CopyFile(dir.File("src"), dir.File("dst"), true), ERROR_FILE_EXISTS);
  EXPECT_EQ(support::ReadFile(dir.File("dst")), "old");
  EXPECT_EQ(CopyFile(dir.File("src"), dir.File("dst"), false), ERROR_SUCCESS);
  EXPECT_EQ(support::ReadFile(dir.File("dst")), big);
  EXPECT_EQ(ModeOf(dir.File("dst")), 0640u);
  EXPECT_EQ(CopyFile(dir.File("src"), dir.File("fresh"), true), ERROR_SUCCESS);
  EXPECT_EQ(support::ReadFile(dir.File("fresh")), big);
  EXPECT_EQ(CopyFile(dir.File("missing"), dir.File("other"), false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CopyFile(dir.Path(), dir.File("other"), false), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"dst", "fresh", "src"}));
}

// A link inside the tree to an outside folder is unlinked, never descended: the outside
// folder and its files survive. A link given as the top is removed as a link.
TEST_F(FileSystemTest, RemoveTreeNeverFollowsLinks) {
  support::TempDir outside;
  support::WriteFile(outside.File("precious"), "keep");
  MakeDirs(dir.File("tree/a/b"));
  support::WriteFile(dir.File("tree/a/b/f"), "x");
  support::WriteFile(dir.File("tree/top"), "x");
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("tree/a/out").c_str()), 0);
  ASSERT_EQ(::symlink(outside.File("precious").c_str(), dir.File("tree/a/b/file-link").c_str()), 0);
  EXPECT_EQ(RemoveTree(dir.File("tree")), ERROR_SUCCESS);
  EXPECT_FALSE(DirExists(dir.File("tree")));
  EXPECT_EQ(support::ReadFile(outside.File("precious")), "keep");

  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("top-link").c_str()), 0);
  EXPECT_EQ(RemoveTree(dir.File("top-link") + "/"), ERROR_SUCCESS);
  EXPECT_TRUE(DirExists(outside.Path()));
  EXPECT_EQ(support::ReadFile(outside.File("precious")), "keep");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{});
  EXPECT_EQ(RemoveTree(dir.File("missing")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RemoveTree(std::string("/")), ERROR_INVALID_PARAMETER);
}

// AtomicWriteFile creates or replaces, keeps the permission bits of the file it replaces and
// leaves no temporary file; ReadWholeFile gives the bytes back, NULs included.
TEST_F(FileSystemTest, AtomicWriteAndReadWhole) {
  std::string bytes("a\0b\r\n", 5);
  EXPECT_EQ(AtomicWriteFile(dir.File("f"), bytes), ERROR_SUCCESS);
  std::string back;
  EXPECT_EQ(ReadWholeFile(dir.File("f"), &back), ERROR_SUCCESS);
  EXPECT_EQ(back, bytes);
  ::chmod(dir.File("f").c_str(), 0604);
  EXPECT_EQ(AtomicWriteFile(dir.File("f"), ""), ERROR_SUCCESS);
  EXPECT_EQ(ReadWholeFile(dir.File("f"), &back), ERROR_SUCCESS);
  EXPECT_EQ(back, "");
  EXPECT_EQ(ModeOf(dir.File("f")), 0604u);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"f"});
  EXPECT_EQ(AtomicWriteFile(dir.File("no/such/folder"), "x"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadWholeFile(dir.File("missing"), &back), ERROR_FILE_NOT_FOUND);
}

// A reader racing a writer sees one whole version or the other, never a mix or a cut.
TEST_F(FileSystemTest, AtomicWriteNeverShowsAPartialFile) {
  const std::string a(256 * 1024, 'a');
  const std::string b(128 * 1024, 'b');
  ASSERT_EQ(AtomicWriteFile(dir.File("f"), a), ERROR_SUCCESS);
  Thread writer("writer");
  ASSERT_TRUE(writer.Start([&](StopSignal& stop) {
    for (int i = 0; !stop.Requested(); ++i) AtomicWriteFile(dir.File("f"), i % 2 ? a : b);
  }));
  int bad = 0;
  for (int i = 0; i < 300; ++i) {
    std::string seen;
    ASSERT_EQ(ReadWholeFile(dir.File("f"), &seen), ERROR_SUCCESS);
    if (seen != a && seen != b) ++bad;
  }
  writer.RequestStop();
  ASSERT_TRUE(writer.Join(10000));
  EXPECT_EQ(bad, 0);
}

// A folder where the user may not write refuses with ERROR_ACCESS_DENIED.
TEST_F(FileSystemTest, ReadOnlyFolderRefusesWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  MakeDirs(dir.File("ro"));
  ::chmod(dir.File("ro").c_str(), 0500);
  EXPECT_EQ(AtomicWriteFile(dir.File("ro/f"), "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastErrno(), EACCES);
  ::chmod(dir.File("ro").c_str(), 0700);
}

// Entries come with their own kind; "." and ".." are not listed.
TEST_F(FileSystemTest, ListDirKinds) {
  support::WriteFile(dir.File("f"), "x");
  MakeDirs(dir.File("d"));
  ::symlink(dir.File("d").c_str(), dir.File("l").c_str());
  std::vector<DirEntry> entries;
  ASSERT_EQ(ListDir(dir.Path(), &entries), ERROR_SUCCESS);
  std::sort(entries.begin(), entries.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, EntryKind::Dir);
  EXPECT_EQ(entries[1].kind, EntryKind::File);
  EXPECT_EQ(entries[2].kind, EntryKind::Symlink);
  EXPECT_EQ(ListDir(dir.File("missing"), &entries), ERROR_FILE_NOT_FOUND);
}

// Names the client spells with another letter case find the existing file.
TEST_F(FileSystemTest, FindNoCaseTable) {
  support::WriteFile(dir.File("Config.ini"), "");
  support::WriteFile(dir.File("BASE.PEM"), "");
  support::WriteFile(dir.File("base.Pem"), "");
  support::WriteFile(dir.File("exact"), "");
  support::WriteFile(dir.File("EXACT"), "");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"config.ini", "Config.ini"}, {"CONFIG.INI", "Config.ini"}, {"Config.ini", "Config.ini"},
      {"base.pem", "BASE.PEM"},     {"exact", "exact"},           {"EXACT", "EXACT"},
      {"Exact", "EXACT"},           {"new.ini", "new.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(FindNoCase(dir.Path(), c.asked), dir.File(c.found));
  }
  EXPECT_EQ(FindNoCase(dir.File("missing"), "x"), dir.File("missing/x"));
}

// A folder's names are kept between lookups only while it stays as it was: an entry added,
// renamed or removed later is seen by the next lookup.
TEST_F(FileSystemTest, FindNoCaseSeesLaterChanges) {
  const std::string folder = dir.File("kept");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  int ages = 0;
  const auto age = [&] {  // an old folder, whose names may be kept; a new stamp each time
    const time_t then = ::time(nullptr) - 3600 * ++ages;
    const timespec old[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);
  };
  age();
  EXPECT_EQ(FindNoCase(folder, "sdkconfig.ini"), folder + "/sdkconfig.ini");
  support::WriteFile(folder + "/SdkConfig.ini", "");
  EXPECT_EQ(FindNoCase(folder, "sdkconfig.ini"), folder + "/SdkConfig.ini");
  age();
  EXPECT_EQ(FindNoCase(folder, "SDKCONFIG.INI"), folder + "/SdkConfig.ini");
  ASSERT_EQ(::rename((folder + "/SdkConfig.ini").c_str(), (folder + "/SDKconfig.INI").c_str()), 0);
  EXPECT_EQ(FindNoCase(folder, "sdkconfig.ini"), folder + "/SDKconfig.INI");
  age();
  ASSERT_EQ(::unlink((folder + "/SDKconfig.INI").c_str()), 0);
  EXPECT_EQ(FindNoCase(folder, "sdkconfig.ini"), folder + "/sdkconfig.ini");
}
