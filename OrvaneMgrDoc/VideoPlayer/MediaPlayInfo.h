#pragma once

#include <cstdint>
#include <string>

// One video as the player window shows it: built by the media playback manager from the
// service's content record and the request.
struct MediaPlayInfo {
  std::wstring parentId;
  std::wstring contentId;
  std::wstring contentName;
  std::wstring highUrl;      // presentHURL
  std::wstring standardUrl;  // presentURL
  std::wstring lowUrl;       // presentLURL
  int source = 0;            // 0 the file manager, 1 the share plug-in, 2 the subscription plug-in
  int shareManaged = 0;      // 1: already shared with members
  std::wstring digest;
  std::int64_t size = 0;
  std::wstring idPath;  // the folder's id path, "/", the content id
};
