#pragma once

#include <string>

// How the user level shows on its button.
struct LevelBadge {
  bool visible = false;  // a negative level hides the button
  bool capped = false;   // above 999: shown as 999 (and logged)
  int shown = 0;
  std::wstring text;     // "LV%d"
  int width = 0;         // of the text area: 28, 36 or 42 for one, two or three digits
};
LevelBadge MakeLevelBadge(int level);

// Which of a counter's two statics shows, and its text.
struct CounterBadge {
  enum Which { kNone, kSingle, kDouble };
  Which which = kNone;
  std::wstring text;
};
// 0 (or less) hides both; 1 to 9 the one-digit static; 10 to 99 the two-digit one; more
// "99+" on the two-digit one.
CounterBadge MakeCounterBadge(int count);
