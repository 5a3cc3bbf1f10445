/*
 * Plain arithmetic for the rename box: where the preselection ends and how large the box is.
 */
#include "mfcctrl/Tips/RenameBoxRules.h"

#include <algorithm>

#include "Cache/CacheItem.h"

int RenameSelectionEnd(const CacheItem& item) {
  const int whole = static_cast<int>(item.Name.size());
  if (item.IsFile != kCacheItemFile) return whole;
  const std::size_t dot = item.Name.rfind(L'.');
  return dot == std::wstring::npos ? whole : static_cast<int>(dot);
}

int RenameGridHeight(int lines) { return kRenameBoxHeight + kRenameLineStep * (std::max(lines, 1) - 1); }

// Inverse of RenameGridHeight: 55 pixels hold (55 - 21) / 17 + 1 = 3 lines.
int RenameGridLinesHeld(int height) { return (height - kRenameBoxHeight) / kRenameLineStep + 1; }

// Moves one step per call however many lines differ: 21 pixels with 3 lines give 38.
int RenameGridHeightAfterEdit(int height, int lines) {
  const int held = RenameGridLinesHeld(height);
  if (lines > held) return height + kRenameLineStep;
  if (lines < held) return height - kRenameLineStep;
  return height;
}

int RenameListWidth(int textWidth) { return textWidth + kRenameTextPad; }
