#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "PhotoTestSupport.h"
#include "mfcctrl/Controls/DUIThumbList.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Text.h"
#include "plat/ui/RecordingDC.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace thumb_list {

using namespace plat::ui;

// A host that keeps the thumbnail requests it gets (taking their records) and the clicks.
class StripHost : public drawntest::RecordingWindow {
 public:
  std::vector<std::vector<StringTriple>> requests;
  std::vector<std::wstring> LastKeys() const {
    std::vector<std::wstring> keys;
    if (!requests.empty()) {
      for (const StringTriple& r : requests.back()) keys.push_back(r.first);
    }
    return keys;
  }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == WM_THUMB_REQUEST) {
      auto& list = *reinterpret_cast<ThumbRequestList*>(wParam);
      std::vector<StringTriple> taken;
      for (auto& record : list) taken.push_back(*std::unique_ptr<StringTriple>(std::move(record)));
      requests.push_back(taken);
    }
    return RecordingWindow::WindowProc(message, wParam, lParam);
  }
};

std::vector<std::wstring> Keys(int from, int to) {
  std::vector<std::wstring> keys;
  for (int i = from; i <= to; ++i) keys.push_back(L"k" + std::to_wstring(i));
  return keys;
}

// A strip of three visible cells at (10, 500)-(208, 566); photos "k0", "k1", ... whose
// fourth and fifth texts are "fourth<i>" and "fifth<i>".
class ThumbListTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Make(RECT{100, 100, 900, 700}));
    strip.SetOwner(host.GetSafeHwnd());
    strip.SetID(12);
    strip.SetRect(10, 500, 208, 566);
    strip.SetThumbFolder(plat::FromUtf8(dir.Path()) + L"/");
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      auto item = std::make_unique<PhotoItem>();
      item->key = L"k" + std::to_wstring(i);
      item->texts[3] = L"fourth" + std::to_wstring(i);
      item->texts[4] = L"fifth" + std::to_wstring(i);
      strip.AddItem(std::move(item));
    }
  }
  std::string Thumb(const std::string& key) const { return dir.File(key + ".jpg"); }
  std::vector<DrawCall> Draw() {
    RecordingDC dc;
    strip.Draw(dc);
    return dc.Calls();
  }

  support::TempDir dir;
  support::ManualClock clock;
  StripHost host;
  CDUIThumbList strip{clock};
};

// Selecting is refused without photos and outside the list; a selection makes the photo
// and its neighbours current, previous and next, and resets their states 2 and 5 only.
TEST_F(ThumbListTest, Selection) {
  EXPECT_FALSE(strip.SetCurSel(0));
  Fill(5);
  for (int i = 0; i < 5; ++i) strip.GetItem(i)->state = i == 3 ? 5 : 2;
  strip.GetItem(1)->state = 7;
  for (int refused : {-1, 5}) EXPECT_FALSE(strip.SetCurSel(refused)) << refused;
  EXPECT_EQ(strip.GetCurSel(), -1);
  EXPECT_TRUE(host.requests.empty());

  ASSERT_TRUE(strip.SetCurSel(2));
  EXPECT_EQ(strip.GetCurrent(), strip.GetItem(2));
  EXPECT_EQ(strip.GetPrevious(), strip.GetItem(1));
  EXPECT_EQ(strip.GetNext(), strip.GetItem(3));
  const int states[] = {2, 7, 0, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(strip.GetItem(i)->state, states[i]) << i;

  ASSERT_TRUE(strip.SetCurSel(0));
  EXPECT_EQ(strip.GetPrevious(), nullptr);
  ASSERT_TRUE(strip.SetCurSel(4));
  EXPECT_EQ(strip.GetNext(), nullptr);
  EXPECT_EQ(strip.FindByKey(L"k3"), strip.GetItem(3));
  EXPECT_EQ(strip.FindByKey(L"k9"), nullptr);
  strip.Reverse();
  EXPECT_EQ(strip.GetItem(0)->key, L"k4");
}

struct LayoutCase {
  int visibleWidth;
  int selected;
  int firstItem;
  int firstX;  // offset from the strip's left
};

// The selected photo sits in cell visible count / 2 once enough photos precede it; cells
// are drawn from the first until the strip's right edge; hits follow the same cells.
TEST_F(ThumbListTest, LayoutAndHits) {
  const LayoutCase cases[] = {
      {660, 3, 0, 2 * 66},  // visible count 10, half 5
      {660, 8, 3, 0},
      {660, 5, 0, 0},
      {198, 0, 0, 66},  // visible count 3
  };
  Fill(20);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.visibleWidth << " / " << c.selected);
    strip.SetRect(10, 500, 10 + c.visibleWidth, 566);
    ASSERT_TRUE(strip.SetCurSel(c.selected));
    const int left = 10 + c.firstX;
    EXPECT_EQ(strip.HitTestItem(left + 1, 520), c.firstItem);
    EXPECT_EQ(strip.HitTestItem(left + 66, 520), c.firstItem + 1);
    EXPECT_EQ(strip.HitTestItem(left - 1, 520), -1);
    EXPECT_EQ(strip.HitTestItem(left + 1, 499), -1);
    EXPECT_EQ(strip.HitTestItem(left + 1, 566), -1);
    int cells = 0;
    for (const DrawCall& call : Draw()) {
      if (call.kind != DrawCall::Kind::Image) continue;
      EXPECT_TRUE(call.rect.top >= 501 && call.rect.bottom <= 565);
      if (cells++ == 0) {
        EXPECT_GE(call.rect.left, left + 1);
      }
    }
    EXPECT_EQ(cells, (10 + c.visibleWidth - left + 65) / 66);
  }
}

