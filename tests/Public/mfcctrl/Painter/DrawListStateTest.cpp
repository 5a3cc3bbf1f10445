#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ListPainterFixture.h"
#include "Untils/Untils.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"

namespace list_test {
namespace {

using plat::ui::DrawCall;

// Each transfer state's text and cancel command, read from the low half of State.
TEST(TransferStateTextTest, TextsAndCancelCommands) {
  const struct {
    int state, progress;
    const wchar_t* text;
    int cancel;
  } cases[] = {
      {101, 3, L"任务分析中(3%)", VCC_CANCEL_UPLOAD},
      {201, 0, L"任务分析中(0%)", VCC_CANCEL_DOWNLOAD},
      {150, 45, L"正在上传(45%)", VCC_CANCEL_UPLOAD},
      {150, -7, L"正在上传(0%)", VCC_CANCEL_UPLOAD},
      {199, 60, L"暂停(60%)", VCC_CANCEL_UPLOAD},
      {299, 61, L"暂停(61%)", VCC_CANCEL_DOWNLOAD},
      {102, 99, L"上传失败(99%)", VCC_CANCEL_UPLOAD},
      {250, 100, L"正在下载(100%)", VCC_CANCEL_DOWNLOAD},
      {202, 50, L"", -1},
      {0, 0, L"", -1},
      {0x10000 | 150, 5, L"正在上传(5%)", VCC_CANCEL_UPLOAD},  // the cut mark leaves the state as it is
      {0x10000, 0, L"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransferStateText(c.state, c.progress), c.text) << c.state;
    EXPECT_EQ(CancelCommandFor(c.state), c.cancel) << c.state;
    EXPECT_EQ(IsInTransfer(c.state), c.cancel >= 0) << c.state;
  }
}

class DrawListStateTest : public ListFixture {
 protected:
  // An upload at 45 %, a finished transfer (202) and a download.
  void ShowTransfers() {
    Show({{'f', L"up.txt", 150, 45, 2048, L"20140521093045"},
          {'f', L"done.txt", 202, 100, 10, L"20140521093045"},
          {'f', L"down.txt", 250, -3, 0, L"2014"}});
  }
  static POINT Link(int row) { return {10 + 540 + 135, kHeader + row * kRow + kRow / 2}; }

  static std::vector<std::wstring> Texts(const plat::ui::RecordingDC& dc) {
    std::vector<std::wstring> out;
    for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) out.push_back(call.text.text);
    return out;
  }
};

// Over an in-transfer row's link the hand cursor shows and the row's link is hovered;
// over a finished row nothing changes; leaving the link clears it.
TEST_F(DrawListStateTest, CancelLinkHover) {
  ShowTransfers();
  EXPECT_TRUE(Move(Link(0)));
  EXPECT_EQ(painter.GetHoveredPart(), 0);
  EXPECT_EQ(painter.IsHandCursor(), 1);
  EXPECT_FALSE(Move({Link(0).x + 10, Link(0).y}));  // still on the link (x up to 700)
  EXPECT_FALSE(Move(Link(1)));
  EXPECT_EQ(painter.GetHoveredPart(), 0);
  EXPECT_TRUE(Move({600, Link(0).y}));
  EXPECT_EQ(painter.GetHoveredPart(), -1);
  EXPECT_EQ(painter.IsHandCursor(), 0);

  painter.SetShowTransfer(0);
  Move(Link(0));
  EXPECT_EQ(painter.GetHoveredPart(), -1);
}

TEST_F(DrawListStateTest, CancelLinkClick) {
  ShowTransfers();
  EXPECT_TRUE(Down(Link(2)));
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_CANCEL_DOWNLOAD, 0}}));
  EXPECT_EQ(painter.Selection(), (std::set<int>{2}));
  EXPECT_EQ(owner.repaints, 1);
  Up(Link(2));
  sink.Take();
  Down(Link(0));
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_CANCEL_UPLOAD, 0}}));
  Up(Link(0));
  sink.Take();
  // A finished row has no link: the press is one on empty space.
  Down(Link(1));
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_CLICK, 0}}));
}

// The state cell shows the transfer text and the link only for rows in transfer; a
// negative progress shows as 0.
TEST_F(DrawListStateTest, StateCellTexts) {
  ShowTransfers();
  plat::ui::RecordingDC dc;
  PaintRecorded(dc);
  const auto texts = Texts(dc);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"正在上传(45%)"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"正在下载(0%)"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"取消"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"2014/05/21 09:30"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"2014"), 1);  // no stamp: as it is
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"2.00  KB"), 1);

  // The hovered link is drawn in the underlined link font, 3 pixels lower; the other as is.
  Move(Link(0));
  dc.Clear();
  PaintRecorded(dc);
  int links = 0;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) {
    if (call.text.text != L"取消") continue;
    ++links;
    const bool hovered = call.text.bounds.top == kHeader + 3;
    EXPECT_EQ(call.text.font.Underline(), hovered);
    EXPECT_EQ(call.text.color.ToRgb(), CDrawListBase::kLinkColour);
    EXPECT_EQ(call.text.bounds.left, 10 + 540 + 120);
  }
  EXPECT_EQ(links, 2);
}

}  // namespace
}  // namespace list_test
