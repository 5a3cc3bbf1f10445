#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "WizardFixture.h"
#include "Wizard/CUIMessageBox.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

// The box with a way to act on it from inside its modal loop.
class TestBox : public CUIMessageBox {
 public:
  using CUIMessageBox::CUIMessageBox;
  plat::ui::INT_PTR RunWith(const std::function<void()>& during, plat::HWND owner = nullptr) {
    QObject guard;  // a run that ends before the timer fires drops it
    QTimer::singleShot(0, &guard, [during] { during(); });
    return DoModal(owner);
  }
  void Save(const std::string& name) {
    plat::ui::SaveWindowPng(GetSafeHwnd(), plat::ui::ScreenshotDir() + "/" + name + ".png");
  }
};

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = wizardtest::OpenInstallSkin();
    ASSERT_TRUE(skin_);
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  IDUIControlBase* Pick(const wchar_t* name) {
    CtrlBase* control = _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name));
    control->ctrl->SelectElement(control->id);
    return control->ctrl;
  }
  void Click(TestBox& box, const wchar_t* name) {
    const DuiRect r = Pick(name)->GetRect();
    const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* target = box.Widget()->childAt(point);
    if (target == nullptr) target = box.Widget();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(box.Widget(), point));
  }
  std::unique_ptr<Skin> skin_;
};

}  // namespace

// The buttons by flag: OK and cancel with the skin's texts; "继续安装" instead of "确定";
// OK alone standing where cancel stood. Each is saved as a screenshot.
TEST_F(MessageBoxTest, ButtonsByFlag) {
  struct Case {
    int buttons;
    const wchar_t* okText;
    bool cancelShown;
    const char* shot;
  };
  const Case cases[] = {
      {0x180, L"确定", true, "install_box_okcancel"},
      {0x1000, L"继续安装", true, "install_box_goon"},
      {0x1800, L"继续安装", true, "install_box_both_texts"},
      {0x0800, L"安装", true, "install_box_install"},
      {0x0001, L"确定", false, "install_box_ok"},
  };
  for (const Case& c : cases) {
    TestBox box(skin_.get(), L"目录无效，请重新选择。", L"Tessaly管家 安装向导", c.buttons, 0x20);
    std::wstring okText;
    bool cancelShown = true;
    DuiRect ok{};
    DuiRect cancel{};
    box.RunWith([&] {
      okText = Pick(L"OkBtn")->GetEditText();
      cancelShown = Pick(L"CancelBtn")->IsVisible() == DUI_TRUE;
      ok = Pick(L"OkBtn")->GetLayout();
      cancel = Pick(L"CancelBtn")->GetLayout();
      EXPECT_EQ(Pick(L"MsgBoxCaptionStatic")->GetEditText(), L"Tessaly管家 安装向导");
      EXPECT_EQ(Pick(L"IconAndContentBtn")->GetEditText(), L"目录无效，请重新选择。");
      box.Save(c.shot);
      box.EndDialog(1);
    });
    EXPECT_EQ(okText, c.okText) << c.shot;
    EXPECT_EQ(cancelShown, c.cancelShown) << c.shot;
    if (!c.cancelShown) {
      EXPECT_EQ(ok.left, cancel.left) << "OK stands where cancel stood";
      EXPECT_EQ(ok.right, cancel.right);
    }
  }
}

// A text longer than the form's room makes the box taller until all of it shows: the
// text's element holds the text's height, the buttons stand below it, inside the box; a
// short text keeps the form's size.
TEST_F(MessageBoxTest, LongTextGrowsTheBox) {
  const std::wstring longText =
      L"目录无效，请重新选择。以root身份为所有用户安装时，安装目录和它的每一级上级目录都必须属于root，且只有root可以写入；"
      L"“/work/builds/a rather long folder name/其他用户的程序/apps”不是这样的目录。请选择/opt这样的目录，"
      L"或以普通用户身份安装到自己的目录。";
  for (const auto& [text, grows] : {std::pair<std::wstring, bool>{L"目录无效，请重新选择。", false}, {longText, true}}) {
    TestBox box(skin_.get(), text, L"Tessaly管家 安装向导", 0x1, 0x40);
    int needed = 0;
    DuiRect content{}, ok{};
    plat::ui::RECT client{};
    box.RunWith([&] {
      IDUIControlBase* element = Pick(L"IconAndContentBtn");
      needed = element->TextHeight();
      content = element->GetRect();
      ok = Pick(L"OkBtn")->GetRect();
      plat::ui::GetClientRect(box.GetSafeHwnd(), &client);
      box.Save(grows ? "install_box_long_text" : "install_box_short_text");
      box.EndDialog(1);
    });
    EXPECT_GT(needed, 0);
    EXPECT_GE(content.Height(), needed) << "all of the text shows";
    EXPECT_GE(ok.top, content.bottom);
    EXPECT_LE(ok.bottom, client.bottom);
    EXPECT_EQ(client.bottom - client.top > 170, grows) << client.bottom - client.top;
  }
}

