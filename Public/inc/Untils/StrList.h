#pragma once

#include <array>
#include <cstddef>
#include <string>

// A server list: up to 200 narrow texts and their count. The list owns its texts; a
// default-made list is empty. One thread at a time.
struct tagStrList {
  static constexpr std::size_t kSlots = 200;
  std::array<std::string, kSlots> items;
  std::size_t count = 0;
};

namespace Untils {

// Fills list with the comma-separated entries of text, after emptying it. Two commas in a
// row give an empty entry, a comma at the very end none, an empty text no entry. Entries
// past the 200th are dropped.
void SplitList(const std::string& text, tagStrList& list);

// Empties the first count slots and sets count to 0.
void FreeList(tagStrList& list);

}  // namespace Untils
