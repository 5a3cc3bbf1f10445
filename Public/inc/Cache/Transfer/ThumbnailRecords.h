#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/WinTypes.h"
#include "server/src/task/TaskInfo.h"

// Posted to the view window with wParam 0 and lParam a ThumbFinishedList* the receiver
// frees (the message layer frees it when the message cannot be delivered).
constexpr plat::UINT WM_CACHE_THUMB_EVENT = 4887;

// A visible file whose thumbnail the icon painter wants.
struct ThumbRequest {
  std::wstring itemId;
  std::wstring thumbnailUrl;
};

// A finished thumbnail: the item and the path recorded for it, with the temporary ending
// ".jp" (the file itself ends in ".jpg").
struct ThumbFinished {
  std::wstring itemId;
  std::wstring path;
};
using ThumbFinishedList = std::vector<ThumbFinished>;

// One thumbnail the manager knows.
struct ThumbJob {
  enum State { kNew = 0, kDownloaded = 2, kFinished = 3 };
  std::wstring itemId;
  std::wstring url;
  std::wstring path;  // thumbnail folder + id + ".jp"; empty without preview folder
  int state = kNew;
  bool inProgress = false;
  bool active = true;
};

// One of the four download places.
struct ThumbSlot {
  enum Phase {
    kFree,
    kRunning,     // record handed to the transport
    kRetryWait,   // failed; the same job starts again at retryTick
    kEndedAsOne,  // ended with state 1; freed by the time-out check
  };
  Phase phase = kFree;
  int retries = 0;
  std::uint64_t startTick = 0;
  std::uint64_t retryTick = 0;
  ThumbJob job;
  std::unique_ptr<tagTaskInfo> record;
};