// Photos past the end leave their cells empty, and a hit there is none.
TEST_F(ThumbListTest, ShortList) {
  Fill(2);
  strip.SetRect(10, 500, 670, 566);
  ASSERT_TRUE(strip.SetCurSel(1));
  EXPECT_EQ(strip.HitTestItem(10 + 5 * 66 + 1, 520), 1);
  EXPECT_EQ(strip.HitTestItem(10 + 6 * 66 + 1, 520), -1);
}

// The selected cell is framed in white, the hot one left bright, every other one dimmed.
TEST_F(ThumbListTest, SelectedHotAndDimmed) {
  Fill(3);
  ASSERT_TRUE(strip.SetCurSel(1));  // cells at 10, 76, 142
  strip.OnMouseMove(150, 520);
  EXPECT_EQ(strip.GetHotItem(), 2);
  std::vector<DrawCall> frames, dims;
  for (const DrawCall& call : Draw()) {
    if (call.kind == DrawCall::Kind::Frame) frames.push_back(call);
    if (call.kind == DrawCall::Kind::Fill) dims.push_back(call);
  }
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].rect, (RECT{76, 500, 142, 566}));
  EXPECT_EQ(frames[0].color.ToRgb(), RGB(255, 255, 255));
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].rect, (RECT{10, 500, 76, 566}));
  EXPECT_EQ(dims[0].color.a, 120);
}

// A release over a cell selects it and sends the click with the strip's id; one outside
// the cells does nothing.
TEST_F(ThumbListTest, ClickSelects) {
  Fill(3);
  ASSERT_TRUE(strip.SetCurSel(0));  // cells at 76, 142, 208
  strip.OnLButtonUp(150, 520);
  EXPECT_EQ(strip.GetCurSel(), 1);
  ASSERT_EQ(host.Of(WM_DUI_CLICKED).size(), 1u);
  EXPECT_EQ(host.Of(WM_DUI_CLICKED)[0].wParam, 12u);
  strip.OnLButtonUp(5, 520);
  strip.OnLButtonUp(150, 600);
  EXPECT_EQ(host.Of(WM_DUI_CLICKED).size(), 1u);
}

