#pragma once

#include <cstdint>
#include <string>

#include "plat/ui/Geometry.h"

// The records of host codes 4928 (photo preview), 1219 (play a video) and 1220 (play an
// audio file). The sender owns them; the receiver reads them during the call only.

class CCacheManager;

// What the photo preview opens at: the picture's index in the item list sent with it, the
// cache's thumbnail folder, and the shown folder's id and id path. mode: 0 the file
// manager, 1 a received share, 2 a sent share. cache: the cache of the view that shows the
// items, which deletes them; null for the file manager's own.
struct PhotoViewRequest {
  int index = -1;
  std::wstring thumbnailDir;
  std::wstring folderId;
  std::wstring folderPath;
  int mode = 0;
  CCacheManager* cache = nullptr;
};

// A video for the media player. source: 0 the file manager, 1 the share plug-in.
struct VideoPlayRequest {
  std::wstring parentId;
  std::wstring id;
  std::wstring cloudPath;  // the shown folder's id path, "/", the id
  int shared = 0;
  std::wstring digest;
  std::int64_t size = 0;
  int source = 0;
};

// An audio file to play, placed beside the view's screen rectangle.
struct AudioPlayRequest {
  std::wstring contentId;
  std::wstring idPath;
  plat::ui::RECT anchor;
};
