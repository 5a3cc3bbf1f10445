#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Database/CUserDB.h"
#include "Database/TaskState.h"
#include "EngineFixture.h"
#include "Log/Log.h"
#include "support/ProgramRun.h"
#include "support/RecordCapture.h"

namespace {

// What the upload of one file leaves for outsiders, compared with a capture of it. Its own
// suite: the test points the process's log at a file of its own.
class EngineRecordsTest : public EngineFlowTest {
 protected:
  // What varies from run to run: the test's folders and times.
  std::string Plain(const std::string& text) const {
    return support::Normalized(text, {{work_.Path(), "<files>"},
                                      {data_.Path(), "<data>"},
                                      {R"(\b\d{14}\b)", "<time>"},
                                      {R"(\b\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\b)", "<date>"}});
  }
  // The service's ids and upload addresses, which depend on what the emulator served before.
  static std::string Numbered(const std::string& text) {
    const std::string ids = support::Numbered(text, R"(\b\d{20}\b)", "id");
    return support::Numbered(support::Numbered(ids, R"(\bVID_[0-9A-Za-z]{32}\b)", "vid"), R"(\b[0-9a-f]{32}\b)",
                             "upload");
  }

  // The item's rows in user.db, times as whether they are set.
  std::string Rows(int taskItemId) const {
    const std::string store = data_.File("user.db");
    const std::string item = std::to_string(taskItemId);
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"T_TASK_ITEM",
         "SELECT TASK_NAME, DES_PATH, TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, TASK_PRIORITY, UPLOAD, "
         "IS_DIRECTORY, BEGIN_TIME > 0, END_TIME > 0, CONFICT, SHAREPATH FROM T_TASK_ITEM WHERE TASK_ITEM_ID = " +
             item},
        {"T_TASK_ELEMENT",
         "SELECT ELEMENT_ID, PARENT_ID, ELEMENT_NAME, ELEMENT_PATH, TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, "
         "TASK_PRIORITY, UPLOAD, FAIL_DESCRIPTION, IS_DIRECTORY, BEGIN_TIME > 0, END_TIME > 0, TASK_ID != '', "
         "TRYTIMES, MODIFYTIME, MD5, TASKURL != '', TASKINDEX, CONFICT FROM T_TASK_ELEMENT WHERE TASK_ITEM_ID = " +
             item + " ORDER BY TASKINDEX"}};
    std::string text;
    for (const auto& [table, sql] : queries)
      text += table + ":\n" + support::RunProgram({"sqlite3", store, sql}).output;
    return text;
  }
};

// A folder of one file whose announcement the service refuses for good (a sensitive name),
// then the same file alone: the items' rows after each, the service's requests and the
// log's records are those captured in golden/UploadOneFile.txt (ORVANE_UPDATE_GOLDEN=1 takes
// a new capture).
TEST_F(EngineRecordsTest, FileRefusedThenUploadedLeavesTheCapturedRecords) {
  const std::string log = data_.File("capture.log");
  CLog::GetInstance()->Init(plat::FromUtf8(log), CLog::kDebug);
  MGR_LOG(CLog::kInfo, L"EngineRecordsTest", L"capture starts");
  Write("记录 上传_1%/文件 a_1%.bin", Pattern(4096, 7));
  Manager();
  ASSERT_TRUE(Emu().Reset());
  ASSERT_TRUE(Emu().AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/IUploadAndDownload", 9470).Root("pcUploadFileRequest")));

  std::string text = "# a folder of one file, the file's announcement refused\n";
  const int refused = QueueUpload(Local("记录 上传_1%"), true);
  ASSERT_NE(0, refused);
  ASSERT_NE(-1, AwaitRowState(refused, {TASK_STATE_FAILED_RETRY, TASK_STATE_FAILED}));
  text += Rows(refused);
  text += "# the file alone\n";
  const int uploaded = QueueUpload(Local("记录 上传_1%/文件 a_1%.bin"), false);
  ASSERT_NE(0, uploaded);
  ASSERT_EQ(uploaded, AwaitDone(uploaded).TaskItemId);
  text += Rows(uploaded);
  EXPECT_TRUE(engine_->Stop(kWaitMs));
  engine_.reset();
  pool_.reset();

  text += "# requests\n";
  for (const support::JournalEntry& entry : Emu().Journal())
    text += support::RequestText(entry, entry.path.find("/transfer/upload/") != std::string::npos) + "\n";
  text += "# log\n";
  CLog::GetInstance()->Flush();
  std::vector<support::LogRecord> records = support::LogRecords(log);
  std::size_t start = 0;
  while (start < records.size() && records[start].text.find("capture starts") == std::string::npos) ++start;
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(std::min(start + 1, records.size())));
  for (support::LogRecord& record : records) record.text = Plain(record.text);
  const auto taskStart = [](const std::string& record) { return record.find("传输任务开始运行") != std::string::npos; };
  text = Plain(text) + support::ByThread(records, taskStart);
  EXPECT_TRUE(support::MatchesGolden(Numbered(text), RECORDS_GOLDEN_DIR "/UploadOneFile.txt"));
}

}  // namespace
