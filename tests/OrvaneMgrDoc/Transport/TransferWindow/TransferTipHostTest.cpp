/*
 * Checks how the tip host answers questions about its surroundings: the tips setting, the lock
 * state, the program folder and the work area. Two small fakes stand in for the application and
 * the settings session, and the tests change their public fields between calls to see the host's
 * answers follow. The settings test works in a temporary home and writes a real ini file under the
 * fake account's folder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PlugInContract/IApplication.h"
#include "Settings/ISettingsSession.h"
#include "Transport/TransferWindow/CTransferTipHost.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class FakeApplication final : public IApplication {
 public:
  int lockAnswer = 0;
  int asked = 0;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM) override {
    // Codes other than 1254 get 0 and are not counted, so asked measures lock queries alone.
    if (code != 1254) return 0;
    ++asked;
    return lockAnswer;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

class FakeSession final : public ISettingsSession {
 public:
  std::wstring account = L"13800000001";
  std::wstring Account() override { return account; }
  std::wstring PassId() override { return {}; }
  std::wstring UnifiedId() override { return {}; }
  IConfigT* UserConfig() override { return nullptr; }
  bool GetSpaceStatus(SpaceStatus&) override { return false; }
};

}  // namespace

// Tips are on only when the account's "TransferTips" is exactly "1"; without an account
// they are off.
TEST(TransferTipHostTest, TipsOnlyForExactlyOne) {
  support::TempHome home;
  FakeSession session;
  CTransferTipHost host(nullptr, nullptr, session, nullptr);
  const std::wstring ini = plat::FromUtf8(home.File("data/13800000001/OrvaneSet.ini"));
  struct Case {
    std::optional<std::wstring> value;
    bool on;
  };
  // The missing value has to come first: the ini file lives through the whole loop, so once "0" is
  // written the key stays present.
  const Case cases[] = {{std::nullopt, false}, {L"0", false}, {L"true", false}, {L"11", false}, {L"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? plat::ToUtf8(*c.value) : "missing");
    if (c.value) {
      ASSERT_TRUE(plat::IniSetString(ini, L"ORVANETRAY", L"TransferTips", *c.value));
    }
    EXPECT_EQ(host.TransferTipsOn(), c.on);
  }
  // The file still holds "1" from the last case, so the false below can only come from the empty
  // account.
  session.account.clear();
  EXPECT_FALSE(host.TransferTipsOn());
}

// The lock state is the host's answer to 1254; without a host the interface is unlocked.
// The program folder is the executable's, and the offscreen screen has a work area.
TEST(TransferTipHostTest, LockProgramFolderAndWorkArea) {
  FakeSession session;
  FakeApplication app;
  CTransferTipHost host(&app, nullptr, session, nullptr);
  EXPECT_FALSE(host.IsUiLocked());
  app.lockAnswer = 1;
  EXPECT_TRUE(host.IsUiLocked());
  // Two calls made two queries, so the host asks afresh instead of keeping the first answer.
  EXPECT_EQ(app.asked, 2);
  EXPECT_FALSE(CTransferTipHost(nullptr, nullptr, session, nullptr).IsUiLocked());

  std::wstring program;
  ASSERT_TRUE(Untils::GetModuleDir(program));
  EXPECT_EQ(host.ProgramDir(), program);
  plat::ui::RECT area{};
  ASSERT_TRUE(host.WorkArea(area));
  EXPECT_GT(area.right - area.left, 0);
  EXPECT_GT(area.bottom - area.top, 0);
  host.ClearRememberedPassword();
}
