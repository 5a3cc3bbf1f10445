#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "plat/Clock.h"

// Keeps a thumbnail from being asked for again while its download may still be under way:
// an id let through is let through again only after 30 s, then after twice as long each
// further time, up to 10 minutes. Done (the thumbnail arrived) forgets the id.
// GUI thread only.
class ThumbRequestGate {
 public:
  explicit ThumbRequestGate(plat::Clock& clock) : clock_(clock) {}

  // true when the id may be asked for now; it then counts as asked.
  bool Allow(const std::wstring& id);
  void Done(const std::wstring& id) { asked_.erase(id); }

 private:
  struct Asked {
    int count = 0;
    std::uint64_t retryTick = 0;
  };

  plat::Clock& clock_;
  std::map<std::wstring, Asked> asked_;
};
