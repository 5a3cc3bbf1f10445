#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>
#include <QWidget>
#include <memory>

#include "Combo/ComboListDlg.h"
#include "Combo/ComboMessages.h"
#include "Combo/ComboxText.h"
#include "plat/Folders.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace plat::ui;

namespace {

constexpr int kHangMs = 10000;
const wchar_t* const kKinds[] = {L"不使用代理", L"使用HTTP代理", L"使用SOCK代理", L"使用IE代理"};

// The proxy settings dialog in small: records the selections the combo posts, with the
// index read when the message arrives, and the commands Enter and Esc give.
class ParentDialog : public Dialog {
 public:
  std::vector<int> selections;
  std::vector<int> commands;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == UM_COMBO_SELCHANGE) {
      selections.push_back(*reinterpret_cast<const int*>(lParam));
      return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }
  void OnOK() override { commands.push_back(IDOK); }
  void OnCancel() override { commands.push_back(IDCANCEL); }
};

Image Arrow(const char* name) {
  Image image;
  EXPECT_TRUE(image.Load(plat::ProgramDir() + "/images/BkImage/" + name)) << name;
  return image;
}

class Combo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, L"ProxyDlg", L"", WS_POPUP | WS_VISIBLE, {100, 100, 500, 300}, nullptr));
    combo_ = std::make_unique<CComboxText>();
    for (const wchar_t* kind : kKinds) combo_->AddString(kind);
    combo_->SetArrowImages(Arrow("ComboboxNormal.png"), Arrow("ComboboxDropDown.png"), Arrow("ComboboxPullUp.png"));
    ASSERT_TRUE(combo_->Create(parent_.GetSafeHwnd(), {67, 70, 207, 95}));
  }
  void TearDown() override {
    combo_.reset();
    parent_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QWidget* ComboWidget() { return combo_->Widget(); }
  // The shared list, fetched once per test: every fetch clears its hot row.
  CComboListDlg* List() {
    if (list_ == nullptr) list_ = GetComboList();
    return list_;
  }
  QWidget* ListWidget() { return List()->Widget(); }
  bool ListShown() { return IsWindowVisible(List()->GetSafeHwnd()) != plat::FALSE; }
  void ClickCombo() { QTest::mouseClick(ComboWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 12)); }
  // Activates the dialog, as a window system does when the active list hides (offscreen
  // Qt keeps the activation on the hidden window).
  void ActivateDialog() {
    SetForegroundWindow(parent_.GetSafeHwnd());
    ASSERT_TRUE(support::PumpUntil(
        [&] { return QGuiApplication::focusWindow() == parent_.Widget()->windowHandle(); }, kHangMs));
  }
  // Drops the list and waits until it has the focus.
  void Open() {
    ActivateDialog();
    ClickCombo();
    ASSERT_TRUE(ListShown());
    ASSERT_TRUE(support::PumpUntil([&] { return GetFocus() == List()->GetSafeHwnd(); }, kHangMs));
  }
  // Waits for what the list posted to arrive and be handled.
  void Settle() { ASSERT_TRUE(support::PumpPosted()); }
  // Picks a row the way the user does: moves over it, releases the button there.
  void ChooseRow(int row) {
    const QPoint at(30, row * 24 + 12);
    support::SendMove(ListWidget(), at);
    QTest::mouseRelease(ListWidget(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }

  ParentDialog parent_;
  std::unique_ptr<CComboxText> combo_;
  CComboListDlg* list_ = nullptr;
};

// Whether any pixel of the rectangle differs from white.
bool InkIn(const BufferDC& buffer, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (buffer.GetPixel(x, y).ToRgb() != RGB(255, 255, 255)) return true;
    }
  }
  return false;
}

}  // namespace

