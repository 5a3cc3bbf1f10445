/*
 * Turns a user level or an item count into the text and layout choice of its badge, capping large
 * values so that they fit.
 */
#include "MainWindow/Badges.h"

#include <algorithm>

namespace {

constexpr int kMaxLevel = 999;
constexpr int kMaxCount = 99;

int DigitWidth(int shown) {
  if (shown < 10) return 28;
  return shown < 100 ? 36 : 42;
}

}  // namespace

LevelBadge MakeLevelBadge(int level) {
  LevelBadge badge;
  if (level < 0) return badge;
  badge.visible = true;
  badge.capped = level > kMaxLevel;
  // A level of 1200 becomes "LV999" with capped set and width 42; level 0 is still shown, as "LV0"
  // with width 28. The width is taken from the capped value, so it never sees more than three
  // digits.
  badge.shown = std::min(level, kMaxLevel);
  badge.text = L"LV" + std::to_wstring(badge.shown);
  badge.width = DigitWidth(badge.shown);
  return badge;
}

CounterBadge MakeCounterBadge(int count) {
  if (count <= 0) return {};
  if (count < 10) return {CounterBadge::kSingle, std::to_wstring(count)};
  if (count <= kMaxCount) return {CounterBadge::kDouble, std::to_wstring(count)};
  return {CounterBadge::kDouble, L"99+"};
}
