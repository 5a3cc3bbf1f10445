#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "BackupLocal/CBackupLocal.h"
#include "Database/Backup/CBackupDB.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Records/DirState.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "TrackFilter/TrackFilter.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

class LocalScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    fs::create_directories(root);
    dir.LOCAL_PATH = plat::FromUtf8(root);
    dir.REMOTE_ID = L"R";
    dir.PARENT_ID = L"P";
    dir.BACKUP_STATE = DIR_STATE_DONE;
    ASSERT_TRUE(db.InsertDirMapTable(dir));
    tagBackupRemoteInfo bound;
    bound.REMOTE_ID = L"R";
    bound.REMOTE_PARENTID = L"P";
    bound.REMOTE_NAME = L"Photos";
    bound.REMOTE_TYPE = L"D";
    bound.REMOTE_PATH = L"\\P\\";
    bound.CATALOG_NUM = 2;
    ASSERT_TRUE(db.InsertRemoteTable(bound));
    InitFileFilter(&app);
  }

  void Write(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(root + "/" + relative).parent_path());
    std::ofstream(root + "/" + relative, std::ios::binary) << bytes;
  }
  // A cloud file below the bound folder's cloud folder.
  void InCloud(const std::wstring& folder, const std::wstring& name, std::int64_t size, const std::wstring& md5) {
    tagBackupRemoteInfo row;
    row.REMOTE_ID = L"id-" + name;
    row.REMOTE_PARENTID = L"R";
    row.REMOTE_NAME = name;
    row.REMOTE_TYPE = L"F";
    row.REMOTE_PATH = L"\\P\\Photos\\" + folder;
    row.REMOTE_SIZE = size;
    row.MD5 = md5;
    ASSERT_TRUE(db.InsertRemoteTable(row));
  }
  // The tasks of one scan ("TYPE path below the folder"), sorted.
  std::vector<std::wstring> Scan() {
    processor.tasks.clear();
    std::vector<tagBackupDirInfo> dirs{dir};
    EXPECT_TRUE(CBackupLocal(app, &processor, false).ScanLocal(dirs));
    std::vector<std::wstring> lines;
    for (const std::wstring& line : processor.TaskLines()) {
      const std::size_t at = line.find(dir.LOCAL_PATH);
      lines.push_back(line.substr(0, at) + line.substr(at + dir.LOCAL_PATH.size() + 1));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::wstring Md5(const std::string& relative) {
    std::wstring md5;
    EXPECT_EQ(app.CalculateMD5(plat::FromUtf8(root + "/" + relative), md5, nullptr), 0);
    return md5;
  }
  // A file written and held by the cloud as it is.
  void BackedUp(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    InCloud(L"", plat::FromUtf8(name), static_cast<std::int64_t>(bytes.size()), Md5(name));
  }
  timespec WriteTime(const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(::stat((root + "/" + relative).c_str(), &info), 0);
    return info.st_mtim;
  }
  void SetWriteTime(const std::string& relative, const timespec& time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, 0), 0);
  }
  // New bytes of the same length written over the file's own.
  void Rewrite(const std::string& relative, const std::string& bytes) {
    std::fstream(root + "/" + relative, std::ios::binary | std::ios::in | std::ios::out) << bytes;
  }
  tagBackupLocalInfo Row(const std::wstring& name) {
    tagBackupLocalInfo row;
    row.LOCAL_RELPATH = dir.LOCAL_PATH + L"/";
    row.LOCAL_NAME = name;
    EXPECT_TRUE(db.SelectLocalByPathAndName(row));
    return row;
  }

  support::TempHome home;
  std::string root = home.File("Photos");
  tagBackupDirInfo dir;
  CBackupDB db;
  FakeBackupService service;
  FakeProcessor processor;
  // A minute on from the files' changes: the stamps the scans read are settled.
  support::ManualClock clock{1000, static_cast<std::int64_t>(std::time(nullptr)) + 60};
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, nullptr, {}}, clock};
};

