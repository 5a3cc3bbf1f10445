/*
 * Keeps the named servers under a lock; duplicates and empty names are stored too, and either
 * makes the list non-empty.
 */
#include "NetTrack/ServerList.h"

void ServerList::Add(const wchar_t* name) {
  if (name == nullptr) return;
  std::lock_guard guard(lock_);
  names_.emplace_back(name);
}

void ServerList::Reset(const wchar_t* name) {
  if (name == nullptr) return;
  std::lock_guard guard(lock_);
  names_.assign(1, name);
}

void ServerList::Clear() {
  std::lock_guard guard(lock_);
  names_.clear();
}

bool ServerList::IsEmpty() const {
  std::lock_guard guard(lock_);
  return names_.empty();
}

std::vector<std::wstring> ServerList::Names() const {
  std::lock_guard guard(lock_);
  // Copied under the lock, so the caller's list is unaffected by later changes.
  return names_;
}
