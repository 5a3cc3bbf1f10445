/*
 * Reads the filled map under its lock and returns copies.
 */
#include "ErrorTexts/CErrorTextMap.h"

bool CErrorTextMap::Empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return texts_.empty();
}

std::wstring CErrorTextMap::Lookup(std::int32_t code) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = texts_.find(code);
  // Code 100020104 without a row of its own is looked up as 20104.
  if (found == texts_.end()) found = texts_.find(Reduce(code));
  return found == texts_.end() ? std::wstring(kDefaultErrorText) : found->second;
}
