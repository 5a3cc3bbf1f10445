#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/RecordingDC.h"

namespace {

using namespace plat::ui;
using drawntest::SolidImage;

constexpr plat::UINT kSentinel = plat::WM_USER + 50;
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 230);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class DUIButtonTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Make());
    button.SetOwner(owner.GetSafeHwnd());
    button.SetID(7);
    button.SetRect(10, 10, 90, 36);
  }

  // The clicks posted so far, once every earlier post has arrived.
  int Clicks() {
    plat::PostMessage(owner.GetSafeHwnd(), kSentinel, 0, 0);
    EXPECT_TRUE(drawntest::PumpUntil([&] { return !owner.Of(kSentinel).empty(); }));
    owner.seen.erase(owner.seen.end() - 1);
    return static_cast<int>(owner.Of(UM_DUI_CLICK).size());
  }

  void GiveStateImages() {
    button.m_imgNormal = SolidImage(80, 26, kRed);
    button.m_imgHover = SolidImage(80, 26, kGreen);
    button.m_imgPressed = SolidImage(80, 26, kBlue);
    button.m_imgDisabled = SolidImage(80, 26, kGrey);
  }

  drawntest::RecordingWindow owner;
  CDUIBitmapButton button;
};

struct ClickCase {
  const char* name;
  plat::POINT down;
  plat::POINT up;
  bool enabled;
  bool visible;
  int clicks;
};

// A click needs the press and the release inside a visible, enabled button; it posts the
// id once. The rectangle's right and bottom edges are outside. Any release ends the press.
TEST_F(DUIButtonTest, ClickNeedsPressAndReleaseInside) {
  const ClickCase cases[] = {
      {"inside, inside", {20, 20}, {85, 30}, true, true, 1},
      {"inside, released outside", {20, 20}, {95, 20}, true, true, 0},
      {"outside, released inside", {5, 5}, {20, 20}, true, true, 0},
      {"pressed on the right edge", {90, 20}, {20, 20}, true, true, 0},
      {"released on the bottom edge", {20, 20}, {20, 36}, true, true, 0},
      {"disabled", {20, 20}, {20, 20}, false, true, 0},
      {"invisible", {20, 20}, {20, 20}, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner.seen.clear();
    button.SetEnabled(c.enabled);
    button.SetVisible(c.visible);
    button.OnLButtonDown(c.down.x, c.down.y);
    button.OnLButtonUp(c.up.x, c.up.y);
    EXPECT_FALSE(button.IsPressed());
    ASSERT_EQ(Clicks(), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(owner.Of(UM_DUI_CLICK).front().wParam, 7u);
    }
  }
}

// Entering sends the tooltip text when there is one; leaving always sends (0, 0). A
// disabled button does not hover.
TEST_F(DUIButtonTest, HoverSendsTooltipMessages) {
  button.m_strToolTip = L"暂停全部";
  button.OnMouseMove(20, 20);
  EXPECT_TRUE(button.IsHover());
  button.OnMouseMove(30, 30);
  button.OnMouseMove(200, 20);
  EXPECT_FALSE(button.IsHover());
  auto sent = owner.Of(UM_DUI_TOOLTIP);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].wParam, 1u);
  EXPECT_EQ(sent[0].text, L"暂停全部");
  EXPECT_EQ(sent[1].wParam, 0u);
  EXPECT_EQ(sent[1].lParam, 0);

  owner.seen.clear();
  button.m_strToolTip.clear();
  button.OnMouseMove(20, 20);
  button.OnMouseMove(0, 0);
  sent = owner.Of(UM_DUI_TOOLTIP);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].wParam, 0u);

  owner.seen.clear();
  button.SetEnabled(plat::FALSE);
  button.OnMouseMove(20, 20);
  EXPECT_FALSE(button.IsHover());
  EXPECT_TRUE(owner.Of(UM_DUI_TOOLTIP).empty());
}

struct StateCase {
  const char* name;
  std::function<void(CDUIBitmapButton&)> enter;
  COLORREF all;      // with all four pictures
  COLORREF onlyN;    // with the normal picture alone
};

// The picture follows the state: disabled before pressed before hover before normal; a
// state without its picture shows the normal one.
TEST_F(DUIButtonTest, PictureFollowsState) {
  const StateCase cases[] = {
      {"normal", [](CDUIBitmapButton&) {}, kRed, kRed},
      {"hover", [](CDUIBitmapButton& b) { b.OnMouseMove(20, 20); }, kGreen, kRed},
      {"pressed", [](CDUIBitmapButton& b) { b.OnLButtonDown(20, 20); }, kBlue, kRed},
      {"pressed under the mouse", [](CDUIBitmapButton& b) { b.OnMouseMove(20, 20), b.OnLButtonDown(20, 20); }, kBlue,
       kRed},
      {"disabled while hovered", [](CDUIBitmapButton& b) { b.OnMouseMove(20, 20), b.SetEnabled(plat::FALSE); }, kGrey,
       kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool all : {true, false}) {
      CDUIBitmapButton fresh;
      fresh.SetOwner(owner.GetSafeHwnd());
      fresh.SetRect(10, 10, 90, 36);
      fresh.m_imgNormal = SolidImage(80, 26, kRed);
      if (all) {
        fresh.m_imgHover = SolidImage(80, 26, kGreen);
        fresh.m_imgPressed = SolidImage(80, 26, kBlue);
        fresh.m_imgDisabled = SolidImage(80, 26, kGrey);
      }
      c.enter(fresh);
      BufferDC dc(100, 50, Color{255, 255, 255, 255});
      fresh.Draw(dc);
      EXPECT_TRUE(drawntest::Near(dc.GetPixel(50, 23), all ? c.all : c.onlyN)) << (all ? "all" : "normal only");
    }
  }
}

