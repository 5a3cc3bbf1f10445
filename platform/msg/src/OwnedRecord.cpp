/*
 * Moves and frees a record held with its deleter: a null pointer means there is nothing to free,
 * so Release and Free only have to clear it.
 */
#include "OwnedRecord.h"

#include <utility>

namespace plat {

OwnedRecord& OwnedRecord::operator=(OwnedRecord&& other) noexcept {
  if (this != &other) {
    Free();
    Swap(other);
  }
  return *this;
}

void OwnedRecord::Free() {
  if (record_ && drop_) drop_(record_);
  record_ = nullptr;
}

void OwnedRecord::Swap(OwnedRecord& other) noexcept {
  std::swap(record_, other.record_);
  std::swap(drop_, other.drop_);
}

}  // namespace plat
