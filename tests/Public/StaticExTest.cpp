#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/StaticEx.h"
#include "plat/Text.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"

namespace static_ex {

using namespace plat::ui;

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

class PaintedStatic : public CStaticEx {
 public:
  void PaintInto(DC& dc) { OnPaint(dc); }
};

class StaticExTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Make());
    drawntest::WriteSolidImage(dir.File("first.png"), 12, 10, RGB(200, 0, 0));
    drawntest::WriteSolidImage(dir.File("second.png"), 16, 10, RGB(0, 0, 200));
    drawntest::WriteSolidImage(dir.File("picture.png"), 30, 20, RGB(0, 150, 0));
    drawntest::WriteSolidImage(dir.File("banner.bmp"), 100, 30, RGB(10, 20, 30));
  }
  std::vector<DrawCall> Paint(const std::wstring& text) {
    if (!control.GetSafeHwnd()) {
      EXPECT_TRUE(control.Create(parent.GetSafeHwnd(), RECT{10, 10, 210, 40}, text));
    }
    RecordingDC dc;
    control.PaintInto(dc);
    return dc.Calls();
  }
  // Drawing calls of the kind; measuring text calls do not count.
  static std::vector<DrawCall> Drawn(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
    std::vector<DrawCall> out;
    for (const auto& c : calls) {
      if (c.kind == kind && !(c.kind == DrawCall::Kind::Text && (c.text.flags & DT_CALCRECT))) out.push_back(c);
    }
    return out;
  }
  static std::size_t Count(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
    return Drawn(calls, kind).size();
  }

  support::TempDir dir;
  drawntest::RecordingWindow parent;
  PaintedStatic control;
};

// A picture file of blanks only counts as empty: the control paints its text; a real one
// is painted alone, at its own size, and the field keeps the trimmed name.
TEST_F(StaticExTest, PictureModeNeedsANameAfterTrimming) {
  control.m_strPictureFile = L"  \t ";
  auto calls = Paint(L"云端文件夹");
  EXPECT_EQ(Count(calls, DrawCall::Kind::Text), 1u);
  EXPECT_EQ(control.m_strPictureFile, L"");

  control.m_strPictureFile = L"  " + W(dir.File("picture.png")) + L" ";
  calls = Paint(L"云端文件夹");
  ASSERT_EQ(calls.size(), 1u);  // nothing but the picture
  EXPECT_EQ(calls[0].kind, DrawCall::Kind::Image);
  EXPECT_EQ(calls[0].rect, (RECT{0, 0, 30, 20}));
  EXPECT_EQ(control.m_strPictureFile, W(dir.File("picture.png")));
}

// Text mode: the background filled, the text in the program's font of the field's height
// and colour, centred vertically, from x = 0.
TEST_F(StaticExTest, TextMode) {
  control.m_clrText = RGB(10, 20, 30);
  control.m_nFontHeight = 18;
  control.m_bUnderline = true;
  const auto calls = Paint(L"新建文件夹");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, DrawCall::Kind::Fill);
  EXPECT_EQ(calls[0].color.ToRgb(), RGB(243, 243, 243));
  const DrawCall& text = calls.back();
  ASSERT_EQ(text.kind, DrawCall::Kind::Text);
  EXPECT_EQ(text.text.font, Font(L"微软雅黑", 18, FW_NORMAL, false, true));
  EXPECT_EQ(text.color.ToRgb(), RGB(10, 20, 30));
  const RECT& line = text.text.lines.at(0).rect;
  EXPECT_EQ(line.left, 0);
  EXPECT_LE(std::abs((line.top + line.bottom) - 30), 1);  // centred in the 30-pixel height
}

// The transparent setting fills nothing.
TEST_F(StaticExTest, TransparentFillsNothing) {
  control.m_bTransparent = true;
  const auto calls = Paint(L"新建文件夹");
  EXPECT_EQ(Count(calls, DrawCall::Kind::Fill), 0u);
  EXPECT_EQ(calls.back().text.bkMode, TRANSPARENT);
}

// Each release swaps the icon: the second picture while the toggle is clear, the first
// while it is set; the text starts 2 pixels right of the picture.
TEST_F(StaticExTest, ClicksSwapTheIcon) {
  control.m_bIconMode = true;
  control.m_strIconFirst = W(dir.File("first.png"));
  control.m_strIconSecond = W(dir.File("second.png"));
  const int widths[] = {16, 12, 16, 12};
  for (int click = 0; click < 4; ++click) {
    SCOPED_TRACE(click);
    const auto calls = Paint(L"同步");
    const auto images = Drawn(calls, DrawCall::Kind::Image);
    const auto texts = Drawn(calls, DrawCall::Kind::Text);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(Width(images[0].rect), widths[click]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.lines.at(0).rect.left, widths[click] + 2);
    QTest::mouseClick(control.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  EXPECT_FALSE(control.m_bToggle);
}

// An empty window text with icon mode shows only the picture.
TEST_F(StaticExTest, EmptyTextShowsOnlyTheIcon) {
  control.m_bIconMode = true;
  control.m_strIconSecond = W(dir.File("second.png"));
  const auto calls = Paint(L"");
  EXPECT_EQ(Count(calls, DrawCall::Kind::Image), 1u);
  EXPECT_EQ(Count(calls, DrawCall::Kind::Text), 0u);
}

// Bitmap mode sizes the control to the bitmap, keeping its place; an unreadable bitmap
// paints nothing.
TEST_F(StaticExTest, BitmapModeTakesTheBitmapsSize) {
  control.m_bBitmapMode = true;
  control.m_strBitmapFile = W(dir.File("missing.bmp"));
  EXPECT_TRUE(Paint(L"").empty());
  control.m_strBitmapFile = W(dir.File("banner.bmp"));
  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(control.GetSafeHwnd(), shot));
  RECT client;
  GetClientRect(control.GetSafeHwnd(), &client);
  EXPECT_EQ(client, (RECT{0, 0, 100, 30}));
  EXPECT_EQ(control.Widget()->pos(), QPoint(10, 10));
}

}  // namespace static_ex
