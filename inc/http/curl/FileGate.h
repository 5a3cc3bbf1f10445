#pragma once

#include "plat/WinTypes.h"

// Spaces out the disk access of concurrent transfers: one process-wide gate that a data
// function holds for one block. A function waits for it at most ms and goes on without it
// when the wait runs out, so a slow transfer holds the others back by at most that much.
class FileGate {
 public:
  explicit FileGate(plat::DWORD ms);
  ~FileGate();
  FileGate(const FileGate&) = delete;
  FileGate& operator=(const FileGate&) = delete;

 private:
  bool taken_;
};
