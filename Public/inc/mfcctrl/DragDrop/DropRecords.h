#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mfcctrl/View/ItemOperationRecord.h"

// One selected item of a view, as the view hands it over.
struct ViewSelectedItem {
  ItemOperationRecord record;  // as CDataManager::MakeOperationRecord makes it
  std::wstring id;             // the item's Id
  std::wstring path;           // its Path
  std::wstring namePath;       // its NamePath
  std::int32_t state = 0;      // its transfer state
};

// A folder as a paste or move target; id is the folder's Path in root kind 1, else its Id.
struct ViewFolderRecord {
  std::wstring id;
  std::wstring name;
  std::wstring namePath;
  std::wstring path;
};

// An item to move inside the cloud.
struct MoveItemRecord {
  std::wstring id;  // the item's key
  std::wstring name;
  std::int32_t style = 0;
  std::int32_t isFile = 1;
};

// What a view's drop on one of its folders hands to IViewCommand::OnMoveItems: the
// argument is the address of the items, the second argument that of the target. Both
// live only during the call.
using MoveItemList = std::vector<MoveItemRecord>;

// The items behind a staged file: its key, one record per item, copy 1 or cut 0.
struct StagedItems {
  std::wstring key;
  std::vector<ItemOperationRecord> items;
  int copy = 1;

  void Clear() {
    key.clear();
    items.clear();
  }
};
