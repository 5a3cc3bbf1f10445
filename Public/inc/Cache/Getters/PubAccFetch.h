#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Cache/CachePubAccItem.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "server/src/pubacc/PublicAccRecords.h"

class IPubAccService;

// The shared state of a CPubAccGetter's account fetch; `lock` guards every field. The
// service and the clock are set before a fetch and read by its requests.
struct CPubAccGetter::PubAccFetch {
  std::mutex lock;
  bool done = true;    // no fetch runs
  bool error = false;  // the last attempt failed
  bool ready = false;  // a finished fetch's results wait
  std::int32_t number = 0;  // the current fetch; a request of another is stale
  PubAccList results;
  IPubAccService* service = nullptr;
  plat::Clock* clock = nullptr;
  std::shared_ptr<plat::Event> wake;  // set when a fetch ends

  // Starts a fetch for account; false while one runs or its results wait.
  static bool Start(const std::shared_ptr<PubAccFetch>& self, const std::wstring& account);
};

// The item of one entry of the service's list (kind 2, parent the root).
std::unique_ptr<CachePubAccItem> PubAccItemFromEntry(const tagGetPubAccRsp& entry);