// A click drops the list just under the combo, as wide as it and 24 x 4 + 3 = 99 pixels
// tall, with the focus; a second click on the combo closes it without a selection.
TEST_F(Combo, ClickDropsTheListUnderTheComboAndClosesIt) {
  EXPECT_FALSE(ListShown());
  Open();
  EXPECT_TRUE(combo_->IsDropped());
  RECT list{};
  GetWindowRect(List()->GetSafeHwnd(), &list);
  EXPECT_EQ(list.left, 100 + 67);
  EXPECT_EQ(list.top, 100 + 95);
  EXPECT_EQ(list.right - list.left, 140);
  EXPECT_EQ(list.bottom - list.top, 99);
  EXPECT_EQ(List()->Owner(), combo_->GetSafeHwnd());
  ClickCombo();
  Settle();
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(combo_->IsDropped());
  EXPECT_TRUE(parent_.selections.empty());
  EXPECT_EQ(combo_->GetCurSel(), 0);
}

// A double click toggles the list as a press does (the press before it toggled already).
TEST_F(Combo, DoubleClickTogglesToo) {
  const plat::LPARAM at = 20 | (12 << 16);
  plat::SendMessage(combo_->GetSafeHwnd(), plat::WM_LBUTTONDBLCLK, 0, at);
  EXPECT_TRUE(ListShown());
  EXPECT_TRUE(combo_->IsDropped());
  plat::SendMessage(combo_->GetSafeHwnd(), plat::WM_LBUTTONDBLCLK, 0, at);
  Settle();
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(combo_->IsDropped());
}

// Releasing the button over a row selects it, closes the list and tells the parent once.
TEST_F(Combo, ClickingARowSelectsIt) {
  Open();
  ChooseRow(2);
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(combo_->IsDropped());
  EXPECT_EQ(combo_->GetCurSel(), 2);
  EXPECT_EQ(parent_.selections, std::vector<int>{2});
}

// A release with no row under the mouse keeps the selection and tells nobody: no move at
// all (the hot row was cleared when the list was fetched), or a move into the few pixels
// below the last row.
TEST_F(Combo, ReleaseWithoutAHotRowKeepsTheSelection) {
  Open();
  ChooseRow(1);
  ASSERT_EQ(combo_->GetCurSel(), 1);
  for (const int y : {-1, 24 * 4 + 1}) {
    Open();
    if (y >= 0) support::SendMove(ListWidget(), QPoint(30, y));
    QTest::mouseRelease(ListWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, y >= 0 ? y : 5));
    Settle();
    EXPECT_FALSE(ListShown()) << y;
    EXPECT_FALSE(combo_->IsDropped()) << y;
    EXPECT_EQ(combo_->GetCurSel(), 1) << y;
  }
  EXPECT_EQ(parent_.selections, std::vector<int>{1});
}

// Moving the focus elsewhere closes the list without a selection.
TEST_F(Combo, LosingTheFocusClosesWithoutChoice) {
  Open();
  support::SendMove(ListWidget(), QPoint(30, 36));
  SetForegroundWindow(parent_.GetSafeHwnd());
  ASSERT_TRUE(support::PumpUntil([&] { return !combo_->IsDropped(); }, kHangMs));
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(combo_->GetCurSel(), 0);
  EXPECT_TRUE(parent_.selections.empty());
}

