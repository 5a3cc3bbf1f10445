#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/BaseDialog.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace base_dialog {

using namespace plat::ui;
using plat::UINT;

constexpr UINT kSentinel = plat::WM_USER + 50;

// A dialog on the base with its settings chosen by the test; it records the clicks of its
// drawn controls and paints its caption and border like the user-guide dialogs.
class GuideDialog : public CBaseDialog {
 public:
  GuideDialog(bool frame, bool maxBox, bool minBox) {
    m_bCaptionFrame = frame;
    m_bMaxBox = maxBox;
    m_bMinBox = minBox;
  }
  plat::BOOL Make(int width = 400) {
    return CreateEx(0, L"Guide", L"guide", WS_POPUP | WS_VISIBLE, RECT{100, 100, 100 + width, 400}, nullptr);
  }
  void SetLayered() { m_bLayered = plat::TRUE; }
  RECT Rect(CDUIBitmapButton& b) { return *b.GetRect(); }
  bool Shown(CDUIBitmapButton& b) { return b.IsVisible(); }
  CDUIBitmapButton& Close() { return m_btnClose; }
  CDUIBitmapButton& Max() { return m_btnMax; }
  CDUIBitmapButton& Restore() { return m_btnRestore; }
  CDUIBitmapButton& Min() { return m_btnMin; }
  std::size_t Listed() const { return m_controls.Controls().size(); }
  void PaintInto(DC& dc) { OnPaint(dc); }
  void BorderInto(DC& dc) { DrawBorder(dc); }
  void CaptionInto(DC& dc) { DrawCaption(dc, L"使用向导"); }

  std::vector<int> clicks;
  bool sentinel = false;

 protected:
  plat::LRESULT WindowProc(UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == UM_DUI_CLICK) clicks.push_back(static_cast<int>(wParam));
    if (message == kSentinel) sentinel = true;
    return CBaseDialog::WindowProc(message, wParam, lParam);
  }
  void DrawBackground(DC& dc) override {
    CBaseDialog::DrawBackground(dc);
    DrawBorder(dc);
  }
};

class BaseDialogTest : public drawntest::DrawnTest {
 protected:
  // Everything posted so far has arrived.
  void Settle(GuideDialog& d) {
    d.sentinel = false;
    plat::PostMessage(d.GetSafeHwnd(), kSentinel, 0, 0);
    ASSERT_TRUE(drawntest::PumpUntil([&] { return d.sentinel; }));
  }
  void Click(GuideDialog& d, QPoint at) {
    QTest::mouseClick(d.Widget(), Qt::LeftButton, Qt::NoModifier, at);
    Settle(d);
  }
};

// With the caption frame and both boxes the buttons sit at w - 33, w - 59 and w - 85; the
// restore button shares the maximise button's place, hidden. Without the boxes only the
// close button is made; without the frame none, as there is no band to put them on.
TEST_F(BaseDialogTest, CaptionButtonPlaces) {
  GuideDialog full(true, true, true);
  ASSERT_TRUE(full.Make(400));
  EXPECT_EQ(full.Rect(full.Close()), (RECT{367, 7, 395, 27}));
  EXPECT_EQ(full.Rect(full.Max()), (RECT{341, 7, 367, 27}));
  EXPECT_EQ(full.Rect(full.Restore()), (RECT{341, 7, 367, 27}));
  EXPECT_EQ(full.Rect(full.Min()), (RECT{315, 7, 335, 27}));
  EXPECT_TRUE(full.Shown(full.Max()));
  EXPECT_FALSE(full.Shown(full.Restore()));
  EXPECT_EQ(full.Listed(), 4u);

  GuideDialog minOnly(true, false, true);
  ASSERT_TRUE(minOnly.Make(300));
  EXPECT_EQ(minOnly.Rect(minOnly.Min()), (RECT{241, 7, 261, 27}));
  EXPECT_EQ(minOnly.Listed(), 2u);

  GuideDialog closeOnly(true, false, false);
  ASSERT_TRUE(closeOnly.Make());
  EXPECT_EQ(closeOnly.Listed(), 1u);

  GuideDialog bare(false, true, true);
  ASSERT_TRUE(bare.Make());
  EXPECT_EQ(bare.Listed(), 0u);
  EXPECT_FALSE(bare.Shown(bare.Close()));
}

