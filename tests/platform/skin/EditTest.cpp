#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "plat/Text.h"
#include "plat/Utf16Units.h"
#include "support/UiTyping.h"
#include "support/WideNames.h"

using namespace skintest;

namespace {

const char* kEdits = R"(
  <edit name="User" rect="10,10,110,30" maxlength="4"/>
  <edit name="Search" rect="10,40,110,60" notifyEnter="true" tip="搜索我的文件"/>
  <edit name="Pwd" rect="120,10,190,30" password="true" text="secret"/>
  <container name="Page" rect="0,70,200,100">
    <edit name="Note" rect="10,0,190,30" multiline="true"/>
  </container>)";

class SkinEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Edits", kEdits, 200, 100);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Edits", log_.Window(), &host_);
    ASSERT_TRUE(form_);
    host_.show();
  }
  CtrlBase* H(const wchar_t* name) { return Find(form_, name); }
  // The edit widget on the element (a multi-line edit's point lands on its viewport).
  QWidget* Widget(const wchar_t* name) {
    QWidget* at = TargetAt(&host_, Centre(H(name)));
    auto* text = qobject_cast<QPlainTextEdit*>(at->parentWidget());
    return text ? text : at;
  }
  std::vector<LPARAM> Changes(CtrlBase* handle) const {
    std::vector<LPARAM> changes;
    for (const Received& r : log_.Of(WM_DUI_EDITCHANGE)) {
      if (r.wParam == reinterpret_cast<WPARAM>(handle)) changes.push_back(r.lParam);
    }
    return changes;
  }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  QWidget host_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// Edits are real edit widgets on the element's rectangle, with the text of the form.
TEST_F(SkinEdit, EditsAreRealWidgets) {
  auto* pwd = qobject_cast<QLineEdit*>(Widget(L"Pwd"));
  ASSERT_TRUE(pwd);
  EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
  EXPECT_EQ(pwd->text(), "secret");
  EXPECT_EQ(On(H(L"Pwd")).GetEditText(), L"secret");
  EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(Widget(L"Note")));
}

// Each typed character reports WM_DUI_EDITCHANGE with the edit's handle and lParam 0; the
// text then reads back as typed.
TEST_F(SkinEdit, TypingReportsEveryChange) {
  QTest::keyClicks(Widget(L"User"), "ab");
  EXPECT_EQ(Changes(H(L"User")), (std::vector<LPARAM>{DUI_EDIT_TYPED, DUI_EDIT_TYPED}));
  EXPECT_EQ(On(H(L"User")).GetEditText(), L"ab");
  EXPECT_EQ(On(H(L"User")).GetText(), L"ab");
}

// Text set by the program reads back unchanged, the empty text too, and reports nothing.
TEST_F(SkinEdit, SetTextReadsBackWithoutNotifying) {
  for (const wchar_t* text : {L"13800138000", L"", L"中文 text"}) {
    On(H(L"Search")).SetEditText(text);
    EXPECT_EQ(On(H(L"Search")).GetEditText(), text);
    On(H(L"Note")).SetEditText(text);
    EXPECT_EQ(On(H(L"Note")).GetEditText(), text);
  }
  EXPECT_TRUE(log_.Of(WM_DUI_EDITCHANGE).empty());
}

// At its length limit an edit refuses a character and says so with a non-zero lParam; the
// text stays. With a selection the character replaces it as usual.
TEST_F(SkinEdit, TheLengthLimitIsReported) {
  QTest::keyClicks(Widget(L"User"), "abcd");
  log_.Clear();
  QTest::keyClicks(Widget(L"User"), "e");
  EXPECT_EQ(Changes(H(L"User")), (std::vector<LPARAM>{DUI_EDIT_LIMIT}));
  EXPECT_EQ(On(H(L"User")).GetEditText(), L"abcd");
  log_.Clear();
  qobject_cast<QLineEdit*>(Widget(L"User"))->selectAll();
  QTest::keyClicks(Widget(L"User"), "z");
  EXPECT_EQ(Changes(H(L"User")), (std::vector<LPARAM>{DUI_EDIT_TYPED}));
  EXPECT_EQ(On(H(L"User")).GetEditText(), L"z");
}

