// Failures as the user meets them, through the whole engine against the emulator: each says
// its cause in the element's failure text, and one that came for want of the service is
// taken up again once the service answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "plat/Text.h"

namespace {

using support::EmulatorFault;

constexpr char kServiceCalls[] = "/lumoraApp/devapp/IUploadAndDownload";

class EngineFailureTest : public EngineFlowTest {
 protected:
  // The failure text of the item's only element once the item failed; "" when it did not.
  std::wstring FailureOf(int item) {
    if (AwaitRowState(item, {TASK_STATE_FAILED_RETRY, TASK_STATE_DONE}) != TASK_STATE_FAILED_RETRY) return {};
    for (const auto& [index, row] : ElementRows(item)) {
      if (row.IS_DIRECTORY == 0) return row.FAIL_DESCRIPTION;
    }
    return {};
  }
  static std::size_t Announcements() {
    std::size_t count = 0;
    for (const support::JournalEntry& entry : RequestsUnder(kServiceCalls)) {
      count += entry.body.find("pcUploadFileRequest") != std::string::npos ? 1 : 0;
    }
    return count;
  }
};

// A file larger than the space left: the service refuses its announcement and the user is
// told the cloud is full; no byte goes.
TEST_F(EngineFailureTest, FullCloudSaysSo) {
  const std::string quota = Emu().Hook("disk-quota", "account=" + plat::ToUtf8(Account()) + "&bytes=100000");
  ASSERT_NE(quota, "-");
  Write("big.bin", Pattern(200000, 41));
  const int item = QueueUpload(Local("big.bin"), false);
  EXPECT_EQ(FailureOf(item), L"云盘空间不足");
  EXPECT_TRUE(RequestsUnder(kUploadData).empty());
}

// The service answers an upload's announcement with 256 MiB: the request ends at the
// answer limit, the user is told the service sent too much, and no byte goes.
TEST_F(EngineFailureTest, OversizedAnnouncementSaysSo) {
  ASSERT_TRUE(Emu().AddFault(
      EmulatorFault::Oversize(kServiceCalls, std::int64_t{256} << 20).Root("pcUploadFileRequest").Always()));
  Write("huge answer.bin", Pattern(5000, 45));
  const int item = QueueUpload(Local("huge answer.bin"), false);
  EXPECT_EQ(FailureOf(item), L"服务器返回数据过大");
  EXPECT_TRUE(RequestsUnder(kUploadData).empty());
  EXPECT_TRUE(Emu().Reset());
}

// Names the cloud refuses fail before any request, naming the character; a name with a
// blank at its end arrives whole.
TEST_F(EngineFailureTest, NamesAreCheckedAndKeptWhole) {
  Write("截图 10:00:00.png", "png");
  const int refused = QueueUpload(Local("截图 10:00:00.png"), false);
  EXPECT_EQ(FailureOf(refused), L"名称不能含“:”");
  EXPECT_EQ(Announcements(), 0u);

  const std::string bytes = Pattern(70000, 42);
  Write("报告 草稿 ", bytes);
  const int blank = QueueUpload(Local("报告 草稿 "), false);
  EXPECT_EQ(blank, AwaitDone(blank).TaskItemId);
  EXPECT_EQ(plat::ToUpper(FindCloud(Root(), L"报告 草稿 ").digest), Md5Of(bytes));
}

// An upload whose announcement and a download whose data the service leaves unanswered
// past the time-out say the service could not be reached; the engine asks the service
// until it answers, takes them up again by itself, and they end done.
TEST_F(EngineFailureTest, UnansweredTransfersSaySoAndGoOnWhenTheServiceAnswers) {
  const std::string up = Pattern(300000, 43);
  const std::string down = Pattern(300000, 44);
  Write("up.bin", up);
  PutFile(Root(), "down.bin", down);
  const CloudEntry cloud = FindCloud(Root(), L"down.bin");
  const std::string downPath = std::string(kDownloadData) + plat::ToUtf8(cloud.id);
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(kServiceCalls, 20000).Root("pcUploadFileRequest")));
  ASSERT_TRUE(Emu().AddFault(EmulatorFault::Delay(downPath, 20000)));

  const int upload = QueueUpload(Local("up.bin"), false);
  const int download = QueueDownload(cloud, Local("down"));
  // The transfer window counts the transfers while they run and once they ended: the end of
  // the count tells the engine it ran out of work.
  ASSERT_TRUE(Await([&] { return Manager().RefreshTaskCount() > 0; }));
  EXPECT_EQ(FailureOf(upload), L"网络异常");
  EXPECT_EQ(FailureOf(download), L"网络异常");
  EXPECT_TRUE(Await([&] { return Manager().RefreshTaskCount() == 0; }));

  EXPECT_EQ(upload, AwaitDone(upload).TaskItemId);
  EXPECT_EQ(download, AwaitDone(download).TaskItemId);
  EXPECT_EQ(plat::ToUpper(FindCloud(Root(), L"up.bin").digest), Md5Of(up));
  EXPECT_EQ(down, support::ReadFile(Local("down/down.bin")));
}

// The account signed in elsewhere: the service no longer takes the session's token, and
// an upload and a download say the sign-in is no longer valid, the download leaving no
// empty temporary file. Once the session is renewed, the retry of such failures takes
// them up and they end done.
TEST_F(EngineFailureTest, RefusedSignInSaysSoAndGoesOnOnceRenewed) {
  const std::string up = Pattern(200000, 46);
  const std::string down = Pattern(200000, 47);
  Write("登录 失效%_上传.bin", up);
  PutFile(Root(), "登录 失效%_下载.bin", down);
  const CloudEntry cloud = FindCloud(Root(), L"登录 失效%_下载.bin");
  ASSERT_EQ(Emu().Hook("aas-retire-token", "account=" + std::string(kAccount)), "");

  const int upload = QueueUpload(Local("登录 失效%_上传.bin"), false);
  const int download = QueueDownload(cloud, Local("down"));
  EXPECT_EQ(FailureOf(upload), L"登录已失效");
  EXPECT_EQ(FailureOf(download), L"登录已失效");
  EXPECT_FALSE(std::filesystem::exists(Local("down/." + plat::ToUtf8(cloud.id) + ".~$vrx_tmp")));
  EXPECT_TRUE(RequestsUnder(kUploadData).empty());

  ASSERT_TRUE(Emu().SetToken(kAccount, kToken));  // renewed: the session's token is the account's again
  EXPECT_EQ(Manager().RetryUnansweredItems(), 2);
  EXPECT_EQ(upload, AwaitDone(upload).TaskItemId);
  EXPECT_EQ(download, AwaitDone(download).TaskItemId);
  EXPECT_EQ(plat::ToUpper(FindCloud(Root(), L"登录 失效%_上传.bin").digest), Md5Of(up));
  EXPECT_EQ(down, support::ReadFile(Local("down/登录 失效%_下载.bin")));
}

}  // namespace
