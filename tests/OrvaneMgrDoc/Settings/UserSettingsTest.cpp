#include <gtest/gtest.h>

#include <string>

#include "Database/CUserDB.h"
#include "ReplyWindow.h"
#include "Settings/AutoRun.h"
#include "Settings/CUserSettings.h"
#include "Settings/DownloadFolder.h"
#include "SettingsFakes.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

constexpr plat::UINT kReplyMessage = 0x0500;

class UserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.OpenDB(home_.File("user.db")));
  }
  template <class Reply>
  void Address(Reply& reply) {
    reply.hWnd = window_.Handle();
    reply.uMsg = kReplyMessage;
  }
  static plat::WPARAM Of(const void* record) { return reinterpret_cast<plat::WPARAM>(record); }
  std::wstring DefaultFolder() const { return plat::FromUtf8(home_.File("downloads")) + L"/Tessaly下载"; }
  std::wstring StoredCache() {
    tagConfigItem item{L"Cache", {}};
    static_cast<CConfigT&>(store_).Select(item);
    return item.value;
  }

  support::TempHome home_;
  CUserDB store_;
  FakeSession session_;
  FakeService service_;
  CUserSettings settings_{session_, service_};
  docsupport::ReplyWindow window_;
};

// Without a "Cache" row the default folder in the user's download folder is answered and
// stored; the next call answers the stored value; a stored change is updated in place.
TEST_F(UserSettingsTest, DownloadPathDefaultThenStored) {
  session_.config = &store_;
  EXPECT_EQ(settings_.GetDownloadPath(), DefaultFolder());
  EXPECT_EQ(StoredCache(), DefaultFolder());
  settings_.SetDownloadPathConfig(L"/home/u/下载");
  EXPECT_EQ(settings_.GetDownloadPath(), L"/home/u/下载");
}

// Without a user store the default folder is answered and nothing is stored; a stored empty
// value is replaced by the default.
TEST_F(UserSettingsTest, DownloadPathWithoutStoreOrValue) {
  EXPECT_EQ(settings_.GetDownloadPath(), DefaultFolder());
  settings_.SetDownloadPathConfig(L"/elsewhere");
  session_.config = &store_;
  EXPECT_EQ(StoredCache(), L"");
  ASSERT_TRUE(static_cast<CConfigT&>(store_).Insert({L"Cache", L""}));
  EXPECT_EQ(settings_.GetDownloadPath(), DefaultFolder());
  EXPECT_EQ(StoredCache(), DefaultFolder());
}

// The settings record carries the session's identifiers (the pass id standing in for a
// missing unified id) and each stored option.
TEST_F(UserSettingsTest, FillsSettingsRecord) {
  session_.passId = L"gate-1";
  settings_.File().SetTransferTips(true);
  settings_.File().SetUserLevel(4);
  settings_.File().SetUsedBrz(L"1  GB");
  tagUserSettingsRecord record;
  settings_.FillUserSettings(record);
  EXPECT_EQ(record.passId, L"gate-1");
  EXPECT_EQ(record.unifiedId, L"gate-1");
  EXPECT_EQ(record.account, session_.account);
  EXPECT_EQ(record.downloadPath, DefaultFolder());
  EXPECT_EQ(record.autoRun, autorun::GetAutoRun() ? 1 : 0);
  EXPECT_EQ(record.showSuspension, 1);
  EXPECT_EQ(record.transferTips, 1);
  EXPECT_EQ(record.backupPhoto, 1);
  EXPECT_EQ(record.userLevel, 4);
  EXPECT_EQ(record.usedBrz, L"1  GB");
  session_.unifiedId = L"uni-9";
  settings_.FillUserSettings(record);
  EXPECT_EQ(record.unifiedId, L"uni-9");
}

// The settings show the space figures the main window shows as soon as they are known, not
// the ones last stored in the settings file.
TEST_F(UserSettingsTest, SpaceFiguresAreTheMainWindows) {
  settings_.File().SetUsedBrz(L"");
  settings_.File().SetTotalBrz(L"");
  tagUserSettingsRecord record;
  settings_.FillUserSettings(record);
  EXPECT_EQ(record.usedBrz, L"");
  EXPECT_EQ(record.totalBrz, L"");
  session_.hasSpace = true;
  session_.space.usedSpace = L"1.5G";
  session_.space.totalSpace = L"20G";
  settings_.FillUserSettings(record);
  EXPECT_EQ(record.usedBrz, L"1.5G");
  EXPECT_EQ(record.totalBrz, L"20G");
}

// The service's login-notify text becomes 0, 1, or -1 for anything else; the answer is
// posted to the reply's window with the record's address.
TEST_F(UserSettingsTest, ServiceSettingAnswer) {
  const std::pair<const wchar_t*, int> cases[] = {{L"0", 0}, {L"1", 1}, {L"2", -1}, {L"", -1}};
  for (const auto& [text, value] : cases) {
    tagSvcSettingReply reply;
    Address(reply);
    settings_.RequestServiceSettings(&reply);
    ASSERT_EQ(service_.accounts.back(), session_.account);
    service_.AnswerSvc(0, text);
    EXPECT_EQ(reply.loginNotify, value) << plat::ToUtf8(text);
    const auto& posts = window_.Settle();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().message, kReplyMessage);
    EXPECT_EQ(posts.back().w, Of(&reply));
  }
}

