/*
 * Writes log records into a shared-memory ring that another process reads. Init maps the ring,
 * joins its lock and opens its event; Write takes the lock, lets Put fill the next slot and then
 * signals the reader. Close gives these up again and removes the ring's file when this was the
 * lock's last user.
 */
#include "XLogger/CMemWriter.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "XLogger/RingLayout.h"
#include "XLogger/RingNames.h"
#include "XLogger/XLogUtil.h"
#include "plat/Clock.h"
#include "plat/Text.h"

namespace XLOGGER {

namespace {
constexpr unsigned kLockWaitMs = 1500;
// How long a writer waits for the reader to leave the slot ahead, looking once per timer tick
// (the reader, another process, gives no signal when it moves on).
constexpr plat::DWORD kReaderWaitMs = 749;
constexpr plat::DWORD kReaderLookMs = 16;

int FreeAfter(int readIndex, int next) {
  // Read index -1 means nothing has been read yet. Otherwise this is the distance from next
  // forward to the read index, wrapping: next 5 and read 3 give kSlotCount - 2.
  if (readIndex == -1) return kSlotCount - 1 - next;
  const int d = readIndex - next;
  return d < 0 ? d + kSlotCount : (d == 0 ? kSlotCount : d);
}
}  // namespace

// Leaves the mapping, lock and event alone; those go with Close.
void CMemWriter::Reset() {
  ringName.clear();
  secondName.clear();
  baseFile.clear();
  section.clear();
  configPath.clear();
  config.clear();
  opened = false;
  openCount = 0;
  codePage = 0;
  mode = 0;
  level = 0;
}

bool CMemWriter::Init(const std::wstring& name) {
  RingNames& names = names_;
  if (!MakeRingNames(plat::ToUtf8(name), &names)) {
    XLOG_DIAG("Call CreateFileMapping FALSE! Mapping Object Name: " + plat::ToUtf8(name) + ". invalid name");
    return false;
  }
  if (const int rc = Create(names.ring); rc != 0) {
    XLOG_DIAG_ERROR("Call CreateFileMapping FALSE! Mapping Object Name: " + names.ring + ". ", rc);
    return false;
  }
  bool created = false;
  if (const int rc = lock_.Attach(names.lock, &created); rc != 0) {
    Close();
    XLOG_DIAG_ERROR("Call CreateMutex FALSE! Object Name: " + names.lock + ". ", rc);
    return false;
  }
  if (const int rc = readEvent_.Open(names.readEvent); rc != 0) {
    Close();
    XLOG_DIAG_ERROR("Call CreateEvent FALSE! Object Name: " + names.readEvent + ". ", rc);
    return false;
  }
  // Attach returns with the lock already held for its creator, so no other writer can store a
  // record before the header is set.
  if (created) {
    RingView(View()).Initialise();
    lock_.Unlock();
  }
  readEvent_.Reset();
  return true;
}

CMemWriter::PutResult CMemWriter::Put(const unsigned char* record, std::size_t size, int* freeSlots) {
  RingView ring(View());
  const int writeIndex = ring.WriteIndex();
  int readIndex = ring.ReadIndex();
  // The indexes lie in memory other processes write, so they are checked before they choose a
  // slot.
  if (!IndexValid(writeIndex) || !IndexValid(readIndex)) return kCorrupt;
  int next = writeIndex + 1;
  if (next >= kSlotCount) {
    // At the wrap with nothing read yet, slot 0 still holds an unread record.
    if (readIndex == -1) return kFull;
    next = 0;
  }
  plat::Clock& clock = plat::ProcessClock();
  const plat::DWORD start = clock.TickCount();
  // The ring's lock stays held during this wait, so other writers wait too.
  while (next == readIndex) {
    const plat::DWORD waited = clock.TickCount() - start;
    if (waited >= kReaderWaitMs) return kFull;
    // The last sleep is cut to the time left: after 736 ms it is 13, not 16.
    clock.Sleep(std::min(kReaderLookMs, kReaderWaitMs - waited));
    readIndex = ring.ReadIndex();
    if (!IndexValid(readIndex)) return kCorrupt;
  }
  // The slot is filled before the index moves, so the index does not announce an unfinished
  // record.
  ring.StoreSlot(next, record, size);
  ring.SetWriteIndex(next);
  *freeSlots = FreeAfter(readIndex, next);
  return kStored;
}

int CMemWriter::Write(const unsigned char* record, std::size_t size, int* freeSlots) {
  *freeSlots = 0;
  if (View() == nullptr || size > static_cast<std::size_t>(kRecordMax)) return 1;
  plat::Clock& clock = plat::ProcessClock();
  const plat::DWORD start = clock.TickCount();
  // kAbandoned, from an owner that died, also means the lock is held and goes on to Put, whose
  // index check still applies.
  CRingLock::Outcome got = lock_.Lock(kLockWaitMs);
  if (got == CRingLock::Outcome::kTimeout) {
    XLOG_DIAG("Write: WAIT_TIMEOUT!!! Wait:" + std::to_string(clock.TickCount() - start) + " Time:" +
              std::to_string(clock.TickCount()) + " ThreadId:" + std::to_string(::syscall(SYS_gettid)));
    got = lock_.Lock(kLockWaitMs);
    if (got == CRingLock::Outcome::kTimeout) {
      XLOG_DIAG("写数据遇到致命错误!!!");
      return -1;
    }
  }
  if (got == CRingLock::Outcome::kFailed) {
    XLOG_DIAG("Write: the ring's lock cannot be taken; record dropped");
    return 1;
  }
  const PutResult put = Put(record, size, freeSlots);
  lock_.Unlock();
  if (put == kStored) {
    readEvent_.Set();
    return 0;
  }
  XLOG_DIAG(put == kFull ? "Buffer is full!!!" : "Ring index out of range; record refused");
  return 1;
}

void CMemWriter::Close() {
  readEvent_.Close();
  // Detach is false when nothing is attached, so a repeated Close does not unlink the file again.
  if (lock_.Detach()) {
    ::unlink(names_.ring.c_str());
  }
  Release();
}

}  // namespace XLOGGER