// The window drags only from the band left of the leftmost caption button, in the top 35
// rows; elsewhere a press goes to the drawn controls.
TEST_F(BaseDialogTest, CaptionDragArea) {
  GuideDialog d(true, true, true);
  ASSERT_TRUE(d.Make(400));
  struct Case {
    const char* name;
    QPoint press;
    bool drags;
  } const cases[] = {
      {"left of the buttons", {10, 10}, true},
      {"just left of minimise", {314, 34}, true},
      {"between minimise and maximise", {338, 10}, false},
      {"below the band", {10, 35}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = d.Widget();
    const QPoint start = w->pos();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, c.press);
    Settle(d);
    drawntest::SendMove(w, c.press + QPoint(30, 20), Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, c.press + QPoint(30, 20));
    Settle(d);
    EXPECT_EQ(w->pos() - start, c.drags ? QPoint(30, 20) : QPoint(0, 0));
    w->move(start);
  }
  EXPECT_TRUE(d.clicks.empty());
}

// A click on a caption button arrives as UM_DUI_CLICK with its id: 1 close, 2 maximise,
// 3 minimise.
TEST_F(BaseDialogTest, CaptionButtonsClick) {
  GuideDialog d(true, true, true);
  ASSERT_TRUE(d.Make(400));
  Click(d, {380, 15});
  Click(d, {350, 15});
  Click(d, {320, 15});
  EXPECT_EQ(d.clicks, (std::vector<int>{1, 2, 3}));
}

// Zooming swaps the maximise button for the restore button at the right edge of the new
// width, and restoring swaps them back.
TEST_F(BaseDialogTest, ZoomSwapsMaximiseAndRestore) {
  GuideDialog d(true, true, true);
  ASSERT_TRUE(d.Make(400));
  plat::SendMessage(d.GetSafeHwnd(), plat::WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return IsZoomed(d.GetSafeHwnd()); }));
  EXPECT_TRUE(d.Shown(d.Restore()));
  EXPECT_FALSE(d.Shown(d.Max()));
  RECT client;
  GetClientRect(d.GetSafeHwnd(), &client);
  EXPECT_EQ(d.Rect(d.Close()).right, client.right - 5);
  Click(d, QPoint(client.right - 40, 15));
  EXPECT_EQ(d.clicks, (std::vector<int>{4}));

  plat::SendMessage(d.GetSafeHwnd(), plat::WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return !IsZoomed(d.GetSafeHwnd()); }));
  EXPECT_FALSE(d.Shown(d.Restore()));
  EXPECT_TRUE(d.Shown(d.Max()));
}

// The border runs down the left edge from the band, along the bottom and up the right edge
// to the band, in grey; the caption text is white at (12, 8) in the 20-pixel caption font.
TEST_F(BaseDialogTest, BorderAndCaption) {
  GuideDialog d(true, false, false);
  ASSERT_TRUE(d.Make(400));
  RecordingDC dc;
  d.BorderInto(dc);
  const auto lines = dc.CallsOf(DrawCall::Kind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rect, (RECT{0, 35, 0, 299}));
  EXPECT_EQ(lines[1].rect, (RECT{0, 299, 399, 299}));
  EXPECT_EQ(lines[2].rect, (RECT{399, 299, 399, 34}));
  EXPECT_EQ(lines[0].color.ToRgb(), RGB(170, 170, 170));

  d.CaptionInto(dc);
  const auto texts = dc.CallsOf(DrawCall::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text.lines.at(0).rect.left, 12);
  EXPECT_EQ(texts[0].text.lines.at(0).rect.top, 8);
  EXPECT_EQ(texts[0].color.ToRgb(), RGB(255, 255, 255));
  EXPECT_EQ(texts[0].text.font, Font(L"微软雅黑", 20));
  EXPECT_EQ(dc.GetCurrentFont(), Font());
}

// The painted band is the caption picture and the close button sits on it; a screenshot
// shows the whole dialog.
TEST_F(BaseDialogTest, PaintsBandAndButtons) {
  GuideDialog d(true, true, true);
  ASSERT_TRUE(d.Make(400));
  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(d.GetSafeHwnd(), shot));
  shot.SavePng(ScreenshotDir() + "/mfcctrl-base-dialog.png");
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(150, 20), RGB(108, 0, 182)));
  EXPECT_TRUE(drawntest::Near(shot.GetPixel(0, 100), RGB(170, 170, 170)));
  RecordingDC dc;
  d.PaintInto(dc);
  const auto images = dc.CallsOf(DrawCall::Kind::Image);
  ASSERT_GE(images.size(), 3u);
  EXPECT_EQ(images[0].rect, (RECT{0, 0, 5, 35}));
  EXPECT_EQ(images[2].rect, (RECT{395, 0, 400, 35}));
}

// The layered setting makes the window a per-pixel-alpha window once it is initialised.
TEST_F(BaseDialogTest, LayeredSetting) {
  GuideDialog d(false, false, false);
  d.SetLayered();
  ASSERT_TRUE(d.Make());
  EXPECT_TRUE(GetWindowExStyle(d.GetSafeHwnd()) & WS_EX_LAYERED);
}

}  // namespace base_dialog
