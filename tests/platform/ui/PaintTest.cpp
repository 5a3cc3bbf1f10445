#include <QImage>
#include <filesystem>

#include "UiFixture.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"

namespace uitest {
namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{255, 255, 0, 0};
constexpr Color kClear{0, 0, 0, 0};

class PaintTest : public UiTest {};

// Counts the pixels of a colour in a buffer.
int CountOf(const BufferDC& dc, Color color) {
  int n = 0;
  for (int y = 0; y < dc.Height(); ++y) {
    for (int x = 0; x < dc.Width(); ++x) n += dc.GetPixel(x, y) == color;
  }
  return n;
}

// Rectangles cover left..right-1 and top..bottom-1; frames are one pixel inside them.
TEST_F(PaintTest, FillAndFrameCoverExactPixels) {
  BufferDC dc(20, 20, kWhite);
  dc.FillSolidRect({2, 3, 6, 8}, RGB(255, 0, 0));
  EXPECT_EQ(CountOf(dc, kRed), 4 * 5);
  EXPECT_EQ(dc.GetPixel(5, 7), kRed);
  EXPECT_EQ(dc.GetPixel(6, 7), kWhite);
  EXPECT_EQ(dc.GetPixel(5, 8), kWhite);
  dc.Clear(kWhite);
  dc.FrameRect({10, 10, 15, 14}, CreateSolidBrush(RGB(255, 0, 0)));
  EXPECT_EQ(CountOf(dc, kRed), 2 * 5 + 2 * 2);
  EXPECT_EQ(dc.GetPixel(12, 12), kWhite);
  dc.FillSolidRect({5, 5, 5, 9}, RGB(255, 0, 0));
  EXPECT_EQ(CountOf(dc, kRed), 14);
}

// LineTo draws from the pen position up to, not including, the end point, in either direction.
TEST_F(PaintTest, LinesLeaveOutTheEndPoint) {
  BufferDC dc(20, 20, kWhite);
  dc.SelectPen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
  dc.MoveTo(2, 2);
  dc.LineTo(7, 2);
  dc.LineTo(7, 0);
  EXPECT_EQ(CountOf(dc, kRed), 5 + 2);
  EXPECT_EQ(dc.GetPixel(7, 2), kRed);
  EXPECT_EQ(dc.GetPixel(7, 0), kWhite);
  EXPECT_EQ(dc.MoveTo(0, 0).x, 7);
  dc.SelectPen(CreatePen(PS_NULL, 1, RGB(255, 0, 0)));
  dc.LineTo(0, 10);
  EXPECT_EQ(CountOf(dc, kRed), 7);
}

// A translucent brush blends; BitBlt replaces pixels, alpha included; AlphaBlend blends
// by per-pixel alpha times the constant alpha.
TEST_F(PaintTest, BlendingAndCopies) {
  BufferDC dc(10, 10, kWhite);
  dc.FillRect({0, 0, 10, 10}, Brush{Color{128, 255, 0, 0}});
  const Color blended = dc.GetPixel(5, 5);
  EXPECT_EQ(blended.a, 255);
  EXPECT_NEAR(blended.g, 127, 2);

  BufferDC hole(4, 4, kClear);
  dc.Clear(kWhite);
  EXPECT_TRUE(dc.BitBlt(2, 2, 4, 4, hole, 0, 0));
  EXPECT_EQ(dc.GetPixel(3, 3), kClear);
  EXPECT_EQ(dc.GetPixel(6, 6), kWhite);
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, hole, 0, 0, 0x00EE0086));

  BufferDC red(4, 4, kRed);
  dc.Clear(kWhite);
  EXPECT_TRUE(dc.AlphaBlend(0, 0, 8, 8, red, 0, 0, 4, 4, 128));
  const Color half = dc.GetPixel(4, 4);
  EXPECT_EQ(half.r, 255);
  EXPECT_NEAR(half.g, 127, 2);
  EXPECT_FALSE(dc.AlphaBlend(0, 0, 0, 8, red, 0, 0, 4, 4, 128));

  dc.Clear(kWhite);
  dc.FillSolidRect({0, 0, 2, 2}, RGB(255, 0, 0));
  dc.BitBlt(1, 1, 4, 4, dc, 0, 0);
  EXPECT_EQ(dc.GetPixel(2, 2), kRed);
  EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
}

