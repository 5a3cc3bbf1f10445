#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

#include "SkinTestSupport.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/FocusSurface.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace skintest;

namespace {

// A log-in page: a caption button, an account box with its drop button (no tab stop), a
// password box, two check boxes and a link in one row, a hidden and a disabled button, the
// log-in button beside a note box, a list whose rows hold buttons.
const char* kFocusPage = R"(
  <button name="Close" rect="270,4,296,24" text="x"/>
  <edit name="User" rect="10,30,150,54"/>
  <button name="Drop" rect="150,30,180,54" tabstop="false"/>
  <edit name="Pwd" rect="10,62,180,86" password="true"/>
  <checkbox name="Remember" rect="10,96,90,114" text="remember"/>
  <checkbox name="Auto" rect="100,94,180,114" text="auto"/>
  <link name="Forget" rect="190,96,280,112" text="forget"/>
  <button name="Hidden" rect="10,120,60,140" visible="false"/>
  <button name="Off" rect="70,120,120,140" enabled="false"/>
  <button name="Login" rect="10,150,180,176" text="login" background="#6C00B6" color="#FFFFFF"/>
  <edit name="Note" rect="190,146,296,190" multiline="true"/>
  <list name="Rows" rect="200,30,296,90" template="Row"/>
  <container name="Row" rect="0,0,96,24" visible="false">
    <button name="RowDel" rect="70,2,90,22"/>
  </container>)";

// A dialog of the window layer that records the kit's clicks, its OK, and the Tab keys its
// PreTranslateMessage saw (consuming them when told).
class PageDialog : public plat::ui::Dialog {
 public:
  std::vector<WPARAM> clicks;
  int oks = 0;
  int tabsSeen = 0;
  bool eatTab = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DUI_CLICK) clicks.push_back(wParam);
    return Dialog::WindowProc(message, wParam, lParam);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != plat::WM_KEYDOWN || msg->wParam != plat::ui::VK_TAB) return FALSE;
    ++tabsSeen;
    return eatTab;
  }
  void OnOK() override { ++oks; }
};

class SkinFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Page", kFocusPage, 300, 200);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(dialog_.CreateEx(0, L"SkinFocus", L"page", plat::ui::WS_POPUP, {0, 0, 100, 100}, nullptr));
    std::string error;
    form_ = skin_->AttachForm(L"Page", dialog_.GetSafeHwnd(), dialog_.Widget(), &error);
    ASSERT_TRUE(form_) << error;
    On(H(L"Rows")).ListInsertRow(0, L"row");
    dialog_.Widget()->show();
    dialog_.Widget()->activateWindow();
    QApplication::setActiveWindow(dialog_.Widget());
    for (const auto& name : {L"Close", L"User", L"Pwd", L"Remember", L"Auto", L"Forget", L"Login", L"Note"})
      names_[H(name)->id] = name;
  }
  void TearDown() override { dialog_.DestroyWindow(); }

  CtrlBase* H(const wchar_t* name) { return Find(form_, name); }
  plat::ui::FocusSurface& Surface() {
    for (QWidget* w : dialog_.Widget()->findChildren<QWidget*>())
      if (auto* surface = dynamic_cast<plat::ui::FocusSurface*>(w)) return *surface;
    throw std::runtime_error("no surface");
  }
  // The name of the control that holds the keyboard focus, "" for none.
  std::wstring Focused() {
    const auto found = names_.find(Surface().FocusedStop());
    return found == names_.end() ? L"" : found->second;
  }
  // A key as the user presses it: to the widget with the focus, which passes it on.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog_.Widget();
    QTest::keyClick(target, key, modifiers);
    support::PumpPosted();
  }
  void Tab(bool back = false) { back ? Key(Qt::Key_Backtab, Qt::ShiftModifier) : Key(Qt::Key_Tab); }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  PageDialog dialog_;
  IUIFormObj* form_ = nullptr;
  std::map<int, std::wstring> names_;
};

}  // namespace

// Tab walks the controls that take the focus in screen order (rows top to bottom, each
// left to right), round from the last to the first; Shift+Tab walks back. Hidden and
// disabled controls, a control the form marks tabstop="false" and a list's rows are passed.
TEST_F(SkinFocus, TabAndShiftTabFollowTheScreen) {
  On(H(L"User")).SetFocus();
  ASSERT_EQ(Focused(), L"User");
  const std::vector<std::wstring> forward = {L"Pwd", L"Remember", L"Auto", L"Forget", L"Login",
                                             L"Note", L"Close", L"User"};
  for (const std::wstring& expected : forward) {
    Tab();
    EXPECT_EQ(Focused(), expected);
  }
  for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
    Tab(true);
    EXPECT_EQ(Focused(), *it);
  }
  Tab(true);
  EXPECT_EQ(Focused(), L"User");
  EXPECT_EQ(dialog_.tabsSeen, static_cast<int>(forward.size() * 2));
  EXPECT_EQ(On(H(L"Note")).GetEditText(), L"") << "Tab typed nothing into the note box";
  EXPECT_TRUE(dialog_.clicks.empty());
  EXPECT_EQ(dialog_.oks, 0);
}