// A strip button draws cell 0 normally, 1 on hover, 2 while pressed, 3 when disabled, each
// stretched over the rectangle.
TEST_F(DUIButtonTest, StripCells) {
  button.m_imgNormal = SolidImage(80, 26, kRed);
  button.m_nStripWidth = 20;
  struct Case {
    const char* name;
    std::function<void(CDUIBitmapButton&)> enter;
    int cell;
  } const cases[] = {
      {"normal", [](CDUIBitmapButton&) {}, 0},
      {"hover", [](CDUIBitmapButton& b) { b.OnMouseMove(20, 20); }, 1},
      {"pressed", [](CDUIBitmapButton& b) { b.OnLButtonDown(20, 20); }, 2},
      {"disabled", [](CDUIBitmapButton& b) { b.SetEnabled(plat::FALSE); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.enter(button);
    RecordingDC dc;
    button.Draw(dc);
    const auto images = dc.CallsOf(DrawCall::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].source, (RECT{c.cell * 20, 0, c.cell * 20 + 20, 26}));
    EXPECT_EQ(images[0].rect, (RECT{10, 10, 90, 36}));
  }
}

// The text is one line centred in the rectangle, in the button's font and its normal
// colour, or the disabled colour when disabled; the DC's font and colour are put back.
TEST_F(DUIButtonTest, TextColourAndFont) {
  button.SetText(L"确定");
  button.m_clrNormal = RGB(255, 255, 255);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    button.SetEnabled(enabled);
    RecordingDC dc;
    dc.SetTextColor(RGB(1, 2, 3));
    button.Draw(dc);
    const auto texts = dc.CallsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.text, L"确定");
    EXPECT_EQ(texts[0].text.bounds, (RECT{10, 10, 90, 36}));
    EXPECT_EQ(texts[0].text.flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(texts[0].text.font, Font(L"微软雅黑", -12));
    EXPECT_EQ(texts[0].color.ToRgb(), enabled ? RGB(255, 255, 255) : RGB(186, 186, 186));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetCurrentFont(), Font());
  }
}

// A text y puts the text's top there and centres it on the rectangle's width alone: the
// rectangle's left is not added.
TEST_F(DUIButtonTest, TextAtAGivenY) {
  button.SetRect(200, 10, 300, 36);
  button.SetText(L"暂停", 14);
  RecordingDC dc;
  button.Draw(dc);
  const auto texts = dc.CallsOf(DrawCall::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  const RECT cell = texts[0].text.bounds;
  EXPECT_EQ(cell.top, 14);
  EXPECT_EQ(cell.left, (100 - Width(cell)) / 2);
  EXPECT_GT(Width(cell), 0);
}

// An invisible button draws nothing; released pictures are not drawn any more.
TEST_F(DUIButtonTest, InvisibleAndReleased) {
  GiveStateImages();
  button.SetText(L"关闭");
  button.SetVisible(plat::FALSE);
  RecordingDC dc;
  button.Draw(dc);
  EXPECT_TRUE(dc.Calls().empty());
  button.SetVisible(plat::TRUE);
  button.ReleaseImages();
  button.Draw(dc);
  EXPECT_TRUE(dc.CallsOf(DrawCall::Kind::Image).empty());
  EXPECT_EQ(dc.CallsOf(DrawCall::Kind::Text).size(), 1u);
  EXPECT_EQ(button.GetKind(), 1);
}

// The picture files of a state set: "_n", "_o", "_p" beside each other.
TEST_F(DUIButtonTest, LoadsStateImagesOfTheProgramFolder) {
  EXPECT_TRUE(button.LoadStateImages(plat::FromUtf8(plat::ProgramDir()) + L"/images/BkImage/", L"TransPauseBtn"));
  EXPECT_FALSE(button.m_imgNormal.IsNull());
  EXPECT_FALSE(button.m_imgHover.IsNull());
  EXPECT_FALSE(button.m_imgPressed.IsNull());
  EXPECT_TRUE(button.m_imgDisabled.IsNull());
  CDUIBitmapButton none;
  EXPECT_FALSE(none.LoadStateImages(L"/nonexistent/", L"TransPauseBtn"));
  EXPECT_TRUE(none.m_imgNormal.IsNull());
}

// The host list: the first added of overlapping controls takes a press; leaving the host
// ends the hover of every control not covering (0, 0).
TEST_F(DUIButtonTest, ControlListOrder) {
  CDUIBitmapButton corner;
  corner.SetOwner(owner.GetSafeHwnd());
  corner.SetRect(0, 0, 50, 50);
  DUIControlList list;
  list.Add(&corner);
  list.Add(&button);
  EXPECT_EQ(list.FirstHit(20, 20), &corner);
  EXPECT_EQ(list.FirstHit(60, 20), &button);
  EXPECT_EQ(list.FirstHit(95, 95), nullptr);
  list.MouseMove(20, 20);
  EXPECT_TRUE(corner.IsHover());
  EXPECT_TRUE(button.IsHover());
  list.MouseLeft();
  EXPECT_TRUE(corner.IsHover());
  EXPECT_FALSE(button.IsHover());
}

}  // namespace