// What a full scan makes of each item: a file the cloud lacks goes up whole, one the cloud
// holds otherwise goes up as a change, one it holds as it is makes nothing; an empty cloud
// copy of a non-empty file (an upload that never ended) counts as none; a folder the cloud
// lacks is made. Hidden items, links and filtered names are left out.
TEST_F(LocalScanTest, DecisionsOfAFullScan) {
  Write("new.txt", "new");
  Write("same.txt", "same");
  Write("differs.txt", "local");
  Write("unfinished.txt", "unfinished");
  Write("empty.txt", "");
  Write("sub/inner.txt", "inner");
  Write(".hidden/skip.txt", "x");
  Write(".skip.txt", "x");
  Write("Thumbs.db", "x");
  ASSERT_EQ(symlink((root + "/same.txt").c_str(), (root + "/link.txt").c_str()), 0);
  InCloud(L"", L"same.txt", 4, Md5("same.txt"));
  InCloud(L"", L"differs.txt", 5, L"0123456789ABCDEF0123456789ABCDEF");
  InCloud(L"", L"unfinished.txt", 0, kEmptyFileMd5);
  InCloud(L"", L"empty.txt", 0, kEmptyFileMd5);
  EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"1 new.txt", L"1 sub/inner.txt", L"1 unfinished.txt", L"2 differs.txt",
                                               L"3 sub"}));
  ASSERT_FALSE(processor.states.empty());
  EXPECT_EQ(processor.states.back(), std::make_pair(dir.LOCAL_PATH, static_cast<int>(DIR_STATE_BACKING_UP)));
}

// A file changed since the last scan goes up as a change when the cloud has it, whole when
// not; a second scan of the same tree keeps the waiting tasks; rows of items gone are swept.
TEST_F(LocalScanTest, ChangesSinceTheLastScan) {
  Write("kept.txt", "kept");
  Write("gone.txt", "gone");
  InCloud(L"", L"kept.txt", 4, Md5("kept.txt"));
  EXPECT_EQ(Scan(), std::vector<std::wstring>{L"1 gone.txt"});
  EXPECT_EQ(Scan(), std::vector<std::wstring>{L"1 gone.txt"});  // still waiting

  Write("kept.txt", "kept, and changed");
  const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/kept.txt").c_str(), later, 0), 0);
  fs::remove(root + "/gone.txt");
  EXPECT_EQ(Scan(), std::vector<std::wstring>{L"2 kept.txt"});
  tagBackupLocalInfo row;
  row.LOCAL_RELPATH = dir.LOCAL_PATH + L"/";
  row.LOCAL_NAME = L"gone.txt";
  EXPECT_FALSE(db.SelectLocalByPathAndName(row));
}

// Edits that the size and the second of the last write do not show: bytes rewritten within
// that second, or with the write time put back as it was, and a file replaced by a copy that
// kept its source's write time (cp -p, rsync -t) go up as changes, their content compared
// with the cloud's; a file whose mode alone changed, or that nothing touched, does not go
// up; a write time moved on is a change even over the same bytes.
TEST_F(LocalScanTest, EditsKeepingSizeAndSecond) {
  for (const char* name :
       {"same second.txt", "time put back.txt", "replaced.txt", "mode changed.txt", "touched.txt", "untouched.txt"}) {
    BackedUp(name, std::string("backed up as ") + name);
  }
  EXPECT_EQ(Scan(), std::vector<std::wstring>{});
  ASSERT_TRUE(support::AwaitFileClockTick(home.Path()));

  timespec was = WriteTime("same second.txt");
  Rewrite("same second.txt", "BACKED UP AS same second.txt");
  SetWriteTime("same second.txt", {was.tv_sec, was.tv_nsec < 500000000 ? was.tv_nsec + 1000 : was.tv_nsec - 1000});
  was = WriteTime("time put back.txt");
  Rewrite("time put back.txt", "BACKED UP AS time put back.txt");
  SetWriteTime("time put back.txt", was);
  was = WriteTime("replaced.txt");
  Write(".replaced.txt.tmp", "a copy over: replaced.txt");
  SetWriteTime(".replaced.txt.tmp", was);
  fs::rename(root + "/.replaced.txt.tmp", root + "/replaced.txt");
  fs::permissions(root + "/mode changed.txt", fs::perms::owner_read | fs::perms::owner_write);
  was = WriteTime("touched.txt");
  SetWriteTime("touched.txt", {was.tv_sec + 10, was.tv_nsec});
  EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"2 replaced.txt", L"2 same second.txt", L"2 time put back.txt",
                                               L"2 touched.txt"}));
}