// The limit counts UTF-16 units as the forms' limits mean them, and a character beyond
// U+FFFF enters whole or not at all: typed, pasted or set by the program, never half a pair.
TEST_F(SkinEdit, TheLimitKeepsCharactersWhole) {
  auto* edit = qobject_cast<QLineEdit*>(Widget(L"User"));
  ASSERT_TRUE(edit);
  for (const support::WideName& c : support::WideNames()) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    const int units = static_cast<int>(plat::Utf16Length(c.name));
    const std::wstring shorter(plat::CutToUtf16Units(c.name, units - 1));
    edit->setMaxLength(units);
    On(H(L"User")).SetEditText(L"");
    log_.Clear();
    support::TypeText(edit, c.name);
    EXPECT_EQ(On(H(L"User")).GetEditText(), c.name);
    support::TypeText(edit, L"\U0001F600");
    EXPECT_EQ(On(H(L"User")).GetEditText(), c.name);
    EXPECT_EQ(Changes(H(L"User")).back(), DUI_EDIT_LIMIT);

    edit->setMaxLength(units - 1);
    On(H(L"User")).SetEditText(c.name);
    EXPECT_EQ(On(H(L"User")).GetEditText(), shorter);
    On(H(L"User")).SetEditText(L"");
    QApplication::clipboard()->setText(QString::fromStdWString(c.name));
    edit->paste();
    EXPECT_EQ(On(H(L"User")).GetEditText(), shorter);
    On(H(L"User")).SetEditText(L"\U00020000");
    edit->setMaxLength(3);
    edit->setCursorPosition(0);
    QApplication::clipboard()->setText(QString::fromStdWString(L"x\U0001F600"));
    edit->paste();
    EXPECT_EQ(On(H(L"User")).GetEditText(), L"x\U00020000");
    EXPECT_EQ(edit->cursorPosition(), 1);
  }
}

// Enter reports lParam 13 only where the form asks for it; elsewhere it reports nothing,
// so a password edit never mistakes Enter for the length limit.
TEST_F(SkinEdit, EnterIsReportedOnRequest) {
  QTest::keyClick(Widget(L"Search"), Qt::Key_Return);
  QTest::keyClick(Widget(L"User"), Qt::Key_Return);
  QTest::keyClick(Widget(L"Pwd"), Qt::Key_Return);
  ASSERT_EQ(log_.Of(WM_DUI_EDITCHANGE).size(), 1u);
  EXPECT_EQ(Changes(H(L"Search")), (std::vector<LPARAM>{DUI_EDIT_ENTER}));
}

// Focus moving between edits reports the loss on the one and the gain on the other.
TEST_F(SkinEdit, FocusChangesAreReported) {
  QApplication::setActiveWindow(&host_);
  On(H(L"User")).SetFocus();
  EXPECT_EQ(On(H(L"User")).HasFocus(), DUI_TRUE);
  On(H(L"Search")).SetFocus();
  EXPECT_EQ(On(H(L"User")).HasFocus(), DUI_FALSE);
  std::vector<std::pair<UINT, CtrlBase*>> focus;
  for (const Received& r : log_.All()) focus.emplace_back(r.message, reinterpret_cast<CtrlBase*>(r.wParam));
  EXPECT_EQ(focus, (std::vector<std::pair<UINT, CtrlBase*>>{{WM_DUI_EDITSETFOCUS, H(L"User")},
                                                             {WM_DUI_EDITKILLFOCUS, H(L"User")},
                                                             {WM_DUI_EDITSETFOCUS, H(L"Search")}}));
}

// The multi-line edit reports typing as well.
TEST_F(SkinEdit, MultiLineEditsReportTyping) {
  QTest::keyClicks(Widget(L"Note"), "x");
  EXPECT_EQ(Changes(H(L"Note")), (std::vector<LPARAM>{DUI_EDIT_TYPED}));
  EXPECT_EQ(On(H(L"Note")).GetEditText(), L"x");
}

