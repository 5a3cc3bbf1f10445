/*
 * Looks the display state up by folder state: 6 gives 3.
 */
#include "Records/DirState.h"

int ConvertDirState(int state) {
  static constexpr int kShown[] = {3, 4, 1, 0, 2, 1, 3, 3};
  return state >= 0 && state < 8 ? kShown[state] : 1;
}
