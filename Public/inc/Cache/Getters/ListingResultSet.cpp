/*
 * Buffers one listing between the getter that adds converted items and the cache thread that takes
 * them in batches. Each list has its own cursor, so folders and files drain independently, and
 * Take may run while Add is still appending later pages, under the getter's lock.
 */
#include "Cache/Getters/ListingResultSet.h"

#include <algorithm>
#include <iterator>

namespace {

void Move(CacheItemList& from, std::size_t& next, CacheItemList& to) {
  const std::size_t count = std::min(ListingResultSet::kBatch, from.size() - next);
  for (std::size_t i = 0; i < count; ++i) to.push_back(std::move(from[next + i]));
  next += count;
}

}  // namespace

void ListingResultSet::Begin(const std::wstring& setId, const std::wstring& namePath) {
  setId_ = setId;
  namePath_ = namePath;
  received = 0;
  pending = complete = error = false;
  failure = 0;
  folders_.clear();
  files_.clear();
  folderNext_ = fileNext_ = 0;
}

void ListingResultSet::Reset() {
  Begin(setId_, namePath_);
  complete = true;
}

void ListingResultSet::Add(CacheItemList& folders, CacheItemList& files) {
  std::move(folders.begin(), folders.end(), std::back_inserter(folders_));
  std::move(files.begin(), files.end(), std::back_inserter(files_));
}

void ListingResultSet::Take(CacheItemList& folders, CacheItemList& files, bool& done) {
  Move(folders_, folderNext_, folders);
  Move(files_, fileNext_, files);
  const bool drained = Drained();
  if (drained) pending = false;
  done = complete && drained;
  // Before completion the taken slots stay as empty pointers, because the cursors count from the
  // front. With 600 folders, one call moves 501 and the next 99.
  if (!done) return;
  folders_.clear();
  files_.clear();
  folderNext_ = fileNext_ = 0;
}
