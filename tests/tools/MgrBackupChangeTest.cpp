#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MgrBackupSuite.h"
#include "Transfer/TempFiles.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace mgrbackup;
using support::Background;

// Edits a backup must not miss though the file keeps its size and the second of its last
// write, a store of before the file stamp, and what killed runs left in the working folder.
class MgrBackupEdits : public MgrBackupSuite {};

timespec WriteTime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

void SetWriteTime(const std::string& path, const timespec& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Overwrites bytes at offset in place: the file keeps its length.
void Overwrite(const std::string& path, std::int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// 3000 bytes of a 100,000-byte file rewritten in the second of its last write, while a run
// serves the folder and while none does; another file copied over a backed-up one with its
// write time kept (cp -p). Each reaches the cloud.
TEST_F(MgrBackupEdits, SameSizeAndSecondEditsGoUp) {
  const std::string root = files_.File("同一秒 edits_%");
  for (const char* name : {"served.bin", "copied.bin", "stopped.bin"}) Write(root + "/" + name, Bytes(100000, 31));
  Overwrite(root + "/copied.bin", 0, "copied");
  Overwrite(root + "/stopped.bin", 0, "stopped");
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("edits1.out"));
    ASSERT_TRUE(AwaitCovered(root));
    const timespec was = WriteTime(root + "/served.bin");
    Overwrite(root + "/served.bin", 50000, Bytes(3000, 32));
    SetWriteTime(root + "/served.bin", {was.tv_sec, was.tv_nsec < 500000000 ? was.tv_nsec + 1000 : was.tv_nsec - 1000});

    const std::string source = files_.File("source.bin");
    Write(source, Bytes(100000, 33));
    SetWriteTime(source, WriteTime(root + "/copied.bin"));
    const support::ProgramRun copy = support::RunProgram({"cp", "-p", source, root + "/copied.bin"});
    ASSERT_EQ(copy.exitCode, 0) << copy.output;
    ASSERT_TRUE(AwaitCovered(root));
    Stop(run);
  }
  const timespec was = WriteTime(root + "/stopped.bin");
  Overwrite(root + "/stopped.bin", 1000, Bytes(3000, 34));
  SetWriteTime(root + "/stopped.bin", was);  // as a rewrite within one tick of the file system's clock
  Background run(Command({"run"}), files_.File("edits2.out"));
  ASSERT_TRUE(AwaitCovered(root));
  Stop(run);
}

// A store written before the file stamp (its columns gone, its version 0): the next run
// reads its rows, finds nothing changed and nothing to send, and upgrades it.
TEST_F(MgrBackupEdits, StoreOfBeforeTheStampReadsOn) {
  const std::string root = files_.File("older store");
  for (int i = 0; i < 20; ++i) Write(root + "/f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("older1.out"));
    ASSERT_TRUE(AwaitCovered(root));
    Stop(run);
  }
  const std::string store = BackupStore(home_->File(""));
  ASSERT_FALSE(store.empty());
  Query(store,
        "ALTER TABLE T_BACKUP_LOCAL DROP COLUMN LOCAL_WRITE_NS; ALTER TABLE T_BACKUP_LOCAL DROP COLUMN "
        "LOCAL_CHANGE_NS; ALTER TABLE T_BACKUP_LOCAL DROP COLUMN LOCAL_INODE; ALTER TABLE T_BACKUP_LOCAL DROP COLUMN "
        "LOCAL_STAT_TIME; PRAGMA user_version = 0");
  ASSERT_EQ(Query(store, "SELECT count(*) FROM pragma_table_info('T_BACKUP_LOCAL')"), "17");

  Background run(Command({"run"}), files_.File("older2.out"));
  AwaitLine(run, "notice 4884 0 1 100");
  const std::string output = Stop(run);
  EXPECT_NE(output.find("tasks 0\n"), std::string::npos) << output;
  EXPECT_EQ(Query(store, "PRAGMA user_version"), "1");
  const std::string folder = root + "/";
  EXPECT_EQ(Query(store, "SELECT count(*) FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH = '" + folder +
                             "' AND LOCAL_STAT_TIME > 0 AND LOCAL_WRITE_NS > 0"),
            "20");
}

// A run removes the working files that runs killed meanwhile left in the private working
// folder, and leaves those of a process that runs.
TEST_F(MgrBackupEdits, StartRemovesWorkingFilesOfEndedRuns) {
  const std::string folder = plat::ToUtf8(PrivateTempFolder());
  ASSERT_FALSE(folder.empty());
  plat::SpawnRequest finished;
  finished.argv = {"true"};
  pid_t ended = 0;
  ASSERT_EQ(plat::Spawn(finished, &ended), plat::ERROR_SUCCESS);
  ASSERT_EQ(plat::WaitProcess(ended, 10000, nullptr), plat::WAIT_OBJECT_0);
  const std::string left = folder + "20260101000000_" + std::to_string(ended) + "_7_outfile.txt";
  const std::string ours = folder + "20260101000000_" + std::to_string(::getpid()) + "_7_outfile.txt";
  Write(left, "a delta body of a killed run");
  Write(ours, "a delta body being sent");
  Background run(Command({"run"}), files_.File("working.out"));
  // Another test's serving run may remove it first: the run stops only once it serves.
  AwaitLine(run, "serving");
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(ours));
  Stop(run);
  fs::remove(ours);
}

}  // namespace
