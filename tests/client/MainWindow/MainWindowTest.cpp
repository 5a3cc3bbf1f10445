#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "Log/Log.h"

#include "MainFixture.h"
#include "MainWindow/MainMessages.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace mainwnd {
namespace {

plat::WPARAM HighWord(int count) { return static_cast<plat::WPARAM>(count) << 16; }

// The log file's text: every byte is stored nibble-swapped.
std::string UnswappedLog(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(static_cast<unsigned char>((byte << 4) | (byte >> 4)));
  }
  return text;
}

// The window refuses to be made without its form.
TEST_F(MainWindowTest, CreationFailsWithoutSkin) {
  host_.skin = nullptr;
  EXPECT_FALSE(dlg_->Create());
  EXPECT_TRUE(host_.log.empty());
}

// The lock manager goes with the window.
TEST_F(MainWindowTest, DestroyDropsLockManager) {
  Create();
  EXPECT_EQ(host_.lockManagerDestroyed, 0);
  dlg_->DestroyWindow();
  EXPECT_EQ(host_.lockManagerDestroyed, 1);
}

// Set-up registers with the file-manager module, loads the modules in order, binds the lock
// hot key, shows the file page and starts the first push timer.
TEST_F(MainWindowTest, SetUpOrder) {
  Create();
  EXPECT_EQ(host_.log, (std::vector<std::wstring>{L"CreateShareDlg", L"CreateRssDlg", L"CreateBackupDlg", L"BindLockHotKey",
                                                   L"LoadFileIcons", L"CreateDocumentDlg"}));
  EXPECT_EQ(host_.lockHotKeyWindow, Hwnd());
  EXPECT_EQ(plat::ui::GetWindowText(Hwnd()), L"Tessaly管家");
  EXPECT_TRUE(Face().Selected(L"MyFileRadio"));
  EXPECT_FALSE(Face().Visible(L"FunctionForm"));
  EXPECT_TRUE(timers_.Running(maintimer::kFirstPush));
  EXPECT_EQ(timers_.Period(maintimer::kFirstPush), 60000u);
  // The file-manager module is loaded last, so it hears nothing during set-up.
  EXPECT_TRUE(host_.doc.calls.empty());
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  EXPECT_TRUE(plat::ui::IsWindowVisible(host_.View(kSlotDoc)));
  EXPECT_FALSE(plat::ui::IsWindowVisible(host_.View(kSlotShare)));
}

// With the file-manager module loaded before the window, the window asks for its settings,
// account, space and level, each answer addressed to itself.
TEST_F(MainWindowTest, RegistersWithLoadedModule) {
  host_.docLoaded = true;
  host_.doc.settingsLevel = 7;
  host_.doc.settingsFloating = true;
  Create();
  EXPECT_TRUE(host_.floatingFlag);
  ASSERT_GE(host_.doc.calls.size(), 4u);
  const std::vector<int> expected{1090, 1121, 1122, 1138};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ModuleCall& call = host_.doc.calls[i];
    EXPECT_EQ(call.code, expected[i]);
    EXPECT_EQ(call.sync, i == 0);
    if (expected[i] == 1090) continue;  // a query: the record is filled during the call
    if (expected[i] == 1121) {
      const auto* reply = reinterpret_cast<const LoginReply*>(call.l);
      EXPECT_EQ(reply->hWnd, Hwnd());
      EXPECT_EQ(static_cast<int>(reply->uMsg), expected[i]);
      continue;
    }
    const auto* reply = reinterpret_cast<const ReplyRecord*>(call.l);
    EXPECT_EQ(reply->window, Hwnd());
    EXPECT_EQ(static_cast<int>(reply->message), expected[i]);
  }
  EXPECT_EQ(host_.doc.levelAccount, L"13800000000");
  EXPECT_EQ(Face().Text(L"UserLevelBtn"), L"LV7");
}

