#pragma once

// A view's sort as GetSort answers it: the key, whether it runs descending, the direction
// code (1 ascending, 2 descending) and a spare value.
struct ViewSortState {
  int key = 0;
  int descending = 0;
  int direction = 0;
  int extra = 0;
};