// A window paints in OnPaint into its back buffer; the rendered window shows it, child
// windows included, and the screenshot is written as a PNG.
TEST_F(PaintTest, WindowPaintsThroughBackBufferAndScreenshot) {
  class Painted : public Window {
   protected:
    void OnPaint(DC& dc) override {
      RECT r{};
      GetClientRect(GetSafeHwnd(), &r);
      dc.FillSolidRect({0, 0, r.right, 35}, RGB(108, 0, 182));
      dc.FillSolidRect({0, 36, r.right, r.bottom}, RGB(253, 253, 253));
    }
  };
  class Green : public Window {
   protected:
    void OnPaint(DC& dc) override { dc.FillSolidRect({0, 0, 20, 20}, RGB(0, 200, 0)); }
  };
  Painted window;
  Green child;
  ASSERT_TRUE(window.CreateEx(WS_EX_TOOLWINDOW, L"box", L"盒子", WS_POPUP | WS_VISIBLE, {0, 0, 400, 210}, nullptr));
  ASSERT_TRUE(child.CreateEx(0, L"c", L"", WS_CHILD | WS_VISIBLE, {300, 100, 320, 120}, window.GetSafeHwnd()));
  BufferDC shot(0, 0);
  ASSERT_TRUE(RenderWindow(window.GetSafeHwnd(), shot));
  EXPECT_EQ(shot.Width(), 400);
  EXPECT_EQ(shot.GetPixel(200, 10), (Color{255, 108, 0, 182}));
  EXPECT_EQ(shot.GetPixel(200, 100), (Color{255, 253, 253, 253}));
  EXPECT_EQ(shot.GetPixel(200, 35), kWhite);
  EXPECT_EQ(shot.GetPixel(310, 110), (Color{255, 0, 200, 0}));

  const std::string path = ScreenshotDir() + "/plat-ui-window.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(SaveWindowPng(window.GetSafeHwnd(), path));
  QImage saved(QString::fromStdString(path));
  EXPECT_EQ(saved.size(), QSize(400, 210));
  EXPECT_EQ(saved.pixelColor(200, 10), QColor(108, 0, 182));
  EXPECT_EQ(std::filesystem::path(ScreenshotDir()).filename(), "screens");
  EXPECT_FALSE(RenderWindow(nullptr, shot));
}

// A layered window's buffer alpha is the window's alpha; UpdateLayeredWindow publishes
// pixels into it and is refused for other windows.
TEST_F(PaintTest, LayeredWindowKeepsAlpha) {
  ProbeWindow layered;
  ASSERT_TRUE(layered.CreateEx(WS_EX_LAYERED, L"shadow", L"", WS_POPUP, {0, 0, 40, 30}, nullptr));
  BufferDC pixels(40, 30, kClear);
  pixels.FillRect({0, 0, 40, 10}, Brush{Color{100, 0, 0, 0}});
  const POINT at{5, 6};
  ASSERT_TRUE(UpdateLayeredWindow(layered.GetSafeHwnd(), &at, nullptr, pixels, nullptr, 255));
  BufferDC shot(0, 0);
  ASSERT_TRUE(RenderWindow(layered.GetSafeHwnd(), shot));
  EXPECT_EQ(shot.GetPixel(20, 5).a, 100);
  EXPECT_EQ(shot.GetPixel(20, 20).a, 0);
  RECT r{};
  GetWindowRect(layered.GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);

  ProbeWindow plain;
  ASSERT_TRUE(MakePopup(plain));
  EXPECT_FALSE(UpdateLayeredWindow(plain.GetSafeHwnd(), nullptr, nullptr, pixels, nullptr, 255));
  ASSERT_TRUE(RenderWindow(plain.GetSafeHwnd(), shot));
  EXPECT_EQ(shot.GetPixel(5, 5), kWhite);
}

// GetDC gives the window's pixels with the default state; what is drawn on it reaches the
// window with ReleaseDC.
TEST_F(PaintTest, GetDcDrawsOntoTheWindow) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  std::unique_ptr<BufferDC> dc = GetDC(window.GetSafeHwnd());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetCurrentFont(), Font());
  EXPECT_EQ(dc->GetPixel(0, 0), kWhite);
  EXPECT_EQ(dc->GetTextExtent(L"确定").cx, 32);
  dc->FillSolidRect({0, 0, 10, 10}, RGB(255, 0, 0));
  EXPECT_EQ(ReleaseDC(window.GetSafeHwnd(), std::move(dc)), 1);
  EXPECT_EQ(window.BackBuffer().GetPixel(5, 5), kRed);
  EXPECT_EQ(window.BackBuffer().GetPixel(15, 5), kWhite);
  EXPECT_EQ(GetDC(nullptr), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, std::make_unique<BufferDC>(1, 1)), 0);
}

// Invalidating a shown window brings WM_PAINT through Qt's loop; the DC starts from the
// default state at every paint.
TEST_F(PaintTest, InvalidateBringsPaintWithFreshState) {
  ProbeWindow window;
  std::vector<COLORREF> textColours;
  window.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == WM_PAINT) {
      textColours.push_back(window.BackBuffer().GetTextColor());
      window.BackBuffer().SetTextColor(RGB(1, 2, 3));
    }
    return 0;
  };
  ASSERT_TRUE(window.CreateEx(0, L"c", L"", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, nullptr));
  BufferDC shot(0, 0);
  RenderWindow(window.GetSafeHwnd(), shot);
  const int before = window.Count(WM_PAINT);
  ASSERT_TRUE(InvalidateRect(window.GetSafeHwnd(), nullptr, TRUE));
  ASSERT_TRUE(UpdateWindow(window.GetSafeHwnd()));
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_PAINT) > before; }));
  for (COLORREF c : textColours) EXPECT_EQ(c, RGB(0, 0, 0));
}

}  // namespace
}  // namespace uitest
