#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MgrBackupSuite.h"
#include "support/RecordCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace mgrbackup;
using support::Background;

// What the backup of one file leaves for outsiders, compared with a capture of it.
class MgrBackupRecords : public MgrBackupSuite {
 protected:
  // What varies from run to run: the test's folder, times, the service's upload addresses.
  std::string Normalized(const std::string& text) const {
    return support::Normalized(text, {{files_.Path(), "<files>"},
                                      {R"(\b\d{14}\b)", "<time>"},
                                      {R"(\b[0-9a-f]{32}\b)", "<upload>"},
                                      {R"(\b\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\b)", "<date>"}});
  }

  // The run's output, a notice repeated at once kept once: how many progress steps a file
  // reports depends on how far its transfer got before each look.
  std::string RunOutput(const std::string& output) const {
    std::string text;
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line != last) text += Normalized(line) + "\n";
      last = line;
    }
    return text;
  }

  // The rows of the store that outsiders (the next start, the window) read, times and the
  // file's stamp as whether they are set.
  std::string Rows() const {
    const std::string store = BackupStore(home_->File(""));
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"T_BACKUP_DIR_MAP", "REMOTE_ID, PARENT_ID, LOCAL_PATH, TOKEN != '', BACKUP_STATE, BACKUP_TIME != ''"},
        {"T_BACKUP_LOCAL",
         "FILE_ID, LOCAL_PARENTID, LOCAL_NAME, LOCAL_TYPE, LOCAL_SIZE, LOCAL_RELPATH, LOCAL_TIME, LOCAL_ETAG, "
         "LOCAL_FILEVERSION, LOCAL_MODIFIED, LOCAL_STATE, CATALOG_NUM, MD5, BACKUPSTATE, DEL_FLAG, SHARE_STATUS, "
         "LOCAL_WRITE_NS > 0, LOCAL_CHANGE_NS > 0, LOCAL_INODE > 0, LOCAL_STAT_TIME > 0"},
        {"T_BACKUP_REMOTE", "*"},
        {"T_BACKUP_TASK",
         "TASK_TYPE, TASK_STATE, TOTAL_SIZE, COMPLETED_SIZE, BEGIN_TIME > 0, END_TIME > 0, BACKUP_DIR, FILE_ID, "
         "PARENT_ID, FILE_NAME, LOCAL_PATH, REMOTE_PATH, MD5, FILE_ETAG, FILE_VERSION, TASK_ID != '', TASK_URL != '', "
         "FAIL_DESCRIPTION, MODIFYTIME"}};
    std::string text;
    for (const auto& [table, columns] : tables) {
      text += table + ":\n" + Query(store, "SELECT " + columns + " FROM " + table + " ORDER BY 1, 2, 3") + "\n";
    }
    return Normalized(text);
  }
};

// A file in a folder of a bound folder: the first run's announcement is refused for good
// (a sensitive name), so the file's task stays failed beside the folder's; the next run
// backs it up. The runs' notices, the store's rows after each run, the service's requests and
// the log's records are those captured in golden/BackupOneFile.txt (ORVANE_UPDATE_GOLDEN=1
// takes a new capture).
TEST_F(MgrBackupRecords, FileRefusedThenBackedUpLeavesTheCapturedRecords) {
  const std::string root = files_.File("记录 备份_1%");
  Write(root + "/子 目录/文件 a_1%.bin", Bytes(4096, 7));
  ASSERT_TRUE(emulator_->Reset());
  ASSERT_TRUE(emulator_->AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/IUploadAndDownload", 9470).Root("pcUploadFileRequest")));
  Bind(root);
  std::string text = "# first run: the announcement refused\n";
  {
    Background run(Command({"run"}), files_.File("refused.out"));
    AwaitLine(run, "notice 4884 0 0 ");  // done with failures
    text += RunOutput(Stop(run));
  }
  text += "# rows\n" + Rows();
  text += "# second run\n";
  {
    Background run(Command({"run"}), files_.File("backed-up.out"));
    ASSERT_TRUE(AwaitCovered(root));
    AwaitLine(run, "notice 4884 0 1 100 ");  // done
    text += RunOutput(Stop(run));
  }
  text += "# rows\n" + Rows();
  text += "# requests\n";
  for (const support::JournalEntry& entry : emulator_->Journal()) {
    text += Normalized(support::RequestText(entry, entry.path.find("/transfer/upload/") != std::string::npos)) + "\n";
  }
  text += "# log\n";
  for (const auto& entry : fs::recursive_directory_iterator(home_->File(""))) {
    if (entry.path().filename() != "mgr-backup.log") continue;
    std::vector<support::LogRecord> records = support::LogRecords(entry.path().string());
    for (support::LogRecord& record : records) record.text = Normalized(record.text);
    const auto taskStart = [](const std::string& record) {
      return record.find("备份任务开始运行") != std::string::npos;
    };
    text += support::ByThread(records, taskStart);
  }
  EXPECT_TRUE(support::MatchesGolden(text, RECORDS_GOLDEN_DIR "/BackupOneFile.txt"));
}

}  // namespace
