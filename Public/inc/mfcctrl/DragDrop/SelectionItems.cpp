/*
 * Checks a selection before a copy, cut or drag and turns it into records. Records fixes the keys
 * from the folder shown at that moment, and MoveItems later works from the records alone, so the
 * user may open another folder before pasting.
 */
#include "mfcctrl/DragDrop/SelectionItems.h"

#include <algorithm>

namespace SelectionItems {

bool InTransfer(int state) {
  constexpr int kStates[] = {101, 102, 150, 199, 201, 250, 299};
  // Only the low 16 bits count: 0x10065 is masked to 0x65, which is 101 and matches.
  return std::find(std::begin(kStates), std::end(kStates), state & 0xFFFF) != std::end(kStates);
}

bool AnyInTransfer(const std::vector<ViewSelectedItem>& selection) {
  return std::any_of(selection.begin(), selection.end(), [](const auto& item) { return InTransfer(item.state); });
}

bool AnyPhoneMedia(const std::vector<ViewSelectedItem>& selection) {
  return std::any_of(selection.begin(), selection.end(), [](const auto& item) {
    return item.id.find(L"00019700101000000044") != std::wstring::npos ||
           item.id.find(L"00019700101000000043") != std::wstring::npos;
  });
}

std::vector<ItemOperationRecord> Records(const std::vector<ViewSelectedItem>& selection, int rootKind,
                                         const std::wstring& shownPath) {
  std::vector<ItemOperationRecord> records;
  for (const auto& item : selection) {
    ItemOperationRecord record = item.record;
    // With shown path "/a" and id "5", the key is "/a/5" in root kind 1 and "5" otherwise;
    // cloudPath is "/a/5" in both cases.
    record.key = rootKind == 1 ? shownPath + L"/" + item.id : item.id;
    record.cloudPath = shownPath + L"/" + item.id;
    if (record.folder != 0) {
      record.digest.clear();
      record.size = 0;
    }
    records.push_back(std::move(record));
  }
  return records;
}

MoveItemList MoveItems(const std::vector<ItemOperationRecord>& records) {
  MoveItemList items;
  // isFile is the reverse of folder, hence 0 for a folder.
  for (const auto& record : records) items.push_back({record.key, record.name, record.style, record.folder ? 0 : 1});
  return items;
}

}  // namespace SelectionItems
