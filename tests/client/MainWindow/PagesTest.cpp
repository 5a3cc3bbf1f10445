#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "MainFixture.h"
#include "MainWindow/MainMessages.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace mainwnd {
namespace {

class PagesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    host_.loadRss = true;
  }
  bool ViewShown(ModuleSlot slot) { return plat::ui::IsWindowVisible(host_.View(slot)) != 0; }
  // A mouse move over the centre of the named control.
  void HoverOver(const wchar_t* name) {
    const plat::skin::DuiRect rect = Face().Rect(name);
    plat::SendMessage(Hwnd(), plat::WM_MOUSEMOVE, 0,
                      plat::ui::MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }
};

// Each tab shows its page: its radio checked, its view alone shown (none for the function
// panel, which shows instead), the share and subscription modules told to refresh, and
// the usage event recorded.
TEST_F(PagesTest, Switching) {
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  struct Case {
    const wchar_t* radio;
    int page;
    int view;  // slot shown, -1 none
    int refresh;
    const wchar_t* usage;
  } const cases[] = {
      {L"ShareRadio", 1, kSlotShare, 4945, L"30300155|type:2"},
      {L"RssRadio", 2, kSlotFourth, 4959, L"Mgr.Subscribe|type:1"},
      {L"FunctionRadio", 3, -1, 0, L"30300155|type:3"},
      {L"MyFileRadio", 0, kSlotDoc, 0, L"30300155|type:1"},
      {L"FunctionRadio", 3, -1, 0, L"30300155|type:3"},
      {L"ShareRadio", 1, kSlotShare, 4945, L"30300155|type:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.radio));
    host_.customCodes.clear();
    service_.usage.clear();
    Click(c.radio);
    EXPECT_EQ(dlg_->CurrentPage(), c.page);
    EXPECT_TRUE(Face().Selected(c.radio));
    EXPECT_EQ(Face().Visible(L"FunctionForm"), c.page == 3);
    for (ModuleSlot slot : {kSlotDoc, kSlotShare, kSlotFourth}) EXPECT_EQ(ViewShown(slot), slot == c.view) << slot;
    EXPECT_EQ(host_.customCodes, c.refresh ? std::vector<int>{c.refresh} : std::vector<int>{});
    ASSERT_EQ(service_.usage.size(), 1u);
    EXPECT_EQ(service_.UsageKeys()[0], c.usage);
    const tagUserBehaviorLog& record = service_.usage[0];
    EXPECT_EQ(record.owner, L"13800000000");
    EXPECT_EQ(record.reqChunnel, L"10000032");
    EXPECT_EQ(record.result, L"0");
    EXPECT_EQ(record.devType, L"PC");
    EXPECT_EQ(record.xSource, L"OrvaneMgr");
  }
  // The share page asked for by a module (4879).
  Click(L"MyFileRadio");
  Send(mainmsg::kShowSharePage);
  EXPECT_EQ(dlg_->CurrentPage(), 1);
  EXPECT_TRUE(Face().Selected(L"ShareRadio"));
}

// The function buttons' module codes; every click but the menu button's closes the tray menu.
TEST_F(PagesTest, FunctionButtonCodes) {
  Create();
  struct Case {
    const wchar_t* button;
    int slot;
    int code;
    plat::WPARAM w;
    plat::LPARAM l;
    const wchar_t* usage;  // nullptr: none
  } const cases[] = {
      {L"RecycleBinBtn", kSlotDoc, 2816, 5, 0, nullptr},
      {L"StrongBoxBtn", kSlotDoc, 2816, 6, 0, nullptr},
      {L"TimeLineBtn", kSlotDoc, 2816, 2, 3, nullptr},
      {L"AddressListBtn", kSlotDoc, 2816, 9, 0, nullptr},
      {L"SMSBtn", kSlotDoc, 2816, 10, 0, nullptr},
      {L"ShareGuidBtn", kSlotDoc, 2816, 11, 0, nullptr},
      {L"UserLevelBtn", kSlotDoc, 2816, 13, 0, L"Term.Mgr.UserLevel|"},
      {L"AutoBackupBtn", kSlotBackup, 4865, 0, 0, L"Term.Mgr.ClickAutoBackUp|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.button));
    FakeModule& module = c.slot == kSlotDoc ? host_.doc : host_.backup;
    module.calls.clear();
    service_.usage.clear();
    const int hides = host_.trayMenuHides;
    Click(c.button);
    EXPECT_EQ(host_.trayMenuHides, hides + 1);
    ASSERT_EQ(module.calls.size(), 1u);
    EXPECT_FALSE(module.calls[0].sync);
    EXPECT_EQ(module.calls[0].code, c.code);
    EXPECT_EQ(module.calls[0].w, c.w);
    EXPECT_EQ(module.calls[0].l, c.l);
    EXPECT_EQ(service_.UsageKeys(), c.usage ? std::vector<std::wstring>{c.usage} : std::vector<std::wstring>{});
  }
  // The note page goes with a request naming the window.
  host_.doc.calls.clear();
  Click(L"NoteBtn");
  ASSERT_EQ(host_.doc.calls.size(), 1u);
  EXPECT_EQ(host_.doc.calls[0].code, 1124);
  EXPECT_EQ(reinterpret_cast<const NoteRequest*>(host_.doc.calls[0].l)->hWnd, Hwnd());
  // The public links: the file page, then 1185 to its view.
  Click(L"FunctionRadio");
  Click(L"LinkFileBtn");
  EXPECT_EQ(dlg_->CurrentPage(), 0);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(host_.ViewOf(kSlotDoc)->Messages(), std::vector<int>{1185});
  // The menu button leaves the tray menu alone and opens it below itself, kind 2.
  const int hides = host_.trayMenuHides;
  Click(L"HideMBtn");
  EXPECT_EQ(host_.trayMenuHides, hides);
  ASSERT_EQ(host_.trayMenus.size(), 1u);
  EXPECT_EQ(host_.trayMenus[0].second, 2);
}

// Without the file-manager module the portal buttons do nothing.
TEST_F(PagesTest, ButtonsWithoutModules) {
  host_.loadDoc = false;
  host_.loadBackup = false;
  Create();
  for (const wchar_t* button : {L"RecycleBinBtn", L"NoteBtn", L"AutoBackupBtn", L"LinkFileBtn"}) Click(button);
  EXPECT_TRUE(host_.doc.calls.empty());
  EXPECT_TRUE(host_.backup.calls.empty());
}

// Maximise and restore swap the two caption buttons and keep the flags the tray reads;
// a double click on the caption (1862 with this form) toggles as well.
TEST_F(PagesTest, MaximiseAndRestore) {
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  Click(L"MaxBtn");
  EXPECT_TRUE(dlg_->IsMaximised());
  EXPECT_FALSE(Face().Visible(L"MaxBtn"));
  EXPECT_TRUE(Face().Visible(L"RestoreBtn"));
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(host_.ViewOf(kSlotDoc)->Messages(), std::vector<int>{1132});
  Click(L"MinBtn");
  EXPECT_TRUE(dlg_->RestoreMaximised());
  Send(mainmsg::kCaptionDblClick, 12345);  // another form: nothing
  EXPECT_TRUE(dlg_->IsMaximised());
  Send(mainmsg::kCaptionDblClick, reinterpret_cast<plat::WPARAM>(Face().Form()));
  EXPECT_FALSE(dlg_->IsMaximised());
  EXPECT_TRUE(Face().Visible(L"MaxBtn"));
  EXPECT_FALSE(Face().Visible(L"RestoreBtn"));
  Click(L"MinBtn");
  EXPECT_FALSE(dlg_->RestoreMaximised());
  // A double click on the caption band outside its buttons; none in the page below it.
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOWNORMAL);
  QTest::mouseDClick(dlg_->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 60));
  EXPECT_TRUE(dlg_->IsMaximised());
  QTest::mouseDClick(dlg_->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
  EXPECT_TRUE(dlg_->IsMaximised());
}

// Over a function button the tip shows that button's texts and highlight, then glides to
// its place on timer 300; off the buttons it hides and the timer stops.
TEST_F(PagesTest, FunctionTip) {
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  HoverOver(L"RecycleBinBtn");
  EXPECT_FALSE(Face().Visible(L"FunctionTipsForm"));  // not on the function page
  Click(L"FunctionRadio");
  for (const FunctionTipEntry& entry : kFunctionTips) {
    SCOPED_TRACE(plat::ToUtf8(entry.button));
    HoverOver(entry.button);
    EXPECT_TRUE(Face().Visible(L"FunctionTipsForm"));
    EXPECT_EQ(Face().Text(L"FunctionTipsThemeStatic"), entry.theme);
    EXPECT_EQ(Face().Text(L"FunctionTipsDetailStatic"), entry.detail);
    for (const FunctionTipEntry& other : kFunctionTips) {
      EXPECT_EQ(DuiSelect(Face().Get(other.tipsStatic))->GetCheck() != 0, &other == &entry);
    }
    timers_.Advance(500);
    EXPECT_FALSE(timers_.Running(maintimer::kTipMove));
    const plat::skin::DuiRect tip = Face().Rect(L"FunctionTipsForm");
    const plat::skin::DuiRect button = Face().Rect(entry.button);
    EXPECT_TRUE(tip.top >= button.bottom || tip.bottom <= button.top);
    const plat::skin::DuiRect panel = Face().Rect(L"FunctionForm");
    EXPECT_GE(tip.left, panel.left);
    EXPECT_LE(tip.right, panel.right);
  }
  HoverOver(L"ShareGuidBtn");  // a function button without a tip
  EXPECT_FALSE(Face().Visible(L"FunctionTipsForm"));
  HoverOver(L"RecycleBinBtn");
  EXPECT_TRUE(timers_.Running(maintimer::kTipMove));
  plat::SendMessage(Hwnd(), plat::WM_MOUSEMOVE, 0, plat::ui::MAKELPARAM(5, 590));
  EXPECT_FALSE(Face().Visible(L"FunctionTipsForm"));
  EXPECT_FALSE(timers_.Running(maintimer::kTipMove));

  // The pointer leaves the window from a button: the tip goes with it.
  HoverOver(L"StrongBoxBtn");
  EXPECT_TRUE(Face().Visible(L"FunctionTipsForm"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(dlg_->Widget(), &leave);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_FALSE(Face().Visible(L"FunctionTipsForm"));
  EXPECT_FALSE(timers_.Running(maintimer::kTipMove));
  HoverOver(L"StrongBoxBtn");  // and comes back with the pointer
  EXPECT_TRUE(Face().Visible(L"FunctionTipsForm"));
}

// Pictures of the window at its default size: each page, the function panel with its tip,
// the badges and counters.
TEST_F(PagesTest, Screenshots) {
  host_.docLoaded = true;
  host_.doc.settingsLevel = 12;
  Create();
  plat::ui::ShowWindow(Hwnd(), plat::ui::SW_SHOW);
  AccountRecord account;
  account.strAccount = L"138****0000";
  Send(mainmsg::kAccount, reinterpret_cast<plat::WPARAM>(&account));
  SpaceRecord space;
  space.usedText = L"3.2G";
  space.totalText = L"20G";
  Send(mainmsg::kSpace, reinterpret_cast<plat::WPARAM>(&space));
  Send(mainmsg::kReceivedCount, static_cast<plat::WPARAM>(3) << 16);
  dlg_->SetBackupState(1);
  Screenshot("main_window_files");
  Click(L"ShareRadio");
  Screenshot("main_window_shares");
  Click(L"RssRadio");
  Send(mainmsg::kRssCount, static_cast<plat::WPARAM>(120) << 16);
  Screenshot("main_window_subscriptions");
  Click(L"FunctionRadio");
  Screenshot("main_window_functions");
  HoverOver(L"TimeLineBtn");
  timers_.Advance(500);
  Screenshot("main_window_function_tip");
  // Larger, the panel keeps its grid centred and the tip its place below the button.
  plat::ui::MoveWindow(Hwnd(), 0, 0, 1200, 760, plat::TRUE);
  HoverOver(L"NoteBtn");
  timers_.Advance(500);
  Screenshot("main_window_function_tip_large");
}

}  // namespace
}  // namespace mainwnd