// The level from the settings: negative hides the button, 1000 shows 999, and the text area
// grows with the digits.
TEST_F(MainWindowTest, LevelFromSettings) {
  struct Case {
    int level;
    bool visible;
    const wchar_t* text;
    int width;
  } const cases[] = {{-1, false, L"", 0}, {9, true, L"LV9", 28}, {10, true, L"LV10", 36},
                     {100, true, L"LV100", 42}, {1000, true, L"LV999", 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Renew();
    host_.docLoaded = true;
    host_.doc.settingsLevel = c.level;
    Create();
    EXPECT_EQ(Face().Visible(L"UserLevelBtn"), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(Face().Text(L"UserLevelBtn"), c.text);
    EXPECT_EQ(Face().Rect(L"UserLevelBtn").Width(), c.width);
  }
}

// Level answers: 1138 with code 0 shows a changed level and puts the tray in the logged-in
// state; a failed answer and negative levels change nothing; 2817 updates as well.
TEST_F(MainWindowTest, LevelAnswers) {
  Create();
  host_.trayState = 4;
  LevelRecord failed;
  failed.code = 9;
  failed.values[1] = 5;
  Send(mainmsg::kLevel, reinterpret_cast<plat::WPARAM>(&failed));
  EXPECT_FALSE(Face().Visible(L"UserLevelBtn"));
  EXPECT_TRUE(host_.trayStates.empty());

  LevelRecord good;
  good.values[1] = 12;
  Send(mainmsg::kLevel, reinterpret_cast<plat::WPARAM>(&good));
  EXPECT_EQ(Face().Text(L"UserLevelBtn"), L"LV12");
  EXPECT_EQ(host_.trayStates, std::vector<int>{5});
  Send(mainmsg::kLevel, reinterpret_cast<plat::WPARAM>(&good));
  EXPECT_EQ(host_.trayStates, std::vector<int>{5});

  Send(mainmsg::kLevelChanged, 0, -3);
  EXPECT_EQ(dlg_->ShownLevel(), 12);
  Send(mainmsg::kLevelChanged, 0, 1000);
  EXPECT_EQ(dlg_->ShownLevel(), 1000);
  EXPECT_EQ(Face().Text(L"UserLevelBtn"), L"LV999");
}

// Both counters at 0, 9, 10, 99 and 100: which static shows and what it says.
TEST_F(MainWindowTest, Counters) {
  WriteUserSetting(L"OrvaneeMgrFuntion", L"Orvanemgr_Rss", L"0");
  Create();
  struct Counter {
    int message;
    const wchar_t* single;
    const wchar_t* twoDigit;
  } const counters[] = {{mainmsg::kReceivedCount, L"NewReceiveCount", L"NewReceiveDoubleCount"},
                        {mainmsg::kRssCount, L"NewRssCount2", L"NewRssDoubleCount2"}};
  struct Case {
    int count;
    bool single;
    bool twoDigit;
    const wchar_t* text;
  } const cases[] = {{9, true, false, L"9"},    {0, false, false, L""}, {10, false, true, L"10"},
                     {99, false, true, L"99"}, {100, false, true, L"99+"}};
  for (const Counter& counter : counters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << counter.message << " count " << c.count);
      Send(counter.message, HighWord(c.count));
      EXPECT_EQ(Face().Visible(counter.single), c.single);
      EXPECT_EQ(Face().Visible(counter.twoDigit), c.twoDigit);
      if (c.single) {
        EXPECT_EQ(Face().Text(counter.single), c.text);
      }
      if (c.twoDigit) {
        EXPECT_EQ(Face().Text(counter.twoDigit), c.text);
      }
    }
  }
}

// While the subscription badge is on the count is kept but not shown; opening the page
// clears the badge for good and shows the kept count.
TEST_F(MainWindowTest, RssCounterWaitsForBadge) {
  Create();
  ASSERT_TRUE(Face().Visible(L"RssNewLogoObj"));
  Send(mainmsg::kRssCount, HighWord(4));
  EXPECT_FALSE(Face().Visible(L"NewRssCount2"));
  Click(L"RssRadio");
  EXPECT_FALSE(Face().Visible(L"RssNewLogoObj"));
  EXPECT_TRUE(Face().Visible(L"NewRssCount2"));
  EXPECT_EQ(Face().Text(L"NewRssCount2"), L"4");
  EXPECT_FALSE(CUserSettings::ForAccount(host_.account).BadgeOn(kBadgeRss));
}

