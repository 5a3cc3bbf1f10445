/*
 * Turns facts about the selection into a state number, and a state number into six button flags by
 * table lookup.
 */
#include "FileManager/ToolbarState.h"

namespace {

// Per state: share link, share file, download, more, new folder, upload.
constexpr bool kStates[10][6] = {
    {false, false, false, false, false, false}, {true, true, true, true, true, true},
    {false, false, true, true, true, true},     {true, true, true, true, true, true},
    {false, false, false, false, true, true},   {true, true, true, true, true, true},
    {false, false, true, true, false, false},   {true, true, true, true, false, false},
    {false, false, false, false, false, false}, {true, true, true, true, false, false},
};

}  // namespace

bool IsToolbarState(int state) { return state >= 0 && state < 10; }

std::array<bool, 6> ToolbarButtons(int state) {
  std::array<bool, 6> buttons{};
  // Checked before the table is indexed; a state such as 10 leaves all six flags false.
  if (!IsToolbarState(state)) return buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i] = kStates[state][i];
  return buttons;
}

int SelectionToolbarState(const SelectionFacts& facts) {
  // With several items phoneFolder is not looked at, since it describes a single one.
  if (facts.count > 1) {
    if (facts.inTransfer) return facts.searchOrCategory ? 8 : 4;
    return facts.searchOrCategory ? 6 : 2;
  }
  // Comes before the other facts, so a phone folder gives 2 even during a transfer or in search
  // results.
  if (facts.phoneFolder) return 2;
  if (facts.searchOrCategory) return facts.inTransfer ? 8 : 9;
  return facts.inTransfer ? 4 : 1;
}
