/*
 * Runs the contact list against a live emulator through the SDK-backed service. The suite signs in
 * once; the test then plants a generated contact listing in the emulator, starts a load with
 * Refresh, polls until it ends, and checks counts, searches and group filing on the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Contacts/CAddress.h"
#include "ContactService/CSdkContactService.h"
#include "QuorelSdk/SdkLogin.h"
#include "SdkSignIn.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"

namespace {

constexpr char kToken[] = "tok-contacts";
constexpr int kContacts = 2000;

// The demo account signed in with the encrypted log-in, whose "AAS" token the contact list
// logs in to the account centre with.
class CAddressEmulatorTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    docsupport::SignInThroughSdk(*emulator_, kToken);
    ThirdPartyAasLoginPara para;
    para.strAccount = plat::FromUtf8(emulator_->DemoAccount());
    para.strPassword = plat::FromUtf8(emulator_->DemoPassword());
    para.strPintype = L"0";
    ThirdPartyAasLoginRsp rsp;
    ASSERT_EQ(thirdlogin(para, rsp, nullptr, nullptr), 0);
    std::wstring token;
    getTokenByDomain(L"AAS", token);
    ASSERT_FALSE(token.empty());
  }

  static std::string Contacts() {
    std::string items;
    for (int i = 0; i < kContacts; ++i) {
      // Adding 10000 and dropping the leading 1 pads the index to four digits, so every number has
      // 11: i = 7 gives 13900000007, i = 1999 gives 13900001999. This holds up to i = 9999.
      const std::string number = "1390000" + std::to_string(10000 + i).substr(1);
      const std::string name = i == 0 ? "张三" : "Friend " + std::to_string(i);
      if (!items.empty()) items += ",";
      items += R"({"contactId": )" + std::to_string(5000 + i) + R"(, "name": ")" + name + R"(", "groups": [)" +
               (i % 2 == 0 ? "1" : "2") + R"(], "mobile": [")" + number + R"("]})";
    }
    return R"({"groups": [{"groupId": "1", "groupName": "朋友"}, {"groupId": "2", "groupName": "同事"}], "items": [)" +
           items + "]}";
  }

  // Waits (bounded, generously) for the load to end.
  static bool Loaded(const CAddress& address) {
    // At most 3000 waits of 20 ms, about a minute; a load that never ends then fails the caller's
    // assertion instead of hanging the run.
    for (int i = 0; i < 3000 && !address.Loaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return address.Loaded();
  }
};

}  // namespace

// 2,000 contacts of the emulator load through the five calls and are found by number, name
// and spelled initials.
TEST_F(CAddressEmulatorTest, LoadsTwoThousandContacts) {
  // The listing has to be in place before Refresh starts the load.
  ASSERT_EQ(emulator_->Hook("contacts", "account=" + emulator_->DemoAccount(), Contacts()), "ok");
  const std::wstring account = plat::FromUtf8(emulator_->DemoAccount());
  CAddress address(std::make_shared<CSdkContactService>([account] { return account; }));
  address.Refresh();
  ASSERT_TRUE(Loaded(address));
  ASSERT_FALSE(address.Failed());
  EXPECT_EQ(address.ContactCount(), kContacts);
  EXPECT_TRUE(address.ShowGroups());
  std::vector<tagContactItem> found;
  address.SearchContacts(L"zs", found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front().name, L"张三");
  address.SearchContacts(L"13900001999", found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().name, L"Friend 1999");
  // The lower-case search matches Friend 12, 120 to 129 and 1200 to 1299, 111 names in all, so the
  // 10 found show the result limit.
  address.SearchContacts(L"friend 12", found);
  EXPECT_EQ(found.size(), 10u);
  tagContactGroup group;
  ASSERT_TRUE(address.FindGroup(2, group));
  EXPECT_EQ(group.groupName, L"同事");
  // Odd indexes go to group 2: 1, 3, up to 1999, which is 1000 contacts with one number each.
  EXPECT_EQ(group.contacts.size(), static_cast<std::size_t>(kContacts / 2));
}
