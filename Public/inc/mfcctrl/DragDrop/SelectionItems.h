#pragma once

#include <string>
#include <vector>

#include "mfcctrl/DragDrop/DropRecords.h"

namespace SelectionItems {

// True for the transfer states of an item being uploaded or downloaded.
bool InTransfer(int state);
bool AnyInTransfer(const std::vector<ViewSelectedItem>& selection);
// True when an item is one of the phone's picture or video folders, which are never cut.
bool AnyPhoneMedia(const std::vector<ViewSelectedItem>& selection);

// The records of a copy, cut or drag: key is shownPath + "/" + Id in root kind 1, else Id.
std::vector<ItemOperationRecord> Records(const std::vector<ViewSelectedItem>& selection, int rootKind,
                                         const std::wstring& shownPath);

// The cloud move list of staged records.
MoveItemList MoveItems(const std::vector<ItemOperationRecord>& records);

}  // namespace SelectionItems