// The same through the tracker's scan of one file: a file put back with the write time it
// had goes up, one whose mode alone changed does not.
TEST_F(LocalScanTest, TrackedFileKeepingSizeAndSecond) {
  BackedUp("edited.txt", "backed up");
  BackedUp("mode.txt", "backed up");
  EXPECT_EQ(Scan(), std::vector<std::wstring>{});
  ASSERT_TRUE(support::AwaitFileClockTick(home.Path()));
  const timespec was = WriteTime("edited.txt");
  Rewrite("edited.txt", "BACKED UP");
  SetWriteTime("edited.txt", was);
  fs::permissions(root + "/mode.txt", fs::perms::owner_read);
  for (const wchar_t* name : {L"edited.txt", L"mode.txt"}) {
    tagBackupTask item;
    item.BACKUP_DIR = dir.LOCAL_PATH;
    item.FILE_NAME = name;
    item.LOCAL_PATH = dir.LOCAL_PATH + L"/";
    item.REMOTE_PATH = L"\\P\\Photos\\";
    item.PARENT_ID = dir.REMOTE_ID;
    EXPECT_TRUE(CBackupLocal(app, &processor, true).ScanLocalFileByTracker(dir, item));
  }
  EXPECT_EQ(processor.TaskLines(), std::vector<std::wstring>{L"2 " + dir.LOCAL_PATH + L"/edited.txt"});
}

// Rows written before the file stamp (a store of an older version) are judged by the size
// and the second of the last write, as they were written: a file as its row has it does not
// go up, whatever its inode's times, and its row takes the stamp; a file of another second
// goes up.
TEST_F(LocalScanTest, RowsWithoutStampAreJudgedAsBefore) {
  BackedUp("kept.txt", "kept");
  BackedUp("later.txt", "later");
  EXPECT_EQ(Scan(), std::vector<std::wstring>{});
  ASSERT_TRUE(
      db.ExecSql("UPDATE T_BACKUP_LOCAL SET LOCAL_WRITE_NS = NULL, LOCAL_CHANGE_NS = NULL, LOCAL_INODE = NULL, "
                 "LOCAL_STAT_TIME = NULL"));
  EXPECT_EQ(Row(L"kept.txt").LOCAL_STAT_TIME, 0);
  fs::permissions(root + "/kept.txt", fs::perms::owner_read);
  const timespec was = WriteTime("later.txt");
  SetWriteTime("later.txt", {was.tv_sec + 1, was.tv_nsec});
  EXPECT_EQ(Scan(), std::vector<std::wstring>{L"2 later.txt"});
  const tagBackupLocalInfo kept = Row(L"kept.txt");
  EXPECT_GT(kept.LOCAL_STAT_TIME, 0);
  EXPECT_EQ(kept.LOCAL_WRITE_NS,
            static_cast<std::int64_t>(WriteTime("kept.txt").tv_sec) * 1000000000 + WriteTime("kept.txt").tv_nsec);
}

// Folders deeper than level 20 of the cloud are reported and not entered (the bound folder's
// cloud folder is at level 2, so "r" is at level 20).
TEST_F(LocalScanTest, TooDeepFoldersAreReported) {
  Write("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/level20.txt", "20");
  Write("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/deep.txt", "deep");
  const std::vector<std::wstring> tasks = Scan();
  EXPECT_EQ(std::count_if(tasks.begin(), tasks.end(), [](const std::wstring& t) { return t.ends_with(L"deep.txt"); }),
            0);
  EXPECT_EQ(
      std::count_if(tasks.begin(), tasks.end(), [](const std::wstring& t) { return t.ends_with(L"level20.txt"); }), 1);
  ASSERT_EQ(processor.failures.size(), 1u);
  EXPECT_TRUE(processor.failures[0].path.ends_with(L"/r/s")) << processor.failures[0].path;
  EXPECT_EQ(processor.failures[0].error, L"目录层级超过20层限制");
}

}  // namespace
