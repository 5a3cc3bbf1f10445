#pragma once

#include <array>
#include <string>

// One photo of the photo preview, made by the preview and owned by the thumbnail strip once
// appended. The strip reads the key (the item's id, also the thumbnail's file name without
// ".jpg"), resets a state of 2 or 5 to 0 when the item becomes the current one or a
// neighbour, and copies the fourth and fifth texts into thumbnail requests.
struct PhotoItem {
  int state = 0;
  std::wstring key;
  std::array<std::wstring, 7> texts;
};