// Account and space answers fill their statics.
TEST_F(MainWindowTest, AccountAndSpace) {
  Create();
  AccountRecord account;
  account.strTicket = L"小明";
  account.strAccount = L"138****0000";
  Send(mainmsg::kAccount, reinterpret_cast<plat::WPARAM>(&account));
  EXPECT_EQ(Face().Text(L"AccountStatic"), L"138****0000");
  account.flag = 1;
  Send(mainmsg::kAccount, reinterpret_cast<plat::WPARAM>(&account));
  EXPECT_EQ(Face().Text(L"AccountStatic"), L"小明");
  account.flag = 0;
  account.strAccount.clear();  // no pass identifier: the account itself, never an empty name
  Send(mainmsg::kAccount, reinterpret_cast<plat::WPARAM>(&account));
  EXPECT_EQ(Face().Text(L"AccountStatic"), L"小明");
  SpaceRecord space;
  space.usedText = L"1.5G";
  space.totalText = L"20G";
  Send(mainmsg::kSpace, reinterpret_cast<plat::WPARAM>(&space));
  EXPECT_EQ(Face().Text(L"CapacityStatic"), L"1.5G/20G");
}

// Re-log-in results set the tray state and the network flag; a failure restarts for a new
// log-in with its code, except a token no longer valid, whose session is renewed by a
// log-in in this process.
TEST_F(MainWindowTest, ReloginResults) {
  Create();
  struct Case {
    int code;
    int tray;
    bool networkLost;
    const wchar_t* restart;
    bool reLogin;
  } const cases[] = {{-10003, 7, true, nullptr, false}, {-10002, 4, false, nullptr, false},
                     {-10003, 7, true, nullptr, false}, {0, 5, false, nullptr, false},
                     {9434, 3, false, L" /RELOGIN=9434", false}, {-1, 3, false, L" /RELOGIN=-1", false},
                     {-10004, 3, false, L" /RELOGIN=-10004", false}, {-10005, 3, false, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host_.restarts.clear();
    host_.reLogins.clear();
    ReloginRecord record;
    record.nResult = c.code;
    Send(mainmsg::kRelogin, reinterpret_cast<plat::WPARAM>(&record));
    EXPECT_EQ(host_.trayState, c.tray);
    EXPECT_EQ(host_.networkLost, c.networkLost);
    EXPECT_EQ(host_.restarts, c.restart ? std::vector<std::wstring>{c.restart} : std::vector<std::wstring>{});
    EXPECT_EQ(host_.reLogins, c.reLogin ? std::vector<int>{c.code} : std::vector<int>{});
  }
}

// Two password-changed notices show the box once; the restart runs once, also when the
// 3-second timer falls due afterwards.
TEST_F(MainWindowTest, PasswordChangedOnce) {
  Create();
  Send(mainmsg::kPasswordChanged);
  Send(mainmsg::kPasswordChanged);
  EXPECT_EQ(host_.boxes, std::vector<std::wstring>{L"你的Tessaly登录密码已被修改，请重新登录"});
  timers_.Advance(3000);
  EXPECT_EQ(host_.restarts, std::vector<std::wstring>{L" /RESTART"});
  EXPECT_TRUE(host_.forcedQuit);
}

// A web request while locked shows the lock window and goes nowhere; unlocked it brings the
// window up and passes the text to the file-manager view.
TEST_F(MainWindowTest, WebRequest) {
  Create();
  FakeView* doc = host_.ViewOf(kSlotDoc);
  auto post = [&](const wchar_t* text) {
    ASSERT_TRUE(plat::PostOwnedMessage(Hwnd(), mainmsg::kWebPullDecPath, std::make_unique<std::wstring>(text)));
    ASSERT_TRUE(support::PumpPosted());
  };
  host_.locked = true;
  post(L"<web>locked</web>");
  EXPECT_EQ(host_.lockWindowShows, 1);
  EXPECT_FALSE(WindowVisible());
  EXPECT_TRUE(doc->got.empty());

  host_.locked = false;
  host_.guideOpen = true;
  post(L"<web>open</web>");
  EXPECT_TRUE(WindowVisible());
  EXPECT_EQ(host_.guideCloses, 1);
  ASSERT_EQ(doc->got.size(), 1u);
  EXPECT_EQ(doc->got[0].message, mainmsg::kViewWebTask);
  EXPECT_EQ(doc->got[0].text, L"<web>open</web>");
}

// Closing hides the window (the client lives on), closing the first guide only once; the
// cancel road closes the feedback dialog first.
TEST_F(MainWindowTest, CloseHides) {
  Create();
  host_.guideOpen = true;
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  Send(plat::WM_CLOSE);
  EXPECT_FALSE(WindowVisible());
  EXPECT_TRUE(plat::IsWindow(Hwnd()));
  EXPECT_EQ(host_.guideCloses, 1);
  EXPECT_EQ(host_.feedbackCloses, 1);
  host_.guideOpen = true;
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  Send(plat::WM_CLOSE);
  EXPECT_EQ(host_.guideCloses, 1);
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  Click(L"CloseBtn");
  EXPECT_FALSE(WindowVisible());
}

// F4 closes (hides) the window; F5, Backspace and Alt with Up, Left or Right reach the
// current page's view as 1285; other keys do not.
TEST_F(MainWindowTest, Keys) {
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  QWidget* widget = dlg_->Widget();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    plat::UINT vk;  // 0: not passed on
  } const cases[] = {
      {Qt::Key_F5, Qt::NoModifier, plat::ui::VK_F5},        {Qt::Key_Backspace, Qt::NoModifier, plat::ui::VK_BACK},
      {Qt::Key_Left, Qt::AltModifier, plat::ui::VK_LEFT},   {Qt::Key_Up, Qt::AltModifier, plat::ui::VK_UP},
      {Qt::Key_Right, Qt::AltModifier, plat::ui::VK_RIGHT}, {Qt::Key_Left, Qt::NoModifier, 0},
      {Qt::Key_Down, Qt::AltModifier, 0},                   {Qt::Key_F6, Qt::NoModifier, 0},
  };
  FakeView* doc = host_.ViewOf(kSlotDoc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    doc->got.clear();
    QTest::keyClick(widget, c.key, c.modifiers);
    if (c.vk == 0) {
      EXPECT_TRUE(doc->got.empty());
      continue;
    }
    ASSERT_EQ(doc->got.size(), 1u);
    EXPECT_EQ(doc->got[0].message, mainmsg::kViewKey);
    EXPECT_EQ(doc->got[0].w, c.vk);
  }
  QTest::keyClick(widget, Qt::Key_F4);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_FALSE(WindowVisible());
}