// An edit's widget follows its element: hidden with its container, disabled with it,
// moved with it.
TEST_F(SkinEdit, TheWidgetFollowsTheElement) {
  QWidget* note = Widget(L"Note");
  On(H(L"Page")).SetVisible(DUI_FALSE);
  EXPECT_FALSE(note->isVisible());
  On(H(L"Page")).SetVisible(DUI_TRUE);
  EXPECT_TRUE(note->isVisible());
  QWidget* user = Widget(L"User");
  On(H(L"User")).SetEnabled(DUI_FALSE);
  EXPECT_FALSE(user->isEnabled());
  On(H(L"User")).SetRect({50, 40, 150, 60});
  EXPECT_TRUE(QRect(50, 40, 100, 20).contains(user->geometry()));
}

// The form's hint shows grey while the edit is empty; the program can change it, on a
// multi-line edit too.
TEST_F(SkinEdit, HintsComeFromTheFormAndTheProgram) {
  auto* search = qobject_cast<QLineEdit*>(Widget(L"Search"));
  ASSERT_TRUE(search);
  EXPECT_EQ(search->placeholderText(), QStringLiteral("搜索我的文件"));
  On(H(L"Search")).SetEditTip(L"");
  EXPECT_TRUE(search->placeholderText().isEmpty());
  On(H(L"Note")).SetEditTip(L"输入手机号或邮箱地址，用逗号或回车分隔");
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(Widget(L"Note"))->placeholderText(),
            QStringLiteral("输入手机号或邮箱地址，用逗号或回车分隔"));
}

namespace {

// Right-clicks the widget where it gets the request (a multi-line edit's viewport); the menu
// that came up.
QMenu* OpenContextMenu(QWidget* widget) {
  auto* text = qobject_cast<QPlainTextEdit*>(widget);
  QWidget* target = text != nullptr ? text->viewport() : widget;
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(target, &request);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

std::vector<std::pair<QString, bool>> Items(const QMenu& menu) {
  std::vector<std::pair<QString, bool>> items;
  for (QAction* action : menu.actions()) items.emplace_back(action->text(), action->isEnabled());
  return items;
}

}  // namespace

// An edit's context menu holds copy, paste, delete and cut with the kit's Chinese captions,
// which the program can change; each acts on the selection, edits report as typing, and a
// password is never copied or cut.
TEST_F(SkinEdit, ContextMenuActsWithItsCaptions) {
  QApplication::clipboard()->setText(QStringLiteral("贴"));
  auto* user = qobject_cast<QLineEdit*>(Widget(L"User"));
  user->setText(QStringLiteral("abc"));
  user->setSelection(0, 1);
  QMenu* menu = OpenContextMenu(user);
  ASSERT_TRUE(menu);
  using Item = std::pair<QString, bool>;
  EXPECT_EQ(Items(*menu), (std::vector<Item>{{"复制", true}, {"粘贴", true}, {"删除", true}, {"剪切", true}}));
  menu->actions()[2]->trigger();
  EXPECT_EQ(On(H(L"User")).GetEditText(), L"bc");
  EXPECT_EQ(Changes(H(L"User")), (std::vector<LPARAM>{DUI_EDIT_TYPED}));
  menu->close();

  On(H(L"User")).SetEditMenuText(3, L"剪下");
  user->setSelection(0, 1);
  menu = OpenContextMenu(user);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("剪下"));
  menu->actions()[3]->trigger();
  EXPECT_EQ(On(H(L"User")).GetEditText(), L"c");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("b"));
  menu->close();

  auto* pwd = qobject_cast<QLineEdit*>(Widget(L"Pwd"));
  pwd->selectAll();
  menu = OpenContextMenu(pwd);
  ASSERT_TRUE(menu);
  EXPECT_EQ(Items(*menu), (std::vector<Item>{{"复制", false}, {"粘贴", true}, {"删除", true}, {"剪切", false}}));
  menu->close();

  menu = OpenContextMenu(Widget(L"Note"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->actions().size(), 4);
  menu->actions()[1]->trigger();
  EXPECT_EQ(On(H(L"Note")).GetEditText(), L"b") << "the text cut before";
  menu->close();
}
