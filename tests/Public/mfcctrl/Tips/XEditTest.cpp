#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/Tips/CXEdit.h"
#include "plat/Text.h"
#include "plat/Utf16Units.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiTyping.h"
#include "support/WideNames.h"

namespace {

using namespace plat::ui;

constexpr plat::UINT kBoxId = 6488;

// The view: records the edit's commands and the refused-character notices.
class ViewWindow final : public Window {
 public:
  plat::BOOL Make() { return CreateEx(0, L"View", L"view", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr); }
  int Count(plat::UINT code) const {
    int n = 0;
    for (plat::WPARAM w : commands) n += HIWORD(w) == code && LOWORD(w) == kBoxId;
    return n;
  }
  std::vector<plat::WPARAM> commands;
  int refused = 0;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == plat::WM_COMMAND) commands.push_back(wParam);
    if (message == WM_XEDIT_FORBIDDEN_CHAR) ++refused;
    return Window::WindowProc(message, wParam, lParam);
  }
};

class XEditTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.Make());
    const plat::DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL;
    ASSERT_TRUE(box.Create(style, RECT{0, 0, 100, 21}, view.GetSafeHwnd(), kBoxId));
    box.SetLimitText(84);
    edit = box.Widget()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(edit);
  }
  void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    plat::SendMessage(box.GetSafeHwnd(), WM_PASTE, 0, 0);
    ASSERT_TRUE(drawntest::PumpPosted());
  }

  ViewWindow view;
  CXEdit box;
  QPlainTextEdit* edit = nullptr;
};

// A typed forbidden character never reaches the text; each one posts a notice to the view.
// Other characters change the text and report EN_CHANGE.
TEST_F(XEditTest, TypedForbiddenCharactersAreSwallowed) {
  QTest::keyClicks(edit, "ab:c?");
  ASSERT_TRUE(drawntest::PumpPosted());
  EXPECT_EQ(box.GetText(), L"abc");
  EXPECT_EQ(view.refused, 2);
  EXPECT_EQ(view.Count(EN_CHANGE), 3);
  for (wchar_t ch : std::wstring(L"\"*/<>\\|")) QTest::keyClicks(edit, QString(QChar(ch)));
  ASSERT_TRUE(drawntest::PumpPosted());
  EXPECT_EQ(box.GetText(), L"abc");
  EXPECT_EQ(view.refused, 9);
}

// A paste holding a forbidden character is refused whole, with a notice per character;
// a clean one is inserted at the caret, its line breaks left out.
TEST_F(XEditTest, PastesAreExamined) {
  box.SetText(L"name");
  box.SetSel(4, 4);
  Paste("a/b:c");
  EXPECT_EQ(box.GetText(), L"name");
  EXPECT_EQ(view.refused, 2);
  Paste(" 副本\r\n2");
  EXPECT_EQ(box.GetText(), L"name 副本2");
  EXPECT_EQ(view.refused, 2);
}

// No more than the limit can be typed or pasted; a paste is cut to what fits, and a
// selection it replaces makes room.
TEST_F(XEditTest, LengthLimit) {
  QTest::keyClicks(edit, QString(90, QLatin1Char('x')));
  EXPECT_EQ(box.GetText().size(), 84u);
  box.SetText(std::wstring(80, L'y'));
  box.SetSel(80, 80);
  Paste("123456");
  EXPECT_EQ(box.GetText(), std::wstring(80, L'y') + L"1234");
  box.SetSel(0, 10);
  Paste("0123456789AB");
  EXPECT_EQ(box.GetText().size(), 84u);
  EXPECT_EQ(box.GetText().substr(0, 10), L"0123456789");
  EXPECT_EQ(view.refused, 0);
}

// Selections name characters of the wide text and the limit counts UTF-16 units: a
// character beyond U+FFFF is selected, typed over, typed and pasted whole or not at all.
TEST_F(XEditTest, WholeCharactersBeyondSixteenBits) {
  for (const support::WideName& c : support::WideNames()) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    box.SetLimitText(84);
    box.SetText(c.name);
    box.SetSel(0, static_cast<int>(c.stem.size()));
    EXPECT_EQ(box.GetSelText(), c.stem);
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(box.GetText(), L"a" + c.name.substr(c.stem.size()));

    const int units = static_cast<int>(plat::Utf16Length(c.name));
    box.SetLimitText(units);
    box.SetText(L"");
    support::TypeText(edit, c.name);
    EXPECT_EQ(box.GetText(), c.name);
    support::TypeText(edit, L"\U0001F600");
    EXPECT_EQ(box.GetText(), c.name);

    box.SetLimitText(units - 1);
    box.SetText(L"");
    Paste(QString::fromStdWString(c.name));
    EXPECT_EQ(box.GetText(), plat::CutToUtf16Units(c.name, units - 1));
  }
  box.SetLimitText(84);
  box.SetText(L"");
  support::TypeText(edit, std::wstring(41, L'\U0001F600') + L"a\U0001F600");
  EXPECT_EQ(box.GetText(), std::wstring(41, L'\U0001F600') + L"a");
  EXPECT_EQ(view.refused, 0);
}

// Setting the text reports nothing; a selection covers what SetSel names; the text wraps
// into more lines as it grows.
TEST_F(XEditTest, TextSelectionAndLines) {
  box.SetText(L"a.b.txt");
  EXPECT_EQ(view.Count(EN_CHANGE), 0);
  box.SetSel(0, 3);
  EXPECT_EQ(box.GetSelText(), L"a.b");
  box.SetSel(0, -1);
  EXPECT_EQ(box.GetSelText(), L"a.b.txt");
  EXPECT_EQ(box.GetLineCount(), 1);
  box.SetText(L"一个很长很长很长很长很长很长很长的文件名字.txt");
  EXPECT_GT(box.GetLineCount(), 1);
}

// Enter gives the focus to the view; the box reports losing it.
TEST_F(XEditTest, EnterMovesTheFocusToTheView) {
  SetForegroundWindow(view.GetSafeHwnd());
  ASSERT_TRUE(drawntest::PumpUntil([&] { return GetFocus() == view.GetSafeHwnd(); }));
  SetFocus(box.GetSafeHwnd());
  ASSERT_TRUE(drawntest::PumpUntil([&] { return GetFocus() == box.GetSafeHwnd(); }));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return GetFocus() == view.GetSafeHwnd(); }));
  EXPECT_EQ(view.Count(EN_KILLFOCUS), 1);
  EXPECT_EQ(box.GetText(), L"");
}

// The box goes with its view, focused as it is: it reports nothing afterwards and the
// object answers empty until it is deleted.
TEST_F(XEditTest, GoesWithItsView) {
  SetForegroundWindow(view.GetSafeHwnd());
  ASSERT_TRUE(drawntest::PumpUntil([&] { return GetFocus() == view.GetSafeHwnd(); }));
  SetFocus(box.GetSafeHwnd());
  ASSERT_TRUE(drawntest::PumpUntil([&] { return GetFocus() == box.GetSafeHwnd(); }));
  box.SetText(L"name");
  view.DestroyWindow();
  ASSERT_TRUE(drawntest::PumpPosted());
  EXPECT_EQ(box.GetSafeHwnd(), nullptr);
  EXPECT_EQ(box.GetText(), L"");
  box.SetText(L"other");
  box.SetSel(0, -1);
  EXPECT_EQ(box.GetLineCount(), 0);
}

}  // namespace
