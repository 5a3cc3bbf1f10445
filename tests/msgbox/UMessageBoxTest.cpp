#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "BoxDriver.h"
#include "DrawnTestSupport.h"
#include "OrvaneMsgBox.h"
#include "plat/ui/WindowApi.h"

namespace {

using namespace plat::ui;
using boxtest::Grab;
using boxtest::PixelAt;
using drawntest::Near;

constexpr COLORREF kBand = RGB(108, 0, 182);
constexpr COLORREF kBody = RGB(253, 253, 253);
constexpr COLORREF kBorder = RGB(170, 170, 170);
constexpr COLORREF kOkNormal = RGB(0x6C, 0x00, 0xB6);
constexpr COLORREF kOkHover = RGB(0x7F, 0x1F, 0xCB);
constexpr COLORREF kOkPressed = RGB(0x55, 0x00, 0x8F);
constexpr COLORREF kCloseNormal = RGB(255, 255, 255);

// Probe points: inside the OK picture at the right edge (one button) or left of "关闭"
// (two buttons), clear of the label; inside the check-box picture, off its tick; inside the
// icon's disc, off its glyph.
constexpr QPoint kRightButton{321, 189};
constexpr QPoint kLeftButton{242, 189};
constexpr QPoint kCheckBox{17, 189};
constexpr QPoint kIcon{44, 107};

struct Call {
  std::wstring text = L"是否要保存设置？";
  std::wstring caption;
  plat::UINT buttons = 1;
  plat::UINT icons = 0x20;
  plat::UINT autoCloseMs = 0;
  std::wstring checkText = L"下次不再提示";
};

int Show(const Call& c, int* check = nullptr, plat::HWND parent = nullptr) {
  return UMessageBox(parent, c.text.c_str(), c.caption.c_str(), c.buttons, c.icons, 0, c.autoCloseMs,
                     c.checkText.c_str(), check);
}

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

class UMessageBoxTest : public drawntest::DrawnTest {};

struct LookCase {
  const char* name;
  plat::UINT buttons;
  plat::UINT icons;
  COLORREF icon;
  int check;  // -1 no check box, else its state
};

// For the callers' flag combinations and the check-box flags: the band and body colours,
// one button at the right edge or OK left of "关闭", the icon of the flags and the check
// box's state, each with a screenshot.
TEST_F(UMessageBoxTest, LookByFlags) {
  const LookCase cases[] = {
      {"notice", 1, 0x20, RGB(0xF0, 0xA0, 0x20), -1},
      {"question", 2, 0x10, RGB(0x8A, 0x33, 0xD6), -1},
      {"feedback", 1, 1, RGB(0x6C, 0x00, 0xB6), -1},
      {"error icon", 1, 0x40, RGB(0xE5, 0x48, 0x4D), -1},
      {"both icon bits", 2, 0x30, RGB(0xF0, 0xA0, 0x20), -1},
      {"install", 0x0801, 0x20, RGB(0xF0, 0xA0, 0x20), -1},
      {"checked", 0x1001, 0x20, RGB(0xF0, 0xA0, 0x20), 1},
      {"unchecked", 0x2002, 0x10, RGB(0x8A, 0x33, 0xD6), 0},
      {"both check bits", 0x3002, 0x10, RGB(0x8A, 0x33, 0xD6), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.caption = L"外观-" + std::wstring(c.name, c.name + std::char_traits<char>::length(c.name));
    call.buttons = c.buttons;
    call.icons = c.icons;
    QImage shot;
    const int result = boxtest::WithBox(Q(call.caption), [&](QWidget* box) {
      shot = Grab(box, c.name);
      QTest::keyClick(box, Qt::Key_Escape);
    }, [&] { return Show(call); });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(shot.size(), QSize(400, 210));
    EXPECT_TRUE(Near(PixelAt(shot, 300, 3), kBand));
    EXPECT_TRUE(Near(PixelAt(shot, 270, 30), kBand));
    EXPECT_TRUE(Near(PixelAt(shot, 5, 60), kBody));
    EXPECT_TRUE(Near(PixelAt(shot, 380, 150), kBody));
    for (const QPoint edge : {QPoint(0, 120), QPoint(399, 120), QPoint(200, 209), QPoint(0, 209)}) {
      EXPECT_TRUE(Near(PixelAt(shot, edge.x(), edge.y()), kBorder)) << edge.x() << "," << edge.y();
    }
    const bool one = c.buttons & 1;
    EXPECT_TRUE(Near(PixelAt(shot, kRightButton.x(), kRightButton.y()), one ? kOkNormal : kCloseNormal));
    EXPECT_TRUE(Near(PixelAt(shot, kLeftButton.x(), kLeftButton.y()), one ? kBody : kOkNormal));
    EXPECT_TRUE(Near(PixelAt(shot, kIcon.x(), kIcon.y()), c.icon, 2));
    const COLORREF check = c.check < 0 ? kBody : c.check ? RGB(0x6C, 0x00, 0xB6) : RGB(255, 255, 255);
    EXPECT_TRUE(Near(PixelAt(shot, kCheckBox.x(), kCheckBox.y()), check));
  }
}

// The delete question carries the grey recycle note under it: the darkest ink in the
// note's rows is the note's grey; another one-line message leaves its dark ink there.
TEST_F(UMessageBoxTest, RecycleNoteByText) {
  const struct {
    const char* name;
    std::wstring text;
    int darkest;
  } cases[] = {
      {"delete question", L"确定要删除选择的内容吗？", 132},
      {"other question", L"确定要删除这些内容吗？", 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.caption = L"回收站-" + std::wstring(c.name, c.name + std::char_traits<char>::length(c.name));
    call.text = c.text;
    call.buttons = 2;
    QImage shot;
    boxtest::WithBox(Q(call.caption), [&](QWidget* box) {
      shot = Grab(box, std::string("note-") + c.name);
      QTest::keyClick(box, Qt::Key_Escape);
    }, [&] { return Show(call); });
    EXPECT_NEAR(boxtest::DarkestIn(shot, 75, 107, 360, 125), c.darkest, 6);
  }
}

struct EndCase {
  const char* name;
  plat::UINT buttons;
  plat::UINT autoCloseMs;
  std::function<void(QWidget*)> act;
  int result;
};

// What ends the box and with which result: OK and Enter and the timer give 1; both close
// buttons, Esc and Alt+F4 give 2.
TEST_F(UMessageBoxTest, ResultOfEachWayToClose) {
  const EndCase cases[] = {
      {"OK alone", 1, 0, [](QWidget* b) { boxtest::ClickAt(b, 352, 189); }, 1},
      {"OK of two", 2, 0, [](QWidget* b) { boxtest::ClickAt(b, 273, 189); }, 1},
      {"关闭", 2, 0, [](QWidget* b) { boxtest::ClickAt(b, 352, 189); }, 2},
      {"title close", 1, 0, [](QWidget* b) { boxtest::ClickAt(b, 377, 17); }, 2},
      {"Enter", 2, 0, [](QWidget* b) { QTest::keyClick(b, Qt::Key_Return); }, 1},
      {"Esc", 1, 0, [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); }, 2},
      {"Alt+F4", 1, 0, [](QWidget* b) { QTest::keyClick(b, Qt::Key_F4, Qt::AltModifier); }, 2},
      {"timer of 100 ms", 2, 100, [](QWidget*) {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.caption = L"结束-" + std::wstring(c.name, c.name + std::char_traits<char>::length(c.name));
    call.buttons = c.buttons;
    call.autoCloseMs = c.autoCloseMs;
    EXPECT_EQ(boxtest::WithBox(Q(call.caption), c.act, [&] { return Show(call); }), c.result);
  }
}

struct CheckCase {
  const char* name;
  plat::UINT buttons;
  plat::UINT autoCloseMs;
  int clicksOnBox;
  std::function<void(QWidget*)> end;
  int result;
  int check;
};

// The final check state reaches the caller whatever ended the box; without a check-box bit
// nothing is written.
TEST_F(UMessageBoxTest, CheckStateReachesTheCaller) {
  auto esc = [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); };
  auto ok = [](QWidget* b) { boxtest::ClickAt(b, 352, 189); };
  auto none = [](QWidget*) {};
  const CheckCase cases[] = {
      {"checked, toggled, cancelled", 0x1001, 0, 1, esc, 2, 0},
      {"unchecked, toggled, OK", 0x2001, 0, 1, ok, 1, 1},
      {"both bits, cancelled", 0x3002, 0, 0, esc, 2, 1},
      {"checked, toggled twice, title close", 0x1001, 0, 2, [](QWidget* b) { boxtest::ClickAt(b, 377, 17); }, 2, 1},
      {"unchecked, timer", 0x2001, 100, 0, none, 1, 0},
      {"no check box", 0x0001, 0, 0, esc, 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.caption = L"勾选-" + std::wstring(c.name, c.name + std::char_traits<char>::length(c.name));
    call.buttons = c.buttons;
    call.autoCloseMs = c.autoCloseMs;
    int check = 7;
    const int result = boxtest::WithBox(Q(call.caption), [&](QWidget* b) {
      for (int i = 0; i < c.clicksOnBox; ++i) boxtest::ClickAt(b, 20, 192);
      EXPECT_TRUE(drawntest::PumpPosted());  // the posted clicks arrive before the key, as queued input would
      c.end(b);
    }, [&] { return Show(call, &check); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(check, c.check);
  }
}

// The OK button shows its hover picture under the mouse and its pressed picture while
// pressed; released outside it, nothing is chosen and it is back to normal.
TEST_F(UMessageBoxTest, ButtonStatesUnderTheMouse) {
  Call call;
  call.caption = L"按钮状态";
  std::vector<COLORREF> seen;
  bool stillUp = false;
  const int result = boxtest::WithBox(Q(call.caption), [&](QWidget* b) {
    auto probe = [&](const char* name) { seen.push_back(PixelAt(Grab(b, name), kRightButton.x(), kRightButton.y()).ToRgb()); };
    probe("ok-normal");
    boxtest::MoveTo(b, 352, 189);
    probe("ok-hover");
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(352, 189));
    probe("ok-pressed");
    drawntest::SendMove(b, QPoint(200, 150), Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_TRUE(drawntest::PumpPosted());
    stillUp = boxtest::FindBox(Q(call.caption)) != nullptr;
    probe("ok-released-outside");
    QTest::keyClick(b, Qt::Key_Escape);
  }, [&] { return Show(call); });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(stillUp);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], kOkNormal);
  EXPECT_EQ(seen[1], kOkHover);
  EXPECT_EQ(seen[2], kOkPressed);
  EXPECT_EQ(seen[3], kOkNormal);
}

// A press outside the controls drags the box; its shadow follows, larger by the margins
// 27, 23, 27, 31 and shown with it.
TEST_F(UMessageBoxTest, DragMovesBoxAndShadow) {
  Call call;
  call.caption = L"拖动";
  QPoint moved;
  QRect box, shadow;
  boxtest::WithBox(Q(call.caption), [&](QWidget* b) {
    const QPoint start = b->pos();
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_TRUE(drawntest::PumpPosted());  // the posted caption press starts the drag
    drawntest::SendMove(b, QPoint(240, 180), Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(240, 180));
    EXPECT_TRUE(drawntest::PumpPosted());
    moved = b->pos() - start;
    box = b->frameGeometry();
    for (QWidget* child : b->findChildren<QWidget*>()) {
      if (child->isWindow() && child->isVisible()) shadow = child->frameGeometry();
    }
    QTest::keyClick(b, Qt::Key_Escape);
  }, [&] { return Show(call); });
  EXPECT_EQ(moved, QPoint(40, 30));
  EXPECT_EQ(shadow, box.adjusted(-27, -23, 27, 31));
}

// The box is titled with its caption and centred on the screen; null texts read as empty.
TEST_F(UMessageBoxTest, TitleAndPlace) {
  Call call;
  call.caption = L"居中";
  QRect geometry;
  boxtest::WithBox(Q(call.caption), [&](QWidget* b) {
    geometry = b->frameGeometry();
    QTest::keyClick(b, Qt::Key_Escape);
  }, [&] { return Show(call); });
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_EQ(geometry.size(), QSize(400, 210));
  EXPECT_LE(std::abs(geometry.center().x() - Width(screen) / 2), 1);
  EXPECT_EQ(UMessageBox(nullptr, nullptr, nullptr, 1, 0, 0, 100, nullptr, nullptr), 1);
}

}  // namespace
