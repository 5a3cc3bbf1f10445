#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "plat/Clock.h"

// Thumbnails a view asked for and has not got yet. An id is asked for again only once its
// earlier request had its time: firstWaitMs after the first, twice as long after each
// further one, up to 10 minutes; so a thumbnail that never arrives is not asked for at
// every paint. GUI thread only; the clock must outlive the set.
class CPendingThumbs {
 public:
  static constexpr std::uint64_t kFirstWaitMs = 5000;
  static constexpr std::uint64_t kLongestWaitMs = 10 * 60 * 1000;

  explicit CPendingThumbs(plat::Clock& clock, std::uint64_t firstWaitMs = kFirstWaitMs)
      : clock_(clock), firstWaitMs_(firstWaitMs) {}

  // True, and the id noted as asked for now, unless an earlier request is still waiting.
  bool TryRequest(const std::wstring& id);
  // The thumbnail is there: a later loss may be asked for at once.
  void Done(const std::wstring& id) { pending_.erase(id); }
  void Clear() { pending_.clear(); }
  std::size_t Size() const { return pending_.size(); }

 private:
  struct Request {
    int count = 0;
    std::uint64_t retryTick = 0;
  };

  plat::Clock& clock_;
  std::uint64_t firstWaitMs_;
  std::map<std::wstring, Request> pending_;
};