// Tab into an edit selects its text, as typing then replaces it; the window's
// PreTranslateMessage sees Tab first and may keep it.
TEST_F(SkinFocus, TabSelectsAnEditsTextAndPreTranslateComesFirst) {
  On(H(L"Pwd")).SetEditText(L"old");
  On(H(L"User")).SetFocus();
  Tab();
  ASSERT_EQ(Focused(), L"Pwd");
  QTest::keyClicks(QApplication::focusWidget(), "new");
  EXPECT_EQ(On(H(L"Pwd")).GetEditText(), L"new");
  dialog_.eatTab = true;
  Tab();
  EXPECT_EQ(Focused(), L"Pwd") << "a consumed Tab moves nothing";
}

// A drawn control with the focus shows a dotted frame one pixel inside it that inverts what
// lies under it, on white as on the purple button; the frame goes when the focus moves on.
TEST_F(SkinFocus, FocusedDrawnControlIsMarked) {
  for (const wchar_t* name : {L"Remember", L"Login"}) {
    SCOPED_TRACE(name);
    const DuiRect r = On(H(name)).GetRect();
    const QRect control(r.left, r.top, r.Width(), r.Height());
    const QImage before = dialog_.Widget()->grab().toImage();
    On(H(L"User")).SetFocus();
    while (Focused() != name) Tab();
    const QImage marked = dialog_.Widget()->grab().toImage();
    int changed = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const QColor was = before.pixelColor(x, y);
        const QColor now = marked.pixelColor(x, y);
        if (was == now) continue;
        ++changed;
        const bool onFrame = x == r.left + 1 || x == r.right - 2 || y == r.top + 1 || y == r.bottom - 2;
        EXPECT_TRUE(onFrame) << x << "," << y;
        EXPECT_EQ(now.red(), 255 - was.red()) << x << "," << y;
      }
    }
    EXPECT_GT(changed, (r.Width() + r.Height()) / 2) << "a dotted frame all round";
    Tab();
    EXPECT_EQ(dialog_.Widget()->grab().toImage().copy(control), before.copy(control));
  }
}

// Space clicks the focused check box (which flips) or button; Enter clicks a focused button
// or link in place of the dialog's OK, and on a check box or in an edit it is OK.
TEST_F(SkinFocus, SpaceAndEnterWorkTheFocusedControl) {
  On(H(L"User")).SetFocus();
  Tab();
  Tab();
  ASSERT_EQ(Focused(), L"Remember");
  Key(Qt::Key_Space);
  EXPECT_EQ(On(H(L"Remember")).GetCheck(), DUI_TRUE);
  Key(Qt::Key_Return);
  EXPECT_EQ(dialog_.oks, 1) << "Enter on a check box is the dialog's";
  while (Focused() != L"Login") Tab();
  Key(Qt::Key_Space);
  Key(Qt::Key_Return);
  EXPECT_EQ(dialog_.oks, 1);
  Tab(true);
  ASSERT_EQ(Focused(), L"Forget");
  Key(Qt::Key_Return);
  const std::vector<WPARAM> expected = {reinterpret_cast<WPARAM>(H(L"Remember")), reinterpret_cast<WPARAM>(H(L"Login")),
                                        reinterpret_cast<WPARAM>(H(L"Login")), reinterpret_cast<WPARAM>(H(L"Forget"))};
  EXPECT_EQ(dialog_.clicks, expected);
  On(H(L"Pwd")).SetFocus();
  Key(Qt::Key_Space);
  Key(Qt::Key_Return);
  EXPECT_EQ(On(H(L"Pwd")).GetEditText(), L" ");
  EXPECT_EQ(dialog_.oks, 2);
  EXPECT_EQ(dialog_.clicks.size(), expected.size());
}

// The focus on a control that goes (hidden, disabled) is lost to it: the next Tab starts at
// the first control.
TEST_F(SkinFocus, ControlThatGoesLosesTheFocus) {
  On(H(L"User")).SetFocus();
  while (Focused() != L"Forget") Tab();
  On(H(L"Forget")).SetVisible(DUI_FALSE);
  EXPECT_EQ(Focused(), L"");
  Key(Qt::Key_Space);
  EXPECT_TRUE(dialog_.clicks.empty());
  Tab();
  EXPECT_EQ(Focused(), L"Close");
}
