#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlugInContract/MediaRecords.h"

// An item the cache moves and deletes one by one (media class 7).
struct DocListItem {
  std::wstring id;
  std::wstring name;
};

// The items of a delete.
struct DocDeleteRequest {
  std::vector<std::wstring> fileIds;
  std::vector<std::wstring> folderIds;
  std::vector<DocListItem> listItems;
};

// The items of a move from the shown folder into target.
struct DocMoveRequest {
  std::wstring targetId;
  std::wstring targetPath;      // id path
  std::wstring targetNamePath;  // folder names
  std::vector<std::wstring> fileIds;
  std::vector<std::wstring> folderIds;
  std::vector<std::wstring> folderNames;
  std::vector<DocListItem> listItems;
};

// An item for the sharing dialogs.
struct ShareRequest {
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  bool folder = false;
  bool shared = false;  // already shared (share state 2 or 3)
};