// The answers: OK and Enter give 1; cancel, close and Esc give 2 (with OK alone too).
TEST_F(MessageBoxTest, AnswersByClickAndKey) {
  struct Case {
    int buttons;
    const wchar_t* click;  // nullptr: a key
    Qt::Key key;
    plat::ui::INT_PTR result;
  };
  const Case cases[] = {
      {0x1000, L"OkBtn", Qt::Key_unknown, 1},  {0x1000, L"CancelBtn", Qt::Key_unknown, 2},
      {0x1000, L"CloseBtn", Qt::Key_unknown, 2}, {0x1, nullptr, Qt::Key_Escape, 2},
      {0x180, nullptr, Qt::Key_Return, 1},
  };
  for (const Case& c : cases) {
    TestBox box(skin_.get(), L"是否退出安装。", L"提示", c.buttons, 0x10);
    const auto result = box.RunWith([&] {
      if (c.click != nullptr) Click(box, c.click);
      else QTest::keyClick(box.Widget(), c.key);
    });
    EXPECT_EQ(result, c.result) << (c.click != nullptr ? plat::ToUtf8(c.click) : "key");
  }
}

// The icon by flag, first match in the order warning, information, question, error: 0x28
// shows the warning picture (orange) and 0x40 the error picture (red).
TEST_F(MessageBoxTest, IconByFlag) {
  for (const auto& [icon, colour] : {std::pair<int, QRgb>{0x28, qRgb(0xF5, 0xA6, 0x23)}, {0x40, qRgb(0xE5, 0x48, 0x4D)}}) {
    TestBox box(skin_.get(), L"文字", L"提示", 1, icon);
    QImage shot;
    DuiRect r{};
    box.RunWith([&] {
      r = Pick(L"IconAndContentBtn")->GetRect();
      const std::string file = plat::ui::ScreenshotDir() + "/install_box_icon_" + std::to_string(icon) + ".png";
      plat::ui::SaveWindowPng(box.GetSafeHwnd(), file);
      shot.load(QString::fromStdString(file));
      box.EndDialog(1);
    });
    ASSERT_FALSE(shot.isNull());
    // The picture sits at the button's left, vertically centred; sample just inside its ring.
    const QRgb pixel = shot.pixel(r.left + 4, (r.top + r.bottom) / 2);
    EXPECT_EQ(pixel & 0xFFFFFF, colour & 0xFFFFFF) << icon;
  }
}

// Without a skin the box cannot be made: -1. Without an owner it is centred on the screen.
TEST_F(MessageBoxTest, NoSkinAndNoOwner) {
  EXPECT_EQ(CUIMessageBox::Show(nullptr, nullptr, L"x", L"y", 1, 0x20), -1);
  TestBox box(skin_.get(), L"文字", L"提示", 1, 0x20);
  plat::ui::RECT placed{};
  box.RunWith([&] {
    plat::ui::GetWindowRect(box.GetSafeHwnd(), &placed);
    box.EndDialog(1);
  }, reinterpret_cast<plat::HWND>(0x1234));
  const int width = plat::ui::GetSystemMetrics(0);
  const int height = plat::ui::GetSystemMetrics(1);
  EXPECT_NEAR((placed.left + placed.right) / 2, width / 2, 1);
  EXPECT_NEAR((placed.top + placed.bottom) / 2, height / 2, 1);
}
