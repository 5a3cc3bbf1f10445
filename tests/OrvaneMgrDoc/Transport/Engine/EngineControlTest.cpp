#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "plat/Text.h"

namespace {

using support::EmulatorFault;

constexpr char kTransferPath[] = "/lumoraApp/devapp/IUploadAndDownload";

class EngineControlTest : public EngineFlowTest {
 protected:
  // The cloud copy of a file uploaded into the root has the local file's digest.
  static void ExpectCloudHas(const std::wstring& name, const std::string& bytes) {
    EXPECT_EQ(Md5Of(bytes), plat::ToUpper(FindCloud(Root(), name).digest)) << plat::ToUtf8(name);
  }
};

// Pause-all stops an upload and a download in the middle of their transfers; start-all,
// accepted once the hold after the pause-all is over, brings both to their ends with the
// right content.
TEST_F(EngineControlTest, PauseAllThenStartAll) {
  const std::string up = Pattern(500000, 21);
  const std::string down = Pattern(500000, 22);
  Write("up.bin", up);
  PutFile(Root(), "down.bin", down);
  const CloudEntry cloud = FindCloud(Root(), L"down.bin");
  const std::string downPath = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(std::string(kUploadData) + "*", 3000)));
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(downPath, 3000)));

  const int upload = QueueUpload(Local("up.bin"), false);
  const int download = QueueDownload(cloud, Local("down"));
  ASSERT_TRUE(Await([&] { return RequestsUnder(kUploadData).size() == 1u && RequestsUnder(downPath).size() == 1u; }));
  ASSERT_TRUE(Manager().PauseTaskItem(TableItem(upload), true));
  EXPECT_EQ(TASK_STATE_PAUSED, AwaitRowState(upload, {TASK_STATE_PAUSED}));
  EXPECT_EQ(TASK_STATE_PAUSED, AwaitRowState(download, {TASK_STATE_PAUSED}));

  EXPECT_TRUE(Await([&] { return Manager().ResumeTaskItem(TableItem(upload), true); }));
  EXPECT_EQ(upload, AwaitDone(upload).TaskItemId);
  EXPECT_EQ(download, AwaitDone(download).TaskItemId);
  ExpectCloudHas(L"up.bin", up);
  EXPECT_EQ(down, support::ReadFile(Local("down/down.bin")));
  EXPECT_EQ(1u, TreeDigests(Local("down")).size());
}

// A resume right after a pause runs the download again only once the paused transfer let
// go of its temporary file: the item ends done, not failed on a file still held.
TEST_F(EngineControlTest, ResumeRightAfterPause) {
  const std::string bytes = Pattern(500000, 25);
  PutFile(Root(), "quick.bin", bytes);
  const CloudEntry cloud = FindCloud(Root(), L"quick.bin");
  const std::string path = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(path, 3000)));

  const int item = QueueDownload(cloud, Local("down"));
  ASSERT_TRUE(Await([&] { return RequestsUnder(path).size() == 1u; }));
  ASSERT_TRUE(Manager().PauseTaskItem(TableItem(item), false));
  ASSERT_TRUE(Manager().ResumeTaskItem(TableItem(item), false));
  ASSERT_EQ(item, AwaitDone(item).TaskItemId);
  EXPECT_EQ(bytes, support::ReadFile(Local("down/quick.bin")));
  EXPECT_EQ(1u, TreeDigests(Local("down")).size());
}

// A download deleted in the middle of its transfer leaves neither rows, nor an entry in
// the lists, nor a file of its own in the target folder.
TEST_F(EngineControlTest, DeleteRunningDownload) {
  PutFile(Root(), "gone.bin", Pattern(500000, 23));
  const CloudEntry cloud = FindCloud(Root(), L"gone.bin");
  const std::string path = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Drop(path, 200000)));
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(path, 3000)));
  SetTmgr(L"MaxTrytimes", 1);

  const int item = QueueDownload(cloud, Local("down"));
  ASSERT_TRUE(Await([&] { return RequestsUnder(path).size() == 2u; }));
  ASSERT_TRUE(Manager().DelTaskItem(TableItem(item)));
  EXPECT_TRUE(Await([&] { return RowState(item) == -1 && TableItem(item).TaskItemId == 0; }));
  EXPECT_TRUE(ElementRows(item).empty());
  EXPECT_TRUE(Await([&] { return !Manager().IsRunningItem(item); }));
  EXPECT_TRUE(Await([&] { return TreeDigests(Local("down")).empty(); }));
  for (const TaskItemRecord& done : Manager().FinishedItems()) EXPECT_NE(item, done.TaskItemId);
}

// A run that fails with no tries left fails the item; the user's retry sends it.
TEST_F(EngineControlTest, FailedUploadIsRetried) {
  const std::string bytes = Pattern(300000, 24);
  Write("retry.bin", bytes);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Status(std::string(kUploadData) + "*", 503)));

  const int item = QueueUpload(Local("retry.bin"), false);
  ASSERT_EQ(TASK_STATE_FAILED_RETRY, AwaitRowState(item, {TASK_STATE_FAILED_RETRY, TASK_STATE_DONE}));
  ASSERT_TRUE(Await([&] { return TableItem(item).State == TASK_STATE_FAILED_RETRY; }));
  ASSERT_TRUE(Manager().RetryTaskItem(item));
  ASSERT_EQ(item, AwaitDone(item).TaskItemId);
  ExpectCloudHas(L"retry.bin", bytes);
}

// A transient failure of any of an upload's requests, with a try left, is retried by the
// engine itself: the item ends done with nobody's help.
TEST_F(EngineControlTest, TransientFailureIsRetriedByItself) {
  SetTmgr(L"MaxTrytimes", 1);
  const struct {
    const char* name;
    EmulatorFault fault;
  } cases[] = {
      {"announcement answers a service error", EmulatorFault::Code(kTransferPath, 9000).Root("pcUploadFileRequest")},
      {"data answers 503", EmulatorFault::Status(std::string(kUploadData) + "*", 503)},
      {"data connection dropped", EmulatorFault::Drop(std::string(kUploadData) + "*")},
  };
  int seed = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "transient" + std::to_string(++seed) + ".bin";
    const std::string bytes = Pattern(200000, seed);
    Write(name, bytes);
    ASSERT_TRUE(Emu().AddFault(c.fault));
    const int item = QueueUpload(Local(name), false);
    EXPECT_EQ(item, AwaitDone(item).TaskItemId);
    ExpectCloudHas(plat::FromUtf8(name), bytes);
  }
}

}  // namespace
