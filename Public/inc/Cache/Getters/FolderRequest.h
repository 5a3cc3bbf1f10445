#pragma once

#include <cstdint>
#include <string>

// What the view asks the cache to show. Plain data.
struct FolderRequest {
  std::int32_t mode = 0;  // 0 folder, 1 keyword search, 2 to 6 category 0 to 4, 7 share links
  std::wstring text;      // folder id; kept by search and category requests
  std::wstring text2;     // keyword of a search
  std::int32_t category = 0;
  std::int32_t counter = 0;      // request number, raised by every request
  std::int32_t doneCounter = 0;  // request number the cache thread has finished

  bool operator==(const FolderRequest&) const = default;
};

// Request modes.
enum FolderRequestMode : std::int32_t {
  kRequestFolder = 0,
  kRequestSearch = 1,
  kRequestCategoryFirst = 2,
  kRequestLinks = 7,
};
