#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What the photo preview opens at: the picture's index in the shown list, the cache's
// thumbnail folder, and the shown folder's id and id path.
struct PhotoViewRequest {
  int index = -1;
  std::wstring thumbnailDir;
  std::wstring folderId;
  std::wstring folderPath;
};

// A video for the media player.
struct VideoPlayRequest {
  std::wstring parentId;
  std::wstring id;
  std::wstring cloudPath;  // the shown folder's id path, "/", the id
  int shared = 0;
  std::wstring digest;
  std::int64_t size = 0;
};

// An item for the sharing dialogs.
struct ShareRequest {
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  bool folder = false;
  bool shared = false;  // already shared (share state 2 or 3)
};