// Selecting asks for the missing thumbnails of the visible count of photos on each side
// (from the first photo when fewer precede), with the key and the fifth and fourth texts;
// photos whose thumbnail is there are not asked for.
TEST_F(ThumbListTest, RequestsAroundTheSelection) {
  Fill(12);
  phototest::WriteHalves(Thumb("k6"), 40, 30, RGB(1, 2, 3), RGB(4, 5, 6));
  ASSERT_TRUE(strip.SetCurSel(5));
  const std::vector<std::wstring> expected = {L"k2", L"k3", L"k4", L"k5", L"k7"};
  EXPECT_EQ(host.LastKeys(), expected);
  const StringTriple& first = host.requests.back()[0];
  EXPECT_EQ(first.second, L"fifth2");
  EXPECT_EQ(first.third, L"fourth2");

  ASSERT_TRUE(strip.SetCurSel(10));
  EXPECT_EQ(host.LastKeys(), Keys(8, 11));
  ASSERT_TRUE(strip.SetCurSel(1));
  EXPECT_EQ(host.LastKeys(), Keys(0, 1));
}

// A thumbnail asked for is not asked for again at once, however often the selection moves;
// after the wait it is; once its file is there it is drawn and never asked for again.
TEST_F(ThumbListTest, PendingThumbnailsAreNotAskedAgain) {
  Fill(4);
  ASSERT_TRUE(strip.SetCurSel(0));
  EXPECT_EQ(host.LastKeys(), Keys(0, 2));
  for (int i = 0; i < 3; ++i) strip.SetCurSel(1);
  EXPECT_EQ(host.requests.size(), 2u);
  EXPECT_EQ(host.LastKeys(), Keys(3, 3));

  phototest::WriteHalves(Thumb("k1"), 40, 30, RGB(1, 2, 3), RGB(4, 5, 6));
  Draw();
  clock.Advance(30 * 1000);
  strip.SetCurSel(1);
  const std::vector<std::wstring> again = {L"k0", L"k2", L"k3"};
  EXPECT_EQ(host.LastKeys(), again);
}

// A thumbnail file that does not decode is deleted, the stand-in drawn, and the photo not
// asked for again while it backs off; a key that is no safe file name never reaches the
// disk nor the host.
TEST_F(ThumbListTest, BadThumbnailsAndKeys) {
  Fill(1);
  auto unsafe = std::make_unique<PhotoItem>();
  unsafe->key = L"../outside";
  strip.AddItem(std::move(unsafe));
  std::filesystem::create_directories(dir.File("sub"));
  strip.SetThumbFolder(plat::FromUtf8(dir.File("sub")) + L"/");
  phototest::WriteGarbage(dir.File("sub/k0.jpg"));
  phototest::WriteGarbage(dir.File("outside.jpg"));

  ASSERT_TRUE(strip.SetCurSel(0));
  EXPECT_TRUE(host.requests.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("sub/k0.jpg")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("outside.jpg")));

  phototest::WriteGarbage(dir.File("sub/k0.jpg"));
  for (int i = 0; i < 3; ++i) Draw();
  EXPECT_TRUE(std::filesystem::exists(dir.File("sub/k0.jpg")));  // not read again yet
  strip.SetCurSel(1);
  EXPECT_TRUE(host.requests.empty());
}

// Removing the selected photo selects the one now in its place, or the new last one; the
// only photo leaves the strip empty without selection. Nothing happens without one.
TEST_F(ThumbListTest, RemoveCurSel) {
  strip.RemoveCurSel();
  Fill(3);
  ASSERT_TRUE(strip.SetCurSel(1));
  strip.RemoveCurSel();
  EXPECT_EQ(strip.GetCount(), 2);
  EXPECT_EQ(strip.GetCurSel(), 1);
  EXPECT_EQ(strip.GetCurrent()->key, L"k2");
  strip.RemoveCurSel();
  EXPECT_EQ(strip.GetCurSel(), 0);
  EXPECT_EQ(strip.GetCurrent()->key, L"k0");
  strip.RemoveCurSel();
  EXPECT_EQ(strip.GetCount(), 0);
  EXPECT_EQ(strip.GetCurSel(), -1);
  EXPECT_EQ(strip.GetCurrent(), nullptr);
  EXPECT_TRUE(Draw().empty());
}

}  // namespace thumb_list
