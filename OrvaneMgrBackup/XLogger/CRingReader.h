#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "XLogger/CMemWriter.h"

// The reading side of a ring (the log server's part; the drain tool runs it): joins the
// ring as a writer does, takes the records after the read index in ring order and moves the
// read index on after each. Reads without the write lock: a writer moves the write index
// only after its record is whole. One thread.
namespace XLOGGER {

class CRingReader {
 public:
  using Sink = std::function<void(std::string_view record)>;

  bool Init(const std::wstring& ringName) { return ring_.Init(ringName); }
  // Hands every unread record to sink: the count, or -1 when an index or a slot length in
  // the ring is out of range or the read index is past a write index of -1 (nothing is
  // read past it and the read index stays).
  int Drain(const Sink& sink);
  bool Wait(unsigned ms) { return ring_.WaitForRecords(ms); }

 private:
  CMemWriter ring_;
};

}  // namespace XLOGGER
