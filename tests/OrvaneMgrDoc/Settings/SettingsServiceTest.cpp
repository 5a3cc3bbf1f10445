#include <gtest/gtest.h>

#include <string>

#include "ReplyWindow.h"
#include "Settings/CUserSettings.h"
#include "Settings/SdkSettingsService.h"
#include "SettingsFakes.h"
#include "SdkSignIn.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"

namespace {

constexpr plat::UINT kReply = 0x0502;
constexpr char kToken[] = "tok-settings";

// The settings' requests through the service API against the emulator, signed in as its
// demo account.
class SettingsServiceTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    docsupport::SignInThroughSdk(*emulator_, kToken);
  }
  void SetUp() override { session_.account = plat::FromUtf8(emulator_->DemoAccount()); }
  template <class Reply>
  void Address(Reply& reply) {
    reply.hWnd = window_.Handle();
    reply.uMsg = kReply;
  }

  FakeSession session_;
  SdkSettingsService service_;
  CUserSettings settings_{session_, service_};
  docsupport::ReplyWindow window_;
};

// Changing the service setting sends the inverted value; reading it back answers the
// dialog's value into the reply.
TEST_F(SettingsServiceTest, ServiceSettingRoundTrip) {
  for (const unsigned char on : {1, 0}) {
    tagSvcSettingReply changed;
    Address(changed);
    tagChangedSettings change;
    change.svcSettingChanged = 1;
    change.svcSetting = on;
    const std::size_t before = window_.WaitFor(0).size();
    settings_.ApplyUserSetting(&change, &changed);
    ASSERT_EQ(window_.WaitFor(before + 1).size(), before + 1);
    EXPECT_EQ(changed.nResult, 0);

    tagSvcSettingReply read;
    Address(read);
    settings_.RequestServiceSettings(&read);
    const auto& posts = window_.WaitFor(before + 2);
    ASSERT_EQ(posts.size(), before + 2);
    EXPECT_EQ(posts.back().w, reinterpret_cast<plat::WPARAM>(&read));
    EXPECT_EQ(read.nResult, 0);
    EXPECT_EQ(read.loginNotify, on ? 0 : 1);
  }
}

// The level comes back into the second value of the reply and is kept in the settings file.
TEST_F(SettingsServiceTest, UserLevel) {
  tagRankReply reply;
  Address(reply);
  settings_.RequestUserRankInfo2(&reply);
  ASSERT_EQ(window_.WaitFor(1).size(), 1u);
  EXPECT_EQ(reply.nResult, 0);
  EXPECT_GE(reply.values[1], 1);
  EXPECT_EQ(settings_.File().GetUserLevel(), reply.values[1]);
}

}  // namespace
