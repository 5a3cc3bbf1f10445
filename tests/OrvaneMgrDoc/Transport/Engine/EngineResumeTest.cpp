#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "plat/Text.h"

namespace {

using support::EmulatorFault;

class EngineResumeTest : public EngineFlowTest {
 protected:
  static constexpr std::size_t kSize = 600000;
  static constexpr std::size_t kKept = 150000;

  // The bytes the service holds of the element's upload task; -1 when it has no such task.
  std::int64_t ServerHolds(const tagTaskElementInfo& row) {
    tagSyncUploadTaskInfoPara para;
    para.account = Account();
    para.taskList.push_back({row.TASK_ID, row.ELEMENT_ID, L""});
    std::vector<tagUploadTaskInfo> tasks;
    if (service_.GetUploadTaskInfoN(para, tasks, nullptr) != 0 || tasks.empty() ||
        tasks.front().fileUploadInfos.empty()) {
      return -1;
    }
    return std::stoll(tasks.front().fileUploadInfos.front().pgs);
  }

  // The next upload data request keeps kKept bytes and its reply is lost with the connection.
  static void BreakNextUpload() {
    PostHook("upload-cut", "bytes=" + std::to_string(kKept));
    ASSERT_TRUE(Emu().AddFault(EmulatorFault::Drop(std::string(kUploadData) + "*", 0)));
  }

  // Pauses the running item once the service got its transfer's first data request (held
  // there by a delay), and waits for the pause to reach its row.
  void PauseOnFirstData(int item, const std::string& dataPrefix) {
    ASSERT_TRUE(Await([&] { return !RequestsUnder(dataPrefix).empty(); }));
    ASSERT_TRUE(Await([&] { return TableItem(item).State == TASK_STATE_RUNNING; }));
    ASSERT_TRUE(Manager().PauseTaskItem(TableItem(item), false));
    ASSERT_EQ(TASK_STATE_PAUSED, AwaitRowState(item, {TASK_STATE_PAUSED}));
  }

  void Resume(int item) { ASSERT_TRUE(Manager().ResumeTaskItem(TableItem(item), false)); }

  static void SetModified(const std::string& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
  }
};

// A connection lost in the middle of an upload ends that run; the next run goes on from
// the bytes the service kept, and the cloud file is the local one.
TEST_F(EngineResumeTest, UploadResumesFromTheBytesKept) {
  SetTmgr(L"MaxTrytimes", 2);
  const std::string bytes = Pattern(kSize, 11);
  Write("resume.bin", bytes);
  BreakNextUpload();

  const int item = QueueUpload(Local("resume.bin"), false);
  ASSERT_EQ(item, AwaitDone(item).TaskItemId);
  const std::vector<support::JournalEntry> data = RequestsUnder(kUploadData);
  ASSERT_EQ(2u, data.size());
  EXPECT_EQ("bytes=0-599999", data[0].Header("Range"));
  EXPECT_EQ("bytes=150000-599999", data[1].Header("Range"));
  EXPECT_EQ(kSize - kKept, data[1].body.size());
  EXPECT_EQ(Md5Of(bytes), plat::ToUpper(FindCloud(Root(), L"resume.bin").digest));
}

// A download whose connection closes part-way keeps what came in its temporary file and
// asks only for the rest; the file that comes out is the cloud's.
TEST_F(EngineResumeTest, DownloadResumesFromTheTemporaryFile) {
  SetTmgr(L"MaxTrytimes", 2);
  const std::string bytes = Pattern(kSize, 12);
  PutFile(Root(), "cloud.bin", bytes);
  const CloudEntry cloud = FindCloud(Root(), L"cloud.bin");
  ASSERT_FALSE(cloud.id.empty());
  const std::string path = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Drop(path, kKept)));

  const int item = QueueDownload(cloud, Local("down"));
  ASSERT_EQ(item, AwaitDone(item).TaskItemId);
  const std::vector<support::JournalEntry> data = RequestsUnder(path);
  ASSERT_EQ(2u, data.size());
  EXPECT_EQ("bytes=150000-599999", data[1].Header("Range"));
  EXPECT_EQ(bytes, support::ReadFile(Local("down/cloud.bin")));
  EXPECT_EQ(1u, TreeDigests(Local("down")).size()) << "no temporary file left";
}

// A local file that changed while its upload was paused is not resumed into the bytes
// the service kept of the old content: the service's task goes and the new content is sent
// from its start.
TEST_F(EngineResumeTest, ChangedLocalFileRestartsItsUpload) {
  Write("edit.bin", Pattern(kSize, 13));
  SetModified(Local("edit.bin"), 1500000000);
  PostHook("upload-cut", "bytes=" + std::to_string(kKept));
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(std::string(kUploadData) + "*", 3000)));
  const int item = QueueUpload(Local("edit.bin"), false);
  PauseOnFirstData(item, kUploadData);
  const tagTaskElementInfo row = ElementRows(item).at(1);
  ASSERT_FALSE(row.TASK_ID.empty());
  ASSERT_TRUE(Await([&] { return ServerHolds(row) == static_cast<std::int64_t>(kKept); }));

  const std::string edited = Pattern(kSize, 14);
  Write("edit.bin", edited);
  SetModified(Local("edit.bin"), 1600000000);
  Resume(item);
  ASSERT_EQ(item, AwaitDone(item).TaskItemId);
  const std::vector<support::JournalEntry> data = RequestsUnder(kUploadData);
  ASSERT_EQ(2u, data.size());
  EXPECT_EQ("bytes=0-599999", data[1].Header("Range"));
  EXPECT_EQ(Md5Of(edited), plat::ToUpper(FindCloud(Root(), L"edit.bin").digest));
}

// A cloud file that changed while its download was paused never leaves a file made of
// both contents: the download ends with the new content or fails, and no temporary file
// stays behind a failure.
TEST_F(EngineResumeTest, ChangedCloudFileIsNeverSpliced) {
  SetTmgr(L"MaxTrytimes", 1);
  const std::string before = Pattern(kSize, 15);
  PutFile(Root(), "moving.bin", before);
  const CloudEntry cloud = FindCloud(Root(), L"moving.bin");
  const std::string path = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Drop(path, kKept)));
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(path, 3000)));

  const int item = QueueDownload(cloud, Local("down"));
  ASSERT_TRUE(Await([&] { return RequestsUnder(path).size() == 2u; }));
  ASSERT_TRUE(Manager().PauseTaskItem(TableItem(item), false));
  ASSERT_EQ(TASK_STATE_PAUSED, AwaitRowState(item, {TASK_STATE_PAUSED}));

  const std::string after = Pattern(kSize, 16);
  ASSERT_EQ(cloud.id, PutFile(Root(), "moving.bin", after));
  Resume(item);
  const int end = AwaitRowState(item, {TASK_STATE_DONE, TASK_STATE_FAILED_RETRY, TASK_STATE_FAILED});
  ASSERT_NE(-1, end);
  const std::map<std::string, std::wstring> left = TreeDigests(Local("down"));
  if (end == TASK_STATE_DONE) {
    EXPECT_EQ(after, support::ReadFile(Local("down/moving.bin")));
    EXPECT_EQ(1u, left.size());
  } else {
    EXPECT_TRUE(left.empty()) << left.begin()->first;
  }
}

}  // namespace
