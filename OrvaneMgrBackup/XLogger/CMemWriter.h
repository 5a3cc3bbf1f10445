#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "XLogger/CMemBuffer.h"
#include "XLogger/CReadEvent.h"
#include "XLogger/CRingLock.h"
#include "XLogger/RingNames.h"

// The writer of one ring: its mapping, write lock and read event, and what the open was
// given. A writer object has no lock of its own: one thread at a time opens, writes and
// closes it; writers of the same ring in other objects and processes are serialised by the
// ring's write lock.
namespace XLOGGER {

class CMemWriter : public CMemBuffer {
 public:
  enum PutResult { kStored = 0, kFull = 1, kCorrupt = 2 };

  CMemWriter() = default;
  ~CMemWriter() override { Close(); }

  // Empties the names and the numbers (the open counter too).
  void Reset();
  // Maps the ring of the name and joins its lock and event: true, or false with the reason
  // in the diagnostic file. The creator of the lock sets the header (both indexes -1).
  bool Init(const std::wstring& ringName);
  // Stores one record under the lock, waited for 1500 ms twice: 0 stored, 1 refused (ring
  // full, lock failed, index corrupt), -1 fatal (the lock never came). *freeSlots gets the
  // slots still free after the record, 0 unless stored.
  int Write(const unsigned char* record, std::size_t size, int* freeSlots);
  void Close();
  // For the reader of the ring: true when a record was stored within ms.
  bool WaitForRecords(unsigned ms) { return readEvent_.Wait(ms); }
  // The ring's write lock (tests of a dead owner).
  CRingLock& Lock() { return lock_; }

  // Slot after the write index; the caller holds the lock.
  PutResult Put(const unsigned char* record, std::size_t size, int* freeSlots);

  std::wstring ringName, secondName, baseFile, section, configPath, config;
  bool opened = false;
  std::atomic<int> openCount{0};
  int codePage = 0;
  int mode = 0;
  int level = 0;

 private:
  RingNames names_;
  CRingLock lock_;
  CReadEvent readEvent_;
};

}  // namespace XLOGGER
