/*
 * Checks how a search keyword is found in an item's name and drawn on a highlight colour, on one
 * line or broken over two lines of a tile. The first tests call the search and the break
 * calculation directly, the latter with a made-up character width. The drawing tests use a
 * recording device context and read back the pieces of text, their places and their background.
 * They also check that the context's background mode and colour are the same after drawing as
 * before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrl/View/KeywordHighlight.h"
#include "plat/ui/RecordingDC.h"

namespace {

using namespace plat::ui;

constexpr COLORREF kHighlight = RGB(255, 200, 0);
constexpr COLORREF kPaper = RGB(1, 2, 3);
const ItemTextFormats kFormats{DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER,
                               DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX};

// The match that starts last counts, even when matches overlap: "aa" occurs in "aaaa" at 0, 1 and
// 2, and 2 is the answer. An empty keyword matches nothing, and case is ignored for Cyrillic as
// well as Latin letters.
TEST(KeywordHighlightTest, LastOccurrenceIgnoringCase) {
  const auto npos = std::wstring_view::npos;
  const struct {
    const wchar_t* text;
    const wchar_t* keyword;
    std::size_t pos;
  } cases[] = {
      {L"report.doc", L"", npos},
      {L"ab", L"abc", npos},
      {L"report.doc", L"xls", npos},
      {L"Report.doc", L"report", 0},
      {L"notes NOTES notes.txt", L"Notes", 12},
      {L"aaaa", L"aa", 2},
      {L"ПРИВЕТ мир", L"привет", 0},
      {L"旅行照片_旅行.jpg", L"旅行", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindLastKeyword(c.text, c.keyword), c.pos) << c.keyword;
  }
}

// Ten pixels a character.
int TenEach(std::wstring_view run) { return static_cast<int>(run.size()) * 10; }

// At ten pixels a character, a width of 100 holds ten characters of "holiday photos 2014.jpg". The
// last space among them is at index 7, so the cut is 8 and the space stays on the first line.
TEST(KeywordHighlightTest, BreakPointOfTileNames) {
  const struct {
    const wchar_t* name;
    int width;
    std::size_t cut;
  } cases[] = {
      {L"holiday photos 2014.jpg", 150, 15},  // after the last space that fits
      {L"holiday photos 2014.jpg", 100, 8},   // only the first space fits
      {L"holidayphotos 2014.jpg", 60, 5},     // no space fits: 7 chars exceed, minus 2
      {L"abcdefghijkl", 55, 4},               // no space: the 6th character no longer fits
      {L"abcdefghijkl", 15, 1},               // 2 exceed: clamped, never 0
      {L"abcdefghijkl", 3, 1},                // not even one fits: clamped, never negative
      {L"abcdefgh ", 50, 4},                  // a trailing space is no break
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameBreakPoint(c.name, c.width, TenEach), c.cut) << c.width;
  }
}

// Calls with DT_CALCRECT only measure, so they are left out and the tests count just the text that
// was painted.
std::vector<TextOutput> Drawn(const RecordingDC& dc) {
  std::vector<TextOutput> out;
  for (const DrawCall& call : dc.CallsOf(DrawCall::Kind::Text)) {
    if (!(call.text.flags & DT_CALCRECT)) out.push_back(call.text);
  }
  return out;
}

// Both conditions are needed, because a background colour has no effect on text drawn in
// transparent mode.
bool OnHighlight(const TextOutput& t) { return t.bkMode == OPAQUE && t.bkColor.ToRgb() == kHighlight; }

class HighlightDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(kPaper);
  }
  // SetBkColor returns the colour it replaces, so this call reads the current colour while setting
  // kPaper again.
  void ExpectStateRestored() {
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.SetBkColor(kPaper), kPaper);
  }
  RecordingDC dc;
};

// The first "plan" stays inside the plain prefix, and the marked piece keeps the name's own letter
// case, not the keyword's. Each piece must start where the measured widths of those before it end.
TEST_F(HighlightDrawTest, LineHighlightsOnlyTheLastOccurrence) {
  const RECT rect{10, 0, 400, 20};
  DrawHighlightedLine(dc, kFormats, kHighlight, L"plan-a plan-b.txt", L"PLAN", rect);
  const auto texts = Drawn(dc);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, L"plan-a ");
  EXPECT_FALSE(OnHighlight(texts[0]));
  EXPECT_EQ(texts[1].text, L"plan");
  EXPECT_TRUE(OnHighlight(texts[1]));
  EXPECT_EQ(texts[2].text, L"-b.txt");
  EXPECT_FALSE(OnHighlight(texts[2]));
  const int prefix = dc.GetTextExtent(L"plan-a ").cx;
  EXPECT_EQ(texts[1].bounds.left, rect.left + prefix);
  EXPECT_EQ(texts[2].bounds.left, rect.left + prefix + dc.GetTextExtent(L"plan").cx);
  ExpectStateRestored();
}

TEST_F(HighlightDrawTest, LineWithoutOccurrenceIsDrawnWhole) {
  for (const wchar_t* keyword : {L"", L"zzz", L"a much longer keyword than the name"}) {
    dc.Clear();
    DrawHighlightedLine(dc, kFormats, kHighlight, L"name.txt", keyword, {0, 0, 200, 20});
    const auto texts = Drawn(dc);
    ASSERT_EQ(texts.size(), 1u) << keyword;
    EXPECT_EQ(texts[0].text, L"name.txt");
    EXPECT_EQ(texts[0].flags, kFormats.draw);
    EXPECT_FALSE(OnHighlight(texts[0]));
  }
}

// The box is exactly as wide as the prefix, so the keyword would start on its right edge; neither
// it nor the rest is drawn.
TEST_F(HighlightDrawTest, LineWithoutRoomForTheKeywordDrawsOnlyThePrefix) {
  const int prefix = dc.GetTextExtent(L"a long prefix ").cx;
  DrawHighlightedLine(dc, kFormats, kHighlight, L"a long prefix key rest", L"key", {0, 0, prefix, 20});
  const auto texts = Drawn(dc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"a long prefix ");
  ExpectStateRestored();
}

TEST_F(HighlightDrawTest, NameWithoutKeywordUsesTheTileFormat) {
  DrawHighlightedName(dc, kFormats, kHighlight, 16, L"some name.txt", L"", {0, 0, 80, 40});
  const auto texts = Drawn(dc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].flags, kFormats.tileName);
}

// The keyword opens the name, so no empty prefix is drawn and two pieces remain. If the name
// measured 60 pixels and "cat" 30, the free space would be 140, the first piece would start at 69
// and the second at 100, one pixel after the first ends.
TEST_F(HighlightDrawTest, NameThatFitsIsCentredOnOneLine) {
  const std::wstring name = L"cat.png";
  const RECT rect{0, 0, 200, 40};
  DrawHighlightedName(dc, kFormats, kHighlight, 16, name, L"CAT", rect);
  const auto texts = Drawn(dc);
  ASSERT_EQ(texts.size(), 2u);
  const int free = 200 - dc.GetTextExtent(name).cx;
  EXPECT_EQ(texts[0].text, L"cat");
  EXPECT_TRUE(OnHighlight(texts[0]));
  EXPECT_EQ(texts[0].bounds.left, free / 2 - 1);
  EXPECT_EQ(texts[1].text, L".png");
  EXPECT_EQ(texts[1].bounds.left, free / 2 - 1 + dc.GetTextExtent(L"cat").cx + 1);
  EXPECT_EQ(texts[1].bounds.right, 202);
  ExpectStateRestored();
}

TEST_F(HighlightDrawTest, KeywordSplitByTheBreakIsHighlightedOnBothLines) {
  // No space: the break falls two characters before the first count that no longer fits.
  const std::wstring name = L"abcdefghijklmnopqrstuvwxyz";
  const int width = dc.GetTextExtent(L"abcdefghij").cx;
  const std::size_t cut = NameBreakPoint(name, width, [this](std::wstring_view run) {
    return dc.GetTextExtent(std::wstring(run)).cx;
  });
  // The subtraction below is unsigned and would wrap round if the cut were under 2.
  ASSERT_GE(cut, 2u);
  // Two characters on each side of the cut. Were all characters equally wide, ten would fit, the
  // cut would be 9 and the keyword "hijk", marked as "hi" above and "jk" below.
  const std::wstring keyword = name.substr(cut - 2, 4);
  const RECT rect{0, 100, width, 116};
  DrawHighlightedName(dc, kFormats, kHighlight, 16, name, keyword, rect);
  std::vector<TextOutput> marked;
  for (const TextOutput& t : Drawn(dc)) {
    if (OnHighlight(t)) marked.push_back(t);
  }
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0].text, name.substr(cut - 2, 2));
  EXPECT_EQ(marked[0].bounds.top, 100);
  EXPECT_EQ(marked[1].text, name.substr(cut, 2));
  // The second line starts 16 pixels lower, the line height passed to the call.
  EXPECT_EQ(marked[1].bounds.top, 116);
  EXPECT_GE(marked[1].bounds.left, rect.left + 7 - 1);
  ExpectStateRestored();
}

// Widths too small for the name may drop pieces, but an empty piece must never be drawn.
TEST_F(HighlightDrawTest, NarrowBoxesDrawWithoutFault) {
  for (int width : {0, 1, 3, 8}) {
    dc.Clear();
    DrawHighlightedName(dc, kFormats, kHighlight, 16, L"WWWWWWWW", L"w", {0, 0, width, 16});
    for (const TextOutput& t : Drawn(dc)) EXPECT_FALSE(t.text.empty()) << width;
  }
  ExpectStateRestored();
}

}  // namespace
