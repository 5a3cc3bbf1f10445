/*
 * Holds scripted faults in the order added and hands a request the first one that matches its path
 * and root element. The methods share one list under one mutex, so two concurrent requests cannot
 * both take the same once-fault.
 */
#include "core/FaultList.h"

#include <string_view>

namespace emu {

namespace {

// A path ending in '*' stands for every path that starts with what comes before it.
bool PathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1));
  return pattern == path;
}

}  // namespace

void FaultList::Add(Fault fault) {
  std::lock_guard guard(lock_);
  faults_.push_back(std::move(fault));
}

std::optional<Fault> FaultList::Take(const std::string& path, const std::string& root) {
  std::lock_guard guard(lock_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!PathMatches(it->path, path) || (!it->root.empty() && it->root != root)) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied before the erase, which destroys the element and invalidates the iterator.
    Fault fault = *it;
    if (fault.once) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

void FaultList::Clear() {
  std::lock_guard guard(lock_);
  faults_.clear();
}

}  // namespace emu
