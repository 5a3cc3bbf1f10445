/*
 * Holds the menu rules as tables and pure functions: which entries show, what a sort choice does
 * and which menu fits a selection. The results depend on the arguments alone. Menu states are
 * lists applied in order, so a later entry for the same id overrides an earlier one.
 */
#include "FileManager/DocCommandRules.h"

namespace {

struct SortPair {
  int field;
  int current;  // shown while the field is current
  int other;    // shown otherwise
};

constexpr SortPair kContextPairs[] = {{0, 113, 114}, {1, 117, 118}, {2, 115, 116}, {3, 121, 122}};
constexpr SortPair kSortMenuPairs[] = {{0, 101, 102}, {1, 107, 108}, {2, 103, 104}, {3, 119, 120}};

// Menu ids that choose a field.
struct FieldIds {
  int field;
  int ids[4];
};
// Has to cover the ids of both pair tables above, since a click on either menu is looked up here:
// 107 and 117 both choose field 1.
constexpr FieldIds kFieldIds[] = {
    {0, {101, 102, 113, 114}}, {2, {103, 104, 115, 116}}, {1, {107, 108, 117, 118}}, {3, {119, 120, 121, 122}}};

constexpr int kPhoneHidden[] = {5101, 5102, 5103, 5110, 5111, 5112, 5121, 5123, 5150};

// Shows exactly one entry of the pair.
void AddPair(MenuItemStates& items, int first, int second, bool firstShown) {
  items.emplace_back(first, firstShown);
  items.emplace_back(second, !firstShown);
}

std::optional<int> FieldOf(int id) {
  for (const FieldIds& entry : kFieldIds) {
    for (int candidate : entry.ids) {
      if (candidate == id) return entry.field;
    }
  }
  return std::nullopt;
}

// Sets both direction fields together so they can't disagree: ascending is 0 and 1, descending is
// 1 and 2.
ViewSortState WithDirection(ViewSortState sort, bool descending) {
  sort.descending = descending ? 1 : 0;
  sort.direction = descending ? 2 : 1;
  return sort;
}

}  // namespace

int ShownSortField(const ViewSortState& sort, bool allFiles) { return allFiles && sort.key == 3 ? 0 : sort.key; }

// A field choice flips the direction even when the field changes: from name ascending, id 103
// gives field 2 descending.
std::optional<ViewSortState> SortAfterCommand(ViewSortState sort, int id, bool allFiles) {
  sort.key = ShownSortField(sort, allFiles);
  if (const std::optional<int> field = FieldOf(id)) {
    sort.key = *field;
    return WithDirection(sort, sort.descending == 0);
  }
  // Both entries of a direction pair do the same, so it doesn't matter which one was showing.
  if (id == 109 || id == 110) return WithDirection(sort, false);
  if (id == 111 || id == 112) return WithDirection(sort, true);
  return std::nullopt;
}

// Field 1 shows 117 and hides 118, while the other pairs show their second entry, such as 114.
MenuItemStates ContextSortItems(int field) {
  MenuItemStates items;
  for (const SortPair& pair : kContextPairs) AddPair(items, pair.current, pair.other, pair.field == field);
  return items;
}

MenuItemStates SortMenuItems(int field, bool descending, bool plainFolder) {
  MenuItemStates items;
  for (const SortPair& pair : kSortMenuPairs) AddPair(items, pair.current, pair.other, pair.field == field);
  AddPair(items, 109, 110, !descending);
  AddPair(items, 111, 112, descending);
  // Comes after the pairs because it overrides the states they gave 119 and 120.
  if (plainFolder) {
    items.emplace_back(119, false);
    items.emplace_back(120, false);
  }
  items.emplace_back(105, false);
  items.emplace_back(106, false);
  return items;
}

// The order of the tests decides: an empty selection gets its menu before the transfer check, and
// several items give Multi even with a phone folder among them.
std::optional<DocMenu> ContextMenuFor(const ContextFacts& facts) {
  if (facts.count == 0) return facts.searchOrCategory ? DocMenu::BlankSearch : DocMenu::Blank;
  if (facts.inTransfer) return std::nullopt;
  if (facts.count > 1) return DocMenu::Multi;
  return facts.phoneFolder ? DocMenu::SysFile : DocMenu::OneOpen;
}

MenuItemStates ContextMenuItems(const ContextFacts& facts, DocMenu menu) {
  MenuItemStates items;
  // Shown for a blank area or a single folder, with local files on the clipboard, outside search
  // and categories.
  items.emplace_back(5109, facts.count <= 1 && !facts.fileSelected && facts.clipboardFiles && !facts.searchOrCategory);
  for (int id : kPhoneHidden) items.emplace_back(id, !facts.phoneFolder);
  items.emplace_back(5113, facts.searchOrCategory);
  if (menu == DocMenu::Blank || menu == DocMenu::BlankSearch) {
    items.emplace_back(5130, !facts.searchOrCategory);
    items.emplace_back(5131, !facts.searchOrCategory);
  }
  return items;
}

// One link shows all three entries; two or more hide 5160.
MenuItemStates OutLinkMenuItems(int count) {
  if (count <= 0) return {};
  return {{5160, count == 1}, {5161, true}, {5162, true}};
}

// Search is tested first, so its text wins when both apply.
const wchar_t* PasteRefusal(bool searching, bool categoryShown) {
  if (searching) return L"不支持粘贴到搜索结果";
  return categoryShown ? L"分类页面不支持粘贴功能" : nullptr;
}
