/*
 * Works out the wording and the button placement from plain values, without touching a control.
 * Text and width both go through ShownUserLevel, so the button is sized for the level it really
 * shows.
 */
#include "SetDlg/SettingsTexts.h"

#include <algorithm>

namespace {

constexpr int kMaxLevel = 999;
constexpr std::size_t kShortPassId = 10;

}  // namespace

std::wstring SpaceText(const std::wstring& used, const std::wstring& total) {
  const bool noTotal = total.empty();
  const std::wstring shownUsed = used.empty() || noTotal ? L"0G" : used;
  const std::wstring shownTotal = noTotal ? L"0G" : total;
  return L"已使用" + shownUsed + L"，共" + shownTotal;
}

int ShownUserLevel(int level) { return std::min(level, kMaxLevel); }

std::wstring UserLevelText(int level) { return L"LV" + std::to_wstring(ShownUserLevel(level)); }

plat::skin::DuiRect UserLevelRect(int level, const std::wstring& passId, int accountLeft, int linkLeft,
                                  const plat::skin::DuiRect& button) {
  int left = linkLeft + 66;
  // With accountLeft 100, a pass identifier of 10 characters and level 12, left becomes 225, then
  // 230, and right is 266.
  if (!passId.empty()) left = accountLeft + (passId.size() <= kShortPassId ? 125 : 131);
  left += 5;
  const int shown = ShownUserLevel(level);
  const int width = shown < 10 ? 28 : shown < 100 ? 36 : 42;
  return plat::skin::DuiRect{left, button.top, left + width, button.bottom};
}