// Keys: Esc in the open list closes it without a choice and Enter takes the row under the
// mouse; Enter and Esc on the combo itself are the parent dialog's and leave the combo shown.
TEST_F(Combo, KeysCloseTheListOrGoToTheParent) {
  Open();
  support::SendMove(ListWidget(), QPoint(30, 12));
  QTest::keyClick(ListWidget(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(combo_->IsDropped());
  EXPECT_TRUE(parent_.selections.empty());

  Open();
  support::SendMove(ListWidget(), QPoint(30, 3 * 24 + 5));
  QTest::keyClick(ListWidget(), Qt::Key_Return);
  Settle();
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(parent_.selections, std::vector<int>{3});

  QTest::keyClick(ComboWidget(), Qt::Key_Escape);
  QTest::keyClick(ComboWidget(), Qt::Key_Return);
  EXPECT_EQ(parent_.commands, (std::vector<int>{IDCANCEL, IDOK}));
  EXPECT_TRUE(IsWindowVisible(combo_->GetSafeHwnd()));
}

// The frame turns to the active colour under the mouse and back when it leaves; the arrow
// follows the state.
TEST_F(Combo, HoverChangesFrameAndArrow) {
  BufferDC shot(1, 1);
  auto frameAt = [&] {
    RenderWindow(combo_->GetSafeHwnd(), shot);
    return shot.GetPixel(0, 12).ToRgb();
  };
  EXPECT_EQ(frameAt(), RGB(191, 191, 191));
  const Image normal = Arrow("ComboboxNormal.png");
  support::SendMove(ComboWidget(), QPoint(20, 12));
  EXPECT_EQ(frameAt(), RGB(158, 85, 222));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(ComboWidget(), &leave);
  ASSERT_TRUE(support::PumpUntil([&] { return frameAt() == RGB(191, 191, 191); }, kHangMs));
  Open();
  EXPECT_EQ(frameAt(), RGB(158, 85, 222)) << "dropped shows the active frame too";
}

// The arrow is drawn only when all three pictures are there; the text of the selection
// always is.
TEST_F(Combo, NoArrowWithoutAllThreeImages) {
  BufferDC shot(1, 1);
  const RECT arrowArea{140 - 19, 8, 140 - 19 + 12, 8 + 10};
  const RECT textArea{5, 2, 60, 23};
  RenderWindow(combo_->GetSafeHwnd(), shot);
  EXPECT_TRUE(InkIn(shot, arrowArea));
  EXPECT_TRUE(InkIn(shot, textArea));
  combo_->SetArrowImages(Arrow("ComboboxNormal.png"), Arrow("ComboboxDropDown.png"), Image());
  InvalidateRect(combo_->GetSafeHwnd(), nullptr, plat::TRUE);
  RenderWindow(combo_->GetSafeHwnd(), shot);
  EXPECT_FALSE(InkIn(shot, arrowArea));
  EXPECT_TRUE(InkIn(shot, textArea));
}

// The row under the mouse is framed and filled with the highlight colour; the others stay
// white. The open combo with its list is written to the screens folder.
TEST_F(Combo, ListHighlightsTheHotRow) {
  Open();
  support::SendMove(ListWidget(), QPoint(30, 24 + 12));
  EXPECT_EQ(List()->HotItem(), 1);
  BufferDC list(1, 1);
  RenderWindow(List()->GetSafeHwnd(), list);
  EXPECT_EQ(list.GetPixel(0, 50).ToRgb(), RGB(201, 201, 201)) << "list frame";
  EXPECT_EQ(list.GetPixel(2, 24 + 10).ToRgb(), RGB(151, 195, 251)) << "hot row frame";
  EXPECT_EQ(list.GetPixel(136, 24 + 10).ToRgb(), RGB(201, 224, 253)) << "hot row fill";
  EXPECT_EQ(list.GetPixel(136, 10).ToRgb(), RGB(255, 255, 255)) << "other row";

  BufferDC dialog(1, 1);
  RenderWindow(parent_.GetSafeHwnd(), dialog);
  BufferDC screen(400, 300, Color{255, 255, 255, 255});
  screen.BitBlt(0, 0, dialog.Width(), dialog.Height(), dialog, 0, 0);
  screen.BitBlt(67, 95, list.Width(), list.Height(), list, 0, 0);
  EXPECT_TRUE(screen.SavePng(ScreenshotDir() + "/combo_open.png"));
}

// Destroying a combo takes the shared list with it; the next fetch makes a fresh one with
// no owner and the list's own row height, until a combo initialises it.
TEST_F(Combo, TheListGoesWithTheCombo) {
  Open();
  combo_.reset();
  list_ = nullptr;
  CComboListDlg* fresh = List();
  EXPECT_EQ(fresh->Owner(), nullptr);
  EXPECT_EQ(fresh->ItemCount(), 0);
  EXPECT_EQ(fresh->ItemHeight(), 21);
  EXPECT_FALSE(ListShown());
  CComboxText second;
  second.AddString(L"一");
  ASSERT_TRUE(second.Create(parent_.GetSafeHwnd(), {10, 10, 110, 35}));
  EXPECT_EQ(GetComboList()->Owner(), second.GetSafeHwnd());
  EXPECT_EQ(GetComboList()->ItemCount(), 1);
  EXPECT_EQ(GetComboList()->ItemHeight(), 24);
}
