#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plat/Event.h"

// The operation-log queue: a file of entries, each a signed 32-bit little-endian length N
// (UTF-16 units, 1 to 65534) followed by the text as N UTF-16LE units, with no header.
// Records are appended to the queue file, which never grows past kMaxQueueBytes: a record
// that would pass it makes room by dropping the oldest records (logged). The uploader moves
// the file aside as the pending batch and deletes the batch once the service answered, so
// only a batch whose exchange failed is sent again, and records queued meanwhile wait
// behind it.
//
// Every step runs under the queue lock (an auto-reset event, waited for at most 3 s; a
// step whose wait runs out does nothing and reports it) and opens its file with an
// exclusive flock, so no other process writes it at the same time. The lock is a leaf.
// Any thread.
class COprLogQueue {
 public:
  static constexpr std::size_t kMaxUnits = 65534;
  // About a thousand records of the usual size (well above the 40 that trigger an upload),
  // or eight of the largest.
  static constexpr std::size_t kMaxQueueBytes = 1 << 20;
  static constexpr plat::DWORD kLockWaitMs = 3000;

  // Results of Append.
  static constexpr int kQueued = 0;
  static constexpr int kNotQueued = -1;  // lock not had, folder or file not writable
  static constexpr int kRefused = -3;    // an empty text or one above kMaxUnits units

  // folder holds the queue file and the pending batch; it is made when missing.
  explicit COprLogQueue(std::string folder);
  COprLogQueue(const COprLogQueue&) = delete;
  COprLogQueue& operator=(const COprLogQueue&) = delete;

  // Appends one entry, first dropping the oldest ones (a rewrite of the file in place) when
  // the file would pass kMaxQueueBytes; a plain append that fails is cut off again, so the
  // file never ends in half an entry.
  int Append(const std::wstring& text);

  // The texts of the pending batch, oldest first; when there is none, the queue file
  // becomes the pending batch first. Reading stops at a length outside 1 to kMaxUnits or
  // an entry cut short; a text ends at its first U+0000 and an empty one is skipped.
  // false when the lock was not had (nothing read).
  bool TakeBatch(std::vector<std::wstring>* texts);
  // Deletes the pending batch; false when the lock was not had.
  bool DropBatch();

  std::string QueuePath() const;    // ".../Orvanemgr_Recode_File.dat"
  std::string PendingPath() const;  // the queue file's name + ".sending"

 private:
  bool MakeFolder() const;
  void MoveQueueAside() const;
  void Load(std::vector<std::wstring>* texts) const;

  const std::string folder_;
  plat::Event lock_{plat::Event::Mode::Auto, true};
};
