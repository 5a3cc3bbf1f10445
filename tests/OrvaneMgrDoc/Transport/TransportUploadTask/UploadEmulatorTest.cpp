#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Database/ITaskElementT.h"
#include "FakeTransportHost.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportTask/CSdkTransferService.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

// The flat API for the test's signed-in account.
class AccountService : public CSdkTransferService {
 public:
  std::wstring CurrentAccount() override { return DiskTest::Account(); }
};

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class UploadEmulatorTest : public SdkTest {
 protected:
  static constexpr std::size_t kSize = 300000;

  void SetUp() override {
    SdkTest::SetUp();
    // The fake's user.db stays in its own home; the service library keeps the suite's.
    host_ = std::make_unique<FakeTransportHost>();
    setenv("ORVANEMGR_HOME", ServiceEnvironment::Home().Path().c_str(), 1);
  }
  void TearDown() override {
    host_.reset();
    SdkTest::TearDown();
  }

  std::string Local(const std::string& name) const { return dir_.File(name); }

  TaskElementRecord Element(const std::string& name, const std::string& content) {
    support::WriteFile(Local(name), content);
    TaskElementRecord e;
    e.TaskItemId = 3;
    e.TaskIndex = 1;
    e.Upload = 1;
    e.ElementId = L"VID_0123456789ABCDEF0123456789ABCDEF";
    e.VirtualId = e.ElementId;
    e.ParentId = Root();
    e.ElementName = plat::FromUtf8(name);
    e.ElementPath = plat::FromUtf8(dir_.File(""));
    e.TotalSize = static_cast<std::int64_t>(content.size());
    EXPECT_TRUE(host_->TaskElementTable().Insert(ElementToRow(e)));
    return e;
  }

  // One run of the element's task in an item of its own, polled as the job polls it until
  // it finished; the element as the run left it.
  // started: called once the transfer started, before the polls.
  TaskElementRecord RunOnce(const TaskElementRecord& e, bool* succeeded,
                            const std::function<void(CTransportUploadTask&)>& started = {}) {
    QueuedTaskItem queued;
    queued.Item.TaskItemId = e.TaskItemId;
    queued.Item.TotalSize = e.TotalSize;
    queued.Queue[e.TaskIndex] = e;
    auto item = std::make_shared<CTransportItem>(*host_);
    item->InitFromQueuedItem(queued);
    TaskElementRecord popped;
    EXPECT_TRUE(item->PopElement(popped));
    CTransportUploadTask task(*host_, service_);
    task.Init(popped, item);
    item->AddRunningTask(popped.TaskIndex, &task);
    task.InitRunState();
    EXPECT_TRUE(task.PrepareRun());
    task.Run();
    if (started) started(task);
    for (int polls = 0; !task.Finished && polls < 600; ++polls) {
      if (task.Request != nullptr) task.Request->WaitFinished(100);
      task.QueryProcess();
    }
    EXPECT_TRUE(task.Finished);
    *succeeded = task.Succeeded;
    item->RemoveRunningTask(popped.TaskIndex);
    return task.CopyElement();
  }

  // The data requests of uploads, oldest first.
  static std::vector<support::JournalEntry> DataRequests() {
    std::vector<support::JournalEntry> found;
    for (const support::JournalEntry& entry : Emu().Journal()) {
      if (entry.path.find("/transfer/upload/") != std::string::npos) found.push_back(entry);
    }
    return found;
  }

  // Until the emulator received a request whose body holds root (10 s at most).
  static bool AwaitOperation(const std::string& root) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      for (const std::string& body : Bodies("/lumoraApp/devapp/IUploadAndDownload")) {
        if (body.find(root) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  support::TempDir dir_;
  std::unique_ptr<FakeTransportHost> host_;
  AccountService service_;
};

// A file is announced with its digest and sent; the same content under another name then
// lands at once, without data.
TEST_F(UploadEmulatorTest, UploadAndInstantUploadByDigest) {
  const std::string bytes = Pattern(kSize, 1);
  bool succeeded = false;
  const TaskElementRecord sent = RunOnce(Element("first.bin", bytes), &succeeded);
  ASSERT_TRUE(succeeded);
  EXPECT_EQ(sent.TopSpeed, 0);
  EXPECT_EQ(sent.CompletedSize, static_cast<std::int64_t>(kSize));
  EXPECT_EQ(sent.ElementId.rfind(L"VID_", 0), std::wstring::npos);
  EXPECT_FALSE(sent.ElementId.empty());
  ASSERT_EQ(DataRequests().size(), 1u);

  const TaskElementRecord instant = RunOnce(Element("second.bin", bytes), &succeeded);
  ASSERT_TRUE(succeeded);
  EXPECT_EQ(instant.TopSpeed, 1);
  EXPECT_NE(instant.ElementId, sent.ElementId);
  EXPECT_EQ(DataRequests().size(), 1u);
}

// A transfer the service kept only in part goes on, at the next start, from what the
// service's task holds.
TEST_F(UploadEmulatorTest, InterruptedUploadResumes) {
  const std::string bytes = Pattern(kSize, 2);
  PostHook("upload-cut", "bytes=100000");
  bool succeeded = false;
  TaskElementRecord first = RunOnce(Element("resume.bin", bytes), &succeeded);
  ASSERT_FALSE(first.TaskId.empty());
  ASSERT_FALSE(first.ModifyTime.empty());

  first.CompletedSize = 100000;
  const TaskElementRecord resumed = RunOnce(first, &succeeded);
  EXPECT_TRUE(succeeded);
  const std::vector<support::JournalEntry> data = DataRequests();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[1].Header("Range"), "bytes=100000-299999");
  EXPECT_EQ(data[1].body.size(), kSize - 100000);
  EXPECT_EQ(resumed.CompletedSize, static_cast<std::int64_t>(kSize));
}

// A file changed after the interrupted transfer is not resumed: the service's task is
// deleted and the new content sent whole.
TEST_F(UploadEmulatorTest, ChangedFileIsSentWholeAgain) {
  const std::string bytes = Pattern(kSize, 3);
  PostHook("upload-cut", "bytes=100000");
  bool succeeded = false;
  TaskElementRecord first = RunOnce(Element("changed.bin", bytes), &succeeded);
  ASSERT_FALSE(first.TaskId.empty());

  const std::string path = Local("changed.bin");
  support::WriteFile(path, Pattern(kSize, 4));
  struct timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const TaskElementRecord again = RunOnce(first, &succeeded);
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(AwaitOperation("delUploadTask"));
  EXPECT_NE(again.TaskId, first.TaskId);
  const std::vector<support::JournalEntry> data = DataRequests();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[1].Header("Range"), "bytes=0-299999");
  EXPECT_EQ(data[1].body.size(), kSize);
}

// A file edited while it uploads: the transfer that failed under it is no failure of the
// element; the service's task is dropped and the new content sent whole in the same run.
TEST_F(UploadEmulatorTest, FileEditedWhileItUploadsIsSentAgain) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status("/lumoraApp/transfer/upload/*", 500)));
  const std::string path = Local("edited.bin");
  const std::string edited = Pattern(kSize + 1000, 6);
  bool succeeded = false;
  const TaskElementRecord sent = RunOnce(Element("edited.bin", Pattern(kSize, 5)), &succeeded, [&](CTransportUploadTask& task) {
    ASSERT_NE(task.Request, nullptr);
    EXPECT_TRUE(task.Request->WaitFinished(10000));  // the refused transfer has read the file
    support::WriteFile(path, edited);
  });
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(sent.TotalSize, static_cast<std::int64_t>(edited.size()));
  EXPECT_EQ(sent.CompletedSize, static_cast<std::int64_t>(edited.size()));
  EXPECT_TRUE(AwaitOperation("delUploadTask"));
  const std::vector<support::JournalEntry> data = DataRequests();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[1].body, edited);
}

}  // namespace
