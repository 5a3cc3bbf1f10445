#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"

// The converted items of one listing that the cache thread has not taken yet, with the
// listing's flags. Plain data: its getter's lock guards it.
class ListingResultSet {
 public:
  // Items handed over per call and per list.
  static constexpr std::size_t kBatch = 501;

  // A new listing of the folder: flags cleared, items released.
  void Begin(const std::wstring& setId, const std::wstring& namePath);
  // Nothing listed and complete, as a set that is never filled starts.
  void Reset();
  void Add(CacheItemList& folders, CacheItemList& files);
  // Moves up to kBatch folders and kBatch files, in listing order, into the vectors; done
  // once complete and both lists are drained (the lists are emptied then). Pending is
  // cleared when both are drained.
  void Take(CacheItemList& folders, CacheItemList& files, bool& done);

  const std::wstring& SetId() const { return setId_; }
  const std::wstring& NamePath() const { return namePath_; }
  std::int32_t received = 0;  // folders and files of the listing so far
  bool pending = false;       // converted items may be waiting
  bool complete = false;      // all received, failed or abandoned
  bool error = false;         // the service kept failing
  std::int32_t failure = 0;   // with error: the last result code (-1 when nothing was sent)

 private:
  bool Drained() const { return folderNext_ == folders_.size() && fileNext_ == files_.size(); }

  std::wstring setId_;
  std::wstring namePath_;
  CacheItemList folders_;
  CacheItemList files_;
  std::size_t folderNext_ = 0;  // first item not yet taken
  std::size_t fileNext_ = 0;
};
