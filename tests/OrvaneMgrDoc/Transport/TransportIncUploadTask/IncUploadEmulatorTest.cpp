/*
 * Runs the incremental upload against a service emulator and checks that the cloud file it
 * rebuilds equals the local one. PutFile stores a base file, the test edits the local copy,
 * RunUpload takes the element through queue, run and commit, and CloudBytes downloads the outcome
 * for comparison. The element that RunUpload returns feeds the next round, so the second delta
 * builds on the etag and version left by the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FakeTransportHost.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkTransfer.h"
#include "TaskTrees.h"
#include "Tool/FileMd5.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportTask/CSdkTransferService.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::DWORD kWaitMs = 30000;

// The flat API for the fixture's signed-in disk account.
class FixtureAccountService : public CSdkTransferService {
 public:
  std::wstring CurrentAccount() override { return DiskTest::Account(); }
};

// With seed 1 the first two bytes are 31 and 107. The i / 1000 term shifts the 253-byte cycle by
// one every 1000 bytes.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + seed * 31 + i / 1000) % 253);
  return bytes;
}

class IncUploadEmulatorTest : public SdkTest {
 protected:
  // The fake manager's own home holds its user.db; the service library keeps reading the
  // program's home, which trusts the emulator.
  void SetUp() override {
    ::setenv("ORVANEMGR_HOME", ServiceEnvironment::Home().Path().c_str(), 1);
    SdkTest::SetUp();
  }

  std::string Local(const std::string& name) const { return dir_.File(name); }

  // The cloud file's bytes, fetched by a download task.
  std::string CloudBytes(const std::wstring& id) {
    tagMakeDownloadFileHttpHeaderParam param;
    param.account = Account();
    tagMakeDownloadFileHttpHeaderRet header;
    makeDownloadFileHttpHeader(param, header);
    // Removes the copy from an earlier call, so that a failed download cannot pass off old bytes
    // as new.
    fs::remove(Local("fetched"));
    auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(Local("fetched")), 0, 0, 128);
    task->m_strHeader = header.strHeader;
    DOWNLOADPARA content;
    content.MSISDN = Account();
    content.contentID = id;
    EXPECT_EQ(pcDownloadFileRequest(content, task.get()), 0);
    EXPECT_TRUE(task->WaitFinished(kWaitMs));
    EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC) << plat::ToUtf8(task->GetErrorText());
    return support::ReadFile(Local("fetched"));
  }

  static std::wstring Md5Of(const std::string& path) {
    std::wstring md5;
    EXPECT_EQ(GetFileMd5Hex(plat::FromUtf8(path), md5, nullptr), 0);
    return md5;
  }

  // Runs the element's incremental upload as the worker pool does, within one item: the
  // element as the commit left it.
  TaskElementRecord RunUpload(const TaskElementRecord& element) {
    auto item = std::make_shared<CTransportItem>(host_);
    item->InitFromQueuedItem(QueuedItem(element.TaskItemId, {element}));
    TaskElementRecord popped;
    EXPECT_TRUE(item->PopElement(popped));
    CTransportIncUploadTask task(host_, service_);
    task.Init(popped, item);
    item->AddRunningTask(popped.TaskIndex, &task);
    task.InitRunState();
    EXPECT_TRUE(task.PrepareRun());
    // Run may leave a transfer going, so the loop polls it to its end. It also stops when there is
    // no Request or a wait runs out, and then the check of Finished fails.
    task.Run();
    while (!task.Finished && task.Request && task.Request->WaitFinished(kWaitMs)) task.QueryProcess();
    EXPECT_TRUE(task.Finished);
    EXPECT_TRUE(task.Succeeded);
    // The state has to be set before the commit, which passes it on to the item.
    task.SetElementState(task.Succeeded ? TASK_STATE_DONE : TASK_STATE_FAILED);
    task.CommitTaskElement();
    return task.CopyElement();
  }

  support::TempDir dir_;
  FakeTransportHost host_;
  FixtureAccountService service_;
};

// A downloaded cloud file, edited twice and uploaded incrementally after each edit, is
// rebuilt by the service byte for byte, each time from a body smaller than the file.
TEST_F(IncUploadEmulatorTest, EditedFileRebuiltInTheCloudTwice) {
  const std::string base = Pattern(120000, 1);
  const std::wstring id = PutFile(Root(), "report.bin", base);
  ASSERT_FALSE(id.empty());
  support::WriteFile(Local("report.bin"), CloudBytes(id));

  TaskElementRecord element = FileElement(1, 1, plat::FromUtf8(dir_.Path() + "/"), L"report.bin", 0);
  element.Conflict = CONFLICT_INC_UPLOAD;
  element.ElementId = id;
  element.ParentId = Root();
  element.FileEtag = L"etag";
  element.FileVersion = L"1";

  std::string edited = base;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Round 0 overwrites 7 bytes at 10000, round 1 at 60000, where the text inserted before
    // begins; the bytes there then read "inserted bytes 1AGAIN!!d bytes 0". Each insertion adds 16
    // bytes and moves the whole second half, so the small body also shows that blocks are found at
    // shifted offsets.
    edited.replace(10000 + round * 50000, 7, round == 0 ? "CHANGED" : "AGAIN!!");
    edited.insert(60000, "inserted bytes " + std::to_string(round));
    support::WriteFile(Local("report.bin"), edited);
    element.TotalSize = static_cast<std::int64_t>(edited.size());
    element.TaskItemId = round + 1;
    // Entries before this mark belong to the set-up or the earlier round and are not counted.
    const std::size_t journal = Emu().Journal().size();

    element = RunUpload(element);

    EXPECT_EQ(element.State, TASK_STATE_DONE);
    EXPECT_EQ(element.ElementId, id);
    EXPECT_FALSE(element.FileVersion.empty());
    EXPECT_TRUE(CloudBytes(id) == edited) << "the cloud file differs from the edited one";
    // Depends on the CloudBytes call just before, which leaves its download in "fetched".
    EXPECT_EQ(Md5Of(Local("fetched")), Md5Of(Local("report.bin")));
    std::size_t deltas = 0;
    const std::vector<support::JournalEntry> sent = Emu().Journal();
    for (std::size_t i = journal; i < sent.size(); ++i) {
      if (sent[i].Header("Content-Type").rfind("multipart/mixed", 0) != 0) continue;
      ++deltas;
      EXPECT_LT(sent[i].body.size(), edited.size() / 4);
    }
    EXPECT_EQ(deltas, 1u);
  }
}

}  // namespace
