/*
 * Builds the page around the fakes inside a real frame window with a staged skin, then drives it
 * as a user or its view would. Click sends a true mouse click, Send and ViewEvent deliver window
 * messages, and SelectTile and EnterAccountFolders put the fake view into a known state. Posted
 * work is pumped after start-up and clicks, so a test sees its effects when the helper returns.
 */
#include "RssPageFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "Cache/CacheItem.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/StagedSkin.h"
#include "support/UiPump.h"

void RssPageTest::SetUp() {
  skin = support::OpenStagedSkin("RssSkin");
  ASSERT_TRUE(skin);
  // The page keeps addresses of the fixture's own fakes, so it has to be destroyed before they
  // are.
  page = std::make_unique<CRssDlg>(CRssDlg::Parts{&cache, &view, &centreBar, &mineBar, &popups, &shell, &timers});
  // Host, skin and session are handed over before Create, so they are in place while the window is
  // being made.
  page->SetHost(&host, skin.get());
  page->SetSession(L"13800138000", L"session-1");
  ASSERT_TRUE(frame.CreateEx(0, L"RssPageFrame", L"订阅", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 898, 519}, nullptr));
  plat::ui::ShowWindow(frame.GetSafeHwnd(), plat::ui::SW_SHOWNORMAL);
  ASSERT_NE(page->Create(frame.GetSafeHwnd()), nullptr);
  plat::ui::MoveWindow(page->GetSafeHwnd(), 0, 0, 898, 519, plat::TRUE);
  page->ShowPage();
  support::PumpPosted();
}

// Runs even when SetUp stopped at a failed assertion, so page may still be null here. The page
// goes before the frame that is its parent. Qt holds back deleteLater objects until an event loop
// runs, hence the explicit delivery at the end.
void RssPageTest::TearDown() {
  page.reset();
  frame.DestroyWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failed assertion only leaves this helper; the calling test runs on unless it checks for fatal
// failures.
void RssPageTest::Click(const wchar_t* name) {
  plat::skin::CtrlBase* control = plat::skin::_GetCtrlBase(skin->GetResource(plat::skin::DUI_RES_CONTROL, name));
  ASSERT_NE(control, nullptr);
  // GetRect takes no id, so the element has to be selected first.
  control->ctrl->SelectElement(control->id);
  const plat::skin::DuiRect r = control->ctrl->GetRect();
  const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QWidget* widget = page->Widget();
  // childAt gives null where no visible child covers the point; the page then takes the click
  // itself. mapFrom turns the page's point into the target's own coordinates.
  QWidget* target = widget->childAt(point);
  if (target == nullptr) target = widget;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(widget, point));
  support::PumpPosted();
}

plat::LRESULT RssPageTest::Send(plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  return plat::SendMessage(page->GetSafeHwnd(), message, w, l);
}

// The event lives on this stack frame, so it must be sent and not posted: the handler has to
// finish before the pointer goes stale.
void RssPageTest::ViewEvent(int code, plat::LPARAM l) {
  ViewCommandMsg event;
  event.code = code;
  Send(WM_VIEW_COMMAND, reinterpret_cast<plat::WPARAM>(&event), l);
}

void RssPageTest::Shot(const std::string& name) {
  support::PumpPosted();
  plat::ui::SaveWindowPng(page->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/rss_page_" + name + ".png");
}

// Leaves one tile, at index 0, as the selection. The item and the record share an id, "CAT-P1" for
// account "P1", so both lead to the same account. Changing the fake's fields tells the page
// nothing, hence the UpdateToolbar at the end.
void RssPageTest::SelectTile(const std::wstring& account, short subFlag, short shareLev) {
  view.tiles = true;
  view.items.clear();
  view.selected = {view.AddItem(kCacheItemPubAcc, L"CAT-" + account, L"帐号" + account)};
  RssAccount record;
  record.catalogId = L"CAT-" + account;
  record.name = L"帐号" + account;
  record.pubAccount = account;
  record.subFlag = subFlag;
  record.shareLev = shareLev;
  record.desc = L"介绍";
  record.suffixUrl = L"http://portal.example/pub/" + account;
  view.selectedAccount = record;
  page->UpdateToolbar();
}

// The tile must still be selected when VCC_OPEN arrives, so the folder's items replace it only
// afterwards. The account counts as subscribed on tab 1 and unsubscribed elsewhere. tiles is not
// set here; it changes through the calls the page makes on the view.
void RssPageTest::EnterAccountFolders(const std::wstring& account) {
  SelectTile(account, page->Tab() == 1 ? 1 : 0);
  ViewEvent(VCC_OPEN);
  view.items.clear();
  view.selected.clear();
  view.AddItem(kCacheItemFolder, L"F1", L"资料");
  view.AddItem(kCacheItemFile, L"C1", L"说明.txt");
  view.shownAccount = account;
  page->UpdateToolbar();
}
