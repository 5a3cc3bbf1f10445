#pragma once

#include "plat/msg/Messaging.h"

namespace plat {

// A heap record that a queued message carries: freed with its deleter when the entry is
// destroyed, unless the receiver took it (Release).
class OwnedRecord {
 public:
  OwnedRecord() = default;
  OwnedRecord(void* record, RecordDeleter drop) : record_(record), drop_(drop) {}
  ~OwnedRecord() { Free(); }
  OwnedRecord(OwnedRecord&& other) noexcept { Swap(other); }
  OwnedRecord& operator=(OwnedRecord&& other) noexcept;
  OwnedRecord(const OwnedRecord&) = delete;
  OwnedRecord& operator=(const OwnedRecord&) = delete;

  void Release() { record_ = nullptr; }

 private:
  void Free();
  void Swap(OwnedRecord& other) noexcept;

  void* record_ = nullptr;
  RecordDeleter drop_ = nullptr;
};

}  // namespace plat
