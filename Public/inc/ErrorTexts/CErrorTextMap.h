#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>

#include "ErrorTexts/ErrorTexts.h"

// An ordered map from result code to text with the lookup every error box uses: the code
// itself, then code % 100000 (truncating, so a negative code keeps its sign), then the
// default text. Filled by one thread before others look up; lookups may come from any
// thread and are serialised by the map's own lock. Callers get their own copy.
class CErrorTextMap {
 public:
  CErrorTextMap() = default;
  CErrorTextMap(const CErrorTextMap&) = delete;
  CErrorTextMap& operator=(const CErrorTextMap&) = delete;

  // The remainder the lookup falls back to.
  static std::int32_t Reduce(std::int32_t code) { return code % 100000; }

  // Adds each row under key(row.code); a key already present keeps its first text.
  template <typename KeyOf>
  void AddRows(std::span<const tagErrorText> rows, KeyOf key) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const tagErrorText& row : rows) texts_.emplace(key(row.code), row.text);
  }

  bool Empty() const;
  std::wstring Lookup(std::int32_t code) const;

 private:
  mutable std::mutex lock_;
  std::map<std::int32_t, std::wstring> texts_;
};
