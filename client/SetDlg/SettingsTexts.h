#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

// Texts and placements of the settings dialog's general tab.

// "已使用" + used + "，共" + total; an empty used shows "0G", an empty total shows both as "0G".
std::wstring SpaceText(const std::wstring& used, const std::wstring& total);

// Levels above 999 are shown as 999.
int ShownUserLevel(int level);
// "LV" and the shown level.
std::wstring UserLevelText(int level);

// Where the user-level button goes: after the pass number (125 px from the account line's
// left for a pass identifier of at most 10 characters, 131 for a longer one) or after the
// account link (66 px) without one, plus 5; 28 px wide below level 10, 36 below 100, else
// 42; top and bottom as the button has them.
plat::skin::DuiRect UserLevelRect(int level, const std::wstring& passId, int accountLeft, int linkLeft,
                                  const plat::skin::DuiRect& button);
