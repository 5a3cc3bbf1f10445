/*
 * Sets up a document page over the fakes in a real parent window, drives it and takes it down
 * again. SetUp makes the skin and the parent, Open connects the fakes and shows the page, and the
 * measuring and clicking helpers then work on that page, so they need Open first. Open and ClickAt
 * handle posted messages before returning, so their effects can be checked at once.
 */
#include "DocWindowFixture.h"

#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/StagedSkin.h"

namespace docwindow {

using namespace plat::skin;

// The rect gives edges, so the window is 948 - 50 = 898 wide and 569 - 50 = 519 high, the size
// Open gives the page.
plat::BOOL ParentWindow::Make() {
  return CreateEx(0, L"Host", L"host", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {50, 50, 948, 569}, nullptr);
}

void DocWindowTest::SetUp() {
  skin = support::OpenStagedSkin("DocSkin");
  ASSERT_TRUE(skin);
  ASSERT_TRUE(parent.Make());
}

void DocWindowTest::TearDown() {
  // The page goes before its parent window and while the fakes it points to still exist.
  dlg.reset();
  parent.DestroyWindow();
  drawntest::DrawnTest::TearDown();
}

CMyDocumentDlg& DocWindowTest::Open(bool withView) {
  CMyDocumentDlg::Parts parts;
  parts.skin = skin.get();
  // Without a factory the page has no fake view, so ViewRectInPage cannot be used.
  parts.views = withView ? &views : nullptr;
  parts.host = &host;
  parts.cache = &cache;
  parts.dialogs = &dialogs;
  parts.boxes = &boxes;
  parts.catalog = &catalog;
  parts.timers = &timers;
  parts.transferHost = &transferHost;
  parts.transferEngine = transferEngine;
  dlg = std::make_unique<CMyDocumentDlg>(parts);
  const plat::HWND page = dlg->Create(parent.GetSafeHwnd());
  EXPECT_NE(page, nullptr);
  plat::ui::MoveWindow(page, 0, 0, 898, 519, plat::TRUE);
  plat::ui::ShowWindow(page, plat::ui::SW_SHOW);
  drawntest::PumpPosted();
  return *dlg;
}

plat::ui::RECT DocWindowTest::ViewRectInPage() const {
  plat::ui::RECT view{}, page{};
  plat::ui::GetWindowRect(views.view->Handle(), &view);
  plat::ui::GetWindowRect(dlg->GetSafeHwnd(), &page);
  // Both rects are in screen coordinates; a view at 60 in a page at 50 starts at 10.
  return {view.left - page.left, view.top - page.top, view.right - page.left, view.bottom - page.top};
}

DuiRect DocWindowTest::RectOf(DocCtrl which) const { return GetDuiCtrlObject(dlg->Controls()[which]); }

void DocWindowTest::ClickAt(int x, int y) const {
  QWidget* page = dlg->Widget();
  QWidget* target = page->childAt(x, y);
  // Where no child lies under the point, the page itself takes the click.
  if (target == nullptr) target = page;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(page, QPoint(x, y)));
  drawntest::PumpPosted();
}

}  // namespace docwindow