// The backup state (1140, posted from any thread): the type logo shows (the animation while
// running), and a state clears the backup badge and with it the main badge.
TEST_F(MainWindowTest, BackupState) {
  WriteUserSetting(L"OrvaneeMgrFuntion", L"Orvanemgr_LockUI", L"0");
  Create();
  ASSERT_TRUE(Face().Visible(L"AutoBackupNewLogoObj"));
  ASSERT_TRUE(Face().Visible(L"MainNewLogoObj"));
  struct Case {
    int state;
    bool typeLogo;
    bool animation;
  } const cases[] = {{0, true, false}, {1, true, false}, {2, true, false}, {4, false, true}, {7, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    plat::PostMessage(Hwnd(), mainmsg::kBackupState, static_cast<plat::WPARAM>(c.state), 0);
    ASSERT_TRUE(support::PumpPosted());
    EXPECT_EQ(Face().Visible(L"AutoBackupTypeLogoObj"), c.typeLogo);
    EXPECT_EQ(Face().Visible(L"AutoBkAnimate"), c.animation);
    EXPECT_FALSE(Face().Visible(L"AutoBackupNewLogoObj"));
    EXPECT_FALSE(Face().Visible(L"MainNewLogoObj"));
  }
  // Only a used feature is written down.
  EXPECT_TRUE(CUserSettings::ForAccount(host_.account).BadgeOn(kBadgeBackup));
}

// New-feature badges from the settings file: each key's 1 (or absence) shows its badge,
// the main badge follows the backup and lock badges.
TEST_F(MainWindowTest, NewFeatureBadges) {
  struct Case {
    const wchar_t* backup;
    const wchar_t* lock;
    const wchar_t* rss;
    bool main;
  } const cases[] = {{nullptr, nullptr, nullptr, true}, {L"0", L"0", L"0", false}, {L"0", L"1", L"0", true},
                     {L"1", L"0", L"1", true}};
  for (const Case& c : cases) {
    Renew();
    if (c.backup) WriteUserSetting(L"OrvaneeMgrFuntion", kBadgeBackup, c.backup);
    if (c.lock) WriteUserSetting(L"OrvaneeMgrFuntion", kBadgeLock, c.lock);
    if (c.rss) WriteUserSetting(L"OrvaneeMgrFuntion", kBadgeRss, c.rss);
    Create();
    auto on = [](const wchar_t* value) { return value == nullptr || std::wstring(value) == L"1"; };
    EXPECT_EQ(Face().Visible(L"AutoBackupNewLogoObj"), on(c.backup));
    EXPECT_EQ(Face().Visible(L"LockUINewLogoObj"), on(c.lock));
    EXPECT_EQ(Face().Visible(L"RssNewLogoObj"), on(c.rss));
    EXPECT_EQ(Face().Visible(L"MainNewLogoObj"), c.main);
  }
}

// Locking by button or hot key records the usage event, locks, and retires the lock badge.
TEST_F(MainWindowTest, LockClearsBadge) {
  WriteUserSetting(L"OrvaneeMgrFuntion", kBadgeBackup, L"0");
  Create();
  ASSERT_TRUE(Face().Visible(L"LockUINewLogoObj"));
  Send(static_cast<int>(plat::WM_HOTKEY));
  EXPECT_EQ(host_.lockCalls, 1);
  EXPECT_FALSE(Face().Visible(L"LockUINewLogoObj"));
  EXPECT_FALSE(Face().Visible(L"MainNewLogoObj"));
  EXPECT_FALSE(CUserSettings::ForAccount(host_.account).BadgeOn(kBadgeLock));
  Click(L"UILockBtn");
  EXPECT_EQ(host_.lockCalls, 2);
  EXPECT_EQ(service_.UsageKeys(), (std::vector<std::wstring>{L"Mgr.Lock.User|", L"Mgr.Lock.User|"}));
}

// The program's log gets the capped level and the modules that failed to load.
TEST_F(MainWindowTest, LogLines) {
  const std::string path = home_->File("mainwindow.log");
  CLog::GetInstance()->Init(plat::FromUtf8(path), CLog::kInfo);
  host_.loadShare = false;
  host_.loadBackup = false;
  host_.loadDoc = false;
  Create();
  Send(mainmsg::kLevelChanged, 0, 1000);
  const std::vector<std::string> expected{"[MainFrame]UpdateUserLevelUI, UserLevel=[1000]", "CreateShareDlg fail",
                                          "CreateBackupDlg fail", "CreateDocumentDlg fail"};
  auto logged = [&] {
    const std::string text = UnswappedLog(path);
    return std::all_of(expected.begin(), expected.end(),
                       [&](const std::string& line) { return text.find(line) != std::string::npos; });
  };
  // The log's writer appends every five seconds.
  EXPECT_TRUE(support::PumpUntil(logged, 20000)) << UnswappedLog(path);
}

}  // namespace
}  // namespace mainwnd
