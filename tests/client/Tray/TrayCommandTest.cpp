// The menu's commands reach the host and the file-manager module with the right values.
#include <gtest/gtest.h>

#include <functional>

#include "Menu/MenuCreator.h"
#include "TrayFixture.h"
#include "Tray/TrayCodes.h"
#include "Tray/TrayCommands.h"
#include "plat/msg/Messaging.h"

using traytest::FakeHost;
using traytest::FakeModule;
using traytest::TrayTest;

namespace {

struct Notified {
  int code;
  plat::WPARAM w;
  plat::LPARAM l;
  bool operator==(const Notified&) const = default;
};

struct CommandCase {
  int id;
  int menuKind;  // the kind of the last menu request
  std::function<void(FakeHost&)> setUp;
  std::vector<std::string> commands;
  std::vector<Notified> module;
  std::vector<std::wstring> usage;
};

std::vector<Notified> Codes(const FakeModule& module) {
  std::vector<Notified> out;
  for (const auto& call : module.notified) out.push_back({call.code, call.w, call.l});
  return out;
}

void Nothing(FakeHost&) {}

}  // namespace

// Each command id, as the menu posts it to the tray window, does its one thing.
TEST_F(TrayTest, EachCommandReachesItsTarget) {
  const CommandCase cases[] = {
      {100, 1, Nothing, {}, {{1154, 0, 0}}, {}},
      {101, 4, Nothing, {}, {{1152, 1, 4}}, {}},
      {102, 1, [](FakeHost& h) { h.autoShutdown = true; }, {}, {{1109, 1, 0}}, {L"30300214"}},
      {102, 1, [](FakeHost& h) { h.autoShutdown = false; }, {}, {{1109, 0, 0}}, {L"30300214"}},
      {103, 1, Nothing, {}, {{2816, 1, 0}}, {L"30300154"}},
      {105, 1, Nothing, {"Settings"}, {}, {}},
      {107, 1, Nothing, {"CheckForUpgrade"}, {}, {L"30300127"}},
      {108, 1, Nothing, {"Restart"}, {}, {L"30300124"}},
      {109, 1, Nothing, {"ExitClient"}, {}, {}},
      {110, 1, Nothing, {"LockAgain"}, {}, {}},
      {111, 1, [](FakeHost& h) { h.floatShown = true; }, {"HideFloat"}, {}, {}},
      {111, 1, [](FakeHost& h) { h.floatShown = false; }, {"ShowFloat"}, {}, {}},
      {112, 1, Nothing, {"ShowCurrentWindow"}, {}, {}},
      {112, 4, [](FakeHost& h) { h.moduleLoaded = false; }, {"ShowCurrentWindow"}, {}, {}},
      {302, 1, Nothing, {"ReLoginAuto"}, {}, {}},
      {303, 1, Nothing, {"About"}, {}, {}},
      {502, 1, Nothing, {"About"}, {}, {}},
      {501, 1, Nothing, {}, {{2816, 4, 0}}, {}},
      {503, 1, Nothing, {"Feedback"}, {}, {}},
      {106, 1, Nothing, {}, {}, {}},
      {301, 1, Nothing, {}, {}, {}},
      {401, 1, Nothing, {}, {}, {}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.id);
    host = FakeHost{};
    host.skin = skin.get();
    tray->ShowMenu(200, 200, c.menuKind);
    CTray::HideMenu();
    host.module.notified.clear();
    c.setUp(host);
    plat::PostMessage(CTray::Window(), tray::kMenuCommand, static_cast<plat::WPARAM>(c.id), 0);
    Settle();
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(Codes(host.module), c.module);
    EXPECT_EQ(host.usage, c.usage);
  }
}

// From the floating window's menu, "打开Tessaly管家" records its data point for the account
// before it shows the window; the upgrade command marks the badge as seen.
TEST_F(TrayTest, DataPointAndBadge) {
  tray->ShowMenu(200, 200, 4);
  host.module.notified.clear();
  tray->OnMenuNotify(112);
  ASSERT_EQ(host.module.notified.size(), 1u);
  EXPECT_EQ(host.module.notified[0].code, 1232);
  EXPECT_EQ(host.module.notified[0].dataPoint, L"13800000000|Mgr.SuspengsionDlg.OpenMgr|type:1");
  EXPECT_EQ(host.commands, std::vector<std::string>{"ShowCurrentWindow"});

  tray->SetUpgradeBadge(1);
  tray->OnMenuNotify(107);
  EXPECT_EQ(tray->UpgradeBadge(), 2);
}

// While the application exits no command does anything.
TEST_F(TrayTest, NoCommandWhileExiting) {
  host.exiting = true;
  for (int id : {100, 105, 107, 108, 109, 112, 503}) tray->OnMenuNotify(id);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(host.module.notified.empty());
  EXPECT_TRUE(host.usage.empty());
}

// A usage event is a user-behaviour record of the account from this client.
TEST(TrayUsageRecordTest, Fields) {
  const tagUserBehaviorLog record = TrayUsageRecord(L"30300124", L"13800000000");
  EXPECT_EQ(record.key, L"30300124");
  EXPECT_EQ(record.owner, L"13800000000");
  EXPECT_EQ(record.reqChunnel, L"10000032");
  EXPECT_EQ(record.result, L"");
  EXPECT_EQ(record.devType, L"PC");
  EXPECT_EQ(record.xSource, L"OrvaneMgr");
}
