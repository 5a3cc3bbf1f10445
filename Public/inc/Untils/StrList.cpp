/*
 * Cuts comma-separated text into a fixed array of slots, where count marks how many are in use.
 */
#include "Untils/StrList.h"

namespace Untils {

void SplitList(const std::string& text, tagStrList& list) {
  FreeList(list);
  std::size_t start = 0;
  while (start < text.size() && list.count < tagStrList::kSlots) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    list.items[list.count++] = text.substr(start, end - start);
    // "a,,b," gives "a", "" and "b": after the last comma start equals the size and the loop ends.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void FreeList(tagStrList& list) {
  for (std::size_t i = 0; i < list.count && i < tagStrList::kSlots; ++i) list.items[i].clear();
  list.count = 0;
}

}  // namespace Untils
