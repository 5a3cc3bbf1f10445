#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfcctrl/ViewWnd/TypeToFind.h"
#include "support/ManualClock.h"

namespace {

class TypeToFindTest : public ::testing::Test {
 protected:
  void TypeText(const std::wstring& text, int gapMs) {
    for (wchar_t ch : text) {
      finder.Type(ch);
      clock.Advance(gapMs);
    }
  }
  int Find(int selected) const {
    return finder.Find(static_cast<int>(names.size()), selected,
                       [this](int index) { return names[static_cast<std::size_t>(index)]; });
  }

  support::ManualClock clock;
  CTypeToFind finder{clock};
  std::vector<std::wstring> names{L"zeta", L"Abacus", L"apple", L"ABC.txt", L"b", L"aBx"};
};

// Characters within 200 ms of the prefix's start join it; the first one later starts anew.
TEST_F(TypeToFindTest, PrefixJoinsWithin200ms) {
  TypeText(L"ab", 100);
  EXPECT_EQ(finder.Prefix(), L"ab");
  clock.Advance(50);  // 250 ms after the "a"
  finder.Type(L'c');
  EXPECT_EQ(finder.Prefix(), L"c");
  clock.Advance(199);
  finder.Type(L'd');
  EXPECT_EQ(finder.Prefix(), L"cd");
  clock.Advance(1);  // 200 ms after the "c"
  finder.Type(L'e');
  EXPECT_EQ(finder.Prefix(), L"e");
}

// Case is ignored; without a selection the first match of the list wins. A new prefix
// goes on after the selected item and wraps round to it; a longer one may keep it.
TEST_F(TypeToFindTest, FindsFromTheSelectionAndWraps) {
  struct Case {
    const char* name;
    const wchar_t* typed;
    int selected;
    int found;
  };
  const Case cases[] = {
      {"no selection", L"a", -1, 1},
      {"selection before the first match", L"a", 0, 1},
      {"selected match: the next", L"a", 1, 2},
      {"last match wraps to the start", L"a", 5, 1},
      {"selection out of range counts as none", L"a", 9, 1},
      {"longer prefix keeps a selected match", L"ab", 1, 1},
      {"longer prefix past a selected non-match", L"ab", 2, 3},
      {"longer prefix wraps too", L"abx", 3, 5},
      {"longer prefix without selection", L"ab", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Advance(1000);
    TypeText(c.typed, 10);
    EXPECT_EQ(Find(c.selected), c.found);
  }
}

// The only match is the selected item itself: the wrap reaches it.
TEST_F(TypeToFindTest, TheSelectedItemIsSearchedLast) {
  finder.Type(L'z');
  EXPECT_EQ(Find(0), 0);
}

TEST_F(TypeToFindTest, NothingToFind) {
  EXPECT_EQ(Find(-1), -1);  // no prefix yet
  finder.Type(L'q');
  EXPECT_EQ(Find(-1), -1);
  names.clear();
  finder.Type(L'a');
  EXPECT_EQ(Find(-1), -1);
}

}  // namespace