// With the file-manager window's space status, the answer copies it and keeps the used and
// total texts in the settings file; a failure code is passed on as it is.
TEST_F(UserSettingsTest, ServiceSettingCopiesSpace) {
  session_.hasSpace = true;
  session_.space = {L"20  GB", L"3  GB", L"third", 17};
  tagSvcSettingReply reply;
  Address(reply);
  settings_.RequestServiceSettings(&reply);
  service_.AnswerSvc(9000, L"1");
  EXPECT_EQ(reply.nResult, 9000);
  EXPECT_EQ(reply.totalSpace, L"20  GB");
  EXPECT_EQ(reply.usedSpace, L"3  GB");
  EXPECT_EQ(reply.spaceText, L"third");
  EXPECT_EQ(reply.spaceValue, 17);
  EXPECT_EQ(settings_.File().GetUsedBrz(), L"3  GB");
  EXPECT_EQ(settings_.File().GetTotalBrz(), L"20  GB");
}

// A request that could not be sent is answered at once with its code (no answer comes).
TEST_F(UserSettingsTest, UnsentRequestsAnsweredAtOnce) {
  service_.status = -10;
  tagSvcSettingReply setting;
  Address(setting);
  settings_.RequestServiceSettings(&setting);
  tagRankReply rank;
  rank.values[1] = 5;
  Address(rank);
  settings_.RequestUserRankInfo(&rank);
  const auto& posts = window_.Settle();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].w, Of(&setting));
  EXPECT_EQ(setting.nResult, -10);
  EXPECT_EQ(posts[1].w, Of(&rank));
  EXPECT_EQ(rank.nResult, -10);
  for (const int value : rank.values) EXPECT_EQ(value, -1);
}

// The level answer fills the second value, posts, and keeps the level (not that of a failed
// answer); each of the two level requests answers into its own slot, and a newer request of
// a kind takes the answer.
TEST_F(UserSettingsTest, LevelAnswersGoToTheirSlots) {
  tagRankReply first;
  tagRankReply second;
  tagRankReply newer;
  Address(first);
  Address(second);
  Address(newer);
  settings_.RequestUserRankInfo(&first);
  settings_.RequestUserRankInfo2(&second);
  const auto secondAnswer = service_.rankAnswer;
  void* const secondData = service_.rankUserData;
  settings_.RequestUserRankInfo(&newer);
  service_.AnswerRank(0, 8);
  UserRankInfo info;
  info.level = 3;
  secondAnswer(0, info, secondData);
  const auto& posts = window_.Settle();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].w, Of(&newer));
  EXPECT_EQ(newer.values[1], 8);
  EXPECT_EQ(posts[1].w, Of(&second));
  EXPECT_EQ(second.values[1], 3);
  EXPECT_EQ(first.values[1], 0);
  EXPECT_EQ(settings_.File().GetUserLevel(), 3);

  settings_.RequestUserRankInfo(&first);
  service_.AnswerRank(9000, 0);
  EXPECT_EQ(first.nResult, 9000);
  EXPECT_EQ(settings_.File().GetUserLevel(), 3);
}

// Only flagged changes apply; the transfer-tips change alone writes its key and posts
// nothing; the service setting goes out inverted and its answer is posted, also when a
// change without it came meanwhile.
TEST_F(UserSettingsTest, ApplyChangedSettings) {
  session_.config = &store_;
  tagSvcSettingReply reply;
  Address(reply);
  tagChangedSettings change;
  change.transferTipsChanged = 1;
  change.transferTips = 1;
  change.backupPhoto = 0;
  change.downloadPath = L"/ignored";
  settings_.ApplyUserSetting(&change, &reply);
  EXPECT_TRUE(settings_.File().GetTransferTips());
  EXPECT_TRUE(settings_.File().GetBackupPhoto());
  EXPECT_EQ(StoredCache(), L"");
  EXPECT_TRUE(service_.setValues.empty());
  EXPECT_TRUE(window_.Settle().empty());

  tagChangedSettings more;
  more.downloadPathChanged = 1;
  more.downloadPath = L"/home/u/dl";
  more.backupPhotoChanged = 1;
  more.suspensionChanged = 1;
  more.svcSettingChanged = 1;
  more.svcSetting = 1;
  settings_.ApplyUserSetting(&more, &reply);
  EXPECT_EQ(StoredCache(), L"/home/u/dl");
  EXPECT_FALSE(settings_.File().GetBackupPhoto());
  EXPECT_FALSE(settings_.File().GetShowSuspension());
  ASSERT_EQ(service_.setValues.size(), 1u);
  EXPECT_EQ(service_.setValues[0], L"0");
  // The floating window's switch alone, while the answer is due, leaves the answer its record.
  tagChangedSettings floating;
  floating.suspensionChanged = 1;
  floating.showSuspension = 1;
  settings_.ApplyUserSetting(&floating, nullptr);
  EXPECT_TRUE(settings_.File().GetShowSuspension());
  service_.AnswerSet(0);
  more.svcSetting = 0;
  settings_.ApplyUserSetting(&more, &reply);
  EXPECT_EQ(service_.setValues.back(), L"1");
  service_.AnswerSet(4005);
  const auto& posts = window_.Settle();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].w, Of(&reply));
  EXPECT_EQ(reply.nResult, 4005);
}

}  // namespace
