#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgMsgBox.h"
#include "DrawnTestSupport.h"
#include "plat/ui/RecordingDC.h"

namespace {

using namespace plat::ui;

// A box whose painting the test records.
class PaintedBox : public CDlgMsgBox {
 public:
  using CDlgMsgBox::CDlgMsgBox;
  std::vector<DrawCall> Texts() {
    RecordingDC dc;
    OnPaint(dc);
    std::vector<DrawCall> out;
    for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) {
      if (!(call.text.flags & DT_CALCRECT)) out.push_back(call);
    }
    return out;
  }
  std::vector<DrawCall> Fills() {
    RecordingDC dc;
    OnPaint(dc);
    return dc.CallsOf(DrawCall::Kind::Fill);
  }
};

MsgBoxSettings Settings(std::wstring text, plat::UINT buttons = 1, std::wstring caption = L"提示") {
  MsgBoxSettings s;
  s.text = std::move(text);
  s.caption = std::move(caption);
  s.checkText = L"下次不再提示";
  s.buttonFlags = buttons;
  s.iconFlags = 0x20;
  return s;
}

const DrawCall* TextOf(const std::vector<DrawCall>& texts, const std::wstring& text) {
  for (const DrawCall& call : texts) {
    if (call.text.text == text) return &call;
  }
  return nullptr;
}

class BoxPaintTest : public drawntest::DrawnTest {};

struct PlacementCase {
  const char* name;
  std::wstring text;
  RECT rect;
  bool note;
};

// The message is measured in the stock font (16 pixels a CJK character): narrower than
// 300 pixels it is drawn in the one-line rectangle; the selection-limit text always is;
// the delete question keeps the tall rectangle and gets the grey recycle note under it.
TEST_F(BoxPaintTest, MessagePlacement) {
  const RECT oneLine{75, 95, 360, 120};
  const RECT tall{75, 85, 360, 130};
  const PlacementCase cases[] = {
      {"short", L"是否要保存设置？", oneLine, false},
      {"18 characters, 288 pixels", std::wstring(18, L'字'), oneLine, false},
      {"19 characters, 304 pixels", std::wstring(19, L'字'), tall, false},
      {"selection limit", L"最多只能选取200个哦，减一点再试一试吧", oneLine, false},
      {"delete question", L"确定要删除选择的内容吗？", tall, true},
      {"delete question with a blank", L"确定要删除选择的内容吗？ ", oneLine, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintedBox box(Settings(c.text));
    ASSERT_TRUE(box.Create(nullptr));
    const auto texts = box.Texts();
    const DrawCall* message = TextOf(texts, c.text);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text.bounds, c.rect);
    EXPECT_EQ(message->color.ToRgb(), RGB(55, 55, 55));
    EXPECT_EQ(message->text.font, Font(L"微软雅黑", -14));
    const DrawCall* note = TextOf(texts, L"（删除后可在Tessaly回收站找回）");
    ASSERT_EQ(note != nullptr, c.note);
    if (!note) continue;
    EXPECT_EQ(note->text.bounds, (RECT{75, 105, 360, 130}));
    EXPECT_EQ(note->color.ToRgb(), RGB(132, 132, 132));
    EXPECT_EQ(note->text.font, Font(L"微软雅黑", -12));
  }
}

// A message too long for the box is cut at whole lines above y = 130; "&" is shown as it is.
TEST_F(BoxPaintTest, LongMessageIsClippedAtTheBottom) {
  const std::wstring text = L"A&B " + std::wstring(200, L'长');
  PaintedBox box(Settings(text));
  ASSERT_TRUE(box.Create(nullptr));
  const auto texts = box.Texts();
  const DrawCall* message = TextOf(texts, text);
  ASSERT_NE(message, nullptr);
  ASSERT_GE(message->text.lines.size(), 2u);
  for (const TextLine& line : message->text.lines) EXPECT_LE(line.rect.bottom, 130);
  EXPECT_EQ(message->text.lines[0].text.substr(0, 3), L"A&B");
}

// The caption is one white line in the message font; wider than 250 pixels it ends in an
// ellipsis.
TEST_F(BoxPaintTest, CaptionEllipsis) {
  for (const std::wstring& caption : {std::wstring(L"温馨提示"), std::wstring(30, L'题')}) {
    PaintedBox box(Settings(L"x", 1, caption));
    ASSERT_TRUE(box.Create(nullptr));
    const auto texts = box.Texts();
    const DrawCall* drawn = TextOf(texts, caption);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->text.bounds, (RECT{10, 8, 260, 31}));
    EXPECT_EQ(drawn->color.ToRgb(), RGB(255, 255, 255));
    const std::wstring& shown = drawn->text.lines.at(0).text;
    const bool cut = caption.size() > 20;
    EXPECT_EQ(shown.size() >= 3 && shown.substr(shown.size() - 3) == L"...", cut);
    if (!cut) {
      EXPECT_EQ(shown, caption);
    }
  }
}

struct ButtonCase {
  const char* name;
  plat::UINT flags;
  const wchar_t* okLabel;
  RECT okRect;
  bool closeLabel;
  bool checkLabel;
};

// The buttons' labels and places by flag: OK alone at the right edge or left of "关闭";
// "安装" with 0x800; the check-box label only with a check-box bit.
TEST_F(BoxPaintTest, ButtonsAndLabels) {
  const ButtonCase cases[] = {
      {"one button", 0x0001, L"确定", {316, 176, 388, 202}, false, false},
      {"two buttons", 0x0002, L"确定", {237, 176, 310, 202}, true, false},
      {"install", 0x0801, L"安装", {316, 176, 388, 202}, false, false},
      {"check box", 0x1002, L"确定", {237, 176, 310, 202}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintedBox box(Settings(L"是否继续？", c.flags));
    ASSERT_TRUE(box.Create(nullptr));
    const auto texts = box.Texts();
    const DrawCall* ok = TextOf(texts, c.okLabel);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text.bounds, c.okRect);
    EXPECT_EQ(ok->color.ToRgb(), RGB(255, 255, 255));
    const DrawCall* close = TextOf(texts, L"关闭");
    ASSERT_EQ(close != nullptr, c.closeLabel);
    if (close) {
      EXPECT_EQ(close->text.bounds, (RECT{316, 176, 388, 202}));
    }
    const DrawCall* label = TextOf(texts, L"下次不再提示");
    ASSERT_EQ(label != nullptr, c.checkLabel);
    if (label) {
      EXPECT_EQ(label->text.bounds, (RECT{32, 184, 122, 204}));
    }
  }
}

// The title band fills (0, 0, w, 35) and the body (0, 36, w, h); row 35 is left alone.
TEST_F(BoxPaintTest, BandAndBody) {
  PaintedBox box(Settings(L"x"));
  ASSERT_TRUE(box.Create(nullptr));
  const auto fills = box.Fills();
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (RECT{0, 0, 400, 35}));
  EXPECT_EQ(fills[0].color.ToRgb(), RGB(108, 0, 182));
  EXPECT_EQ(fills[1].rect, (RECT{0, 36, 400, 210}));
  EXPECT_EQ(fills[1].color.ToRgb(), RGB(253, 253, 253));
}

}  // namespace
