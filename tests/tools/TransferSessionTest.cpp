#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudDisk.h"
#include "CmdManager/TaskEvent.h"
#include "PollUntil.h"
#include "TransferSession.h"
#include "Transport/Records/TaskRecords.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/TempHome.h"

namespace {

constexpr plat::DWORD kWaitMs = 60000;

// A session in this process against the emulator, with the client home it prepared.
class TransferSessionTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }
};

// A running session takes a request, makes its item and works it to done: the file lands
// in the cloud folder with its size.
TEST_F(TransferSessionTest, QueuedUploadRunsToDone) {
  support::TempDir files;
  const std::string body(200000, 'q');
  support::WriteFile(files.File("session.bin"), body);
  TransferSession session;
  ASSERT_EQ(session.Start(TransferSession::Mode::Run), TransferSession::kNotSignedIn);
  ASSERT_EQ(session.SignIn(emulator_->DemoAccount(), emulator_->DemoPassword()), 0) << session.Err();
  ASSERT_EQ(session.Start(TransferSession::Mode::Run), 0) << session.Err();

  auto event = std::make_unique<TaskEvent>();
  event->Upload = 1;
  event->desPath = CloudDisk::Root().id;
  event->desLevel = 1;
  TaskEventEntry entry;
  entry.localPath = plat::FromUtf8(files.File("session.bin"));
  event->fileList.push_back(entry);
  int id = 0;
  ASSERT_EQ(session.Queue(std::move(event), &id, kWaitMs), 0) << session.Err();
  TaskItemRecord item;
  ASSERT_TRUE(PollUntil(
      session.Clock(), [&] { return session.FindItem(id, &item) && item.State == TASK_STATE_DONE; }, kWaitMs));
  EXPECT_EQ(item.CompletedSize, static_cast<std::int64_t>(body.size()));
  EXPECT_TRUE(session.Stop());

  CloudEntry landed;
  bool found = false;
  ASSERT_EQ(CloudDisk(session.Account()).Resolve("session.bin", &landed, &found), 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(landed.size, std::to_wstring(body.size()));
}

}  // namespace
