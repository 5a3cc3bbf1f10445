#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Fault.h"

namespace emu {

// The scripted faults in force. Thread-safe; its lock is taken alone, never with another.
class FaultList {
 public:
  FaultList() = default;
  FaultList(const FaultList&) = delete;
  FaultList& operator=(const FaultList&) = delete;

  void Add(Fault fault);
  // The first fault, in the order added, for this path and root element; a once-fault is
  // used up by being returned. A fault that still has requests to skip counts one down
  // and lets the request pass to the next fault.
  std::optional<Fault> Take(const std::string& path, const std::string& root);
  void Clear();

 private:
  std::mutex lock_;
  std::vector<Fault> faults_;
};

}  // namespace emu
