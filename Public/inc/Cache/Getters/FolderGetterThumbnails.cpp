/*
 * Marks thumbnails as loaded: a file in all_ that has the matching URL and whose Id is in ids gets
 * its state set and goes to ready, and its id is erased from ids, which leaves the unmatched ones
 * to the caller.
 */
#include <algorithm>

#include "Cache/CacheFile.h"
#include "Cache/Getters/CFolderGetter.h"

void CFolderGetter::SetThumbnailReady(std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready) {
  MarkThumbnails(false, ids, ready);
}

void CFolderGetter::SetBigThumbnailReady(std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready) {
  MarkThumbnails(true, ids, ready);
}

void CFolderGetter::MarkThumbnails(bool big, std::vector<std::wstring>& ids, std::vector<CacheItem*>& ready) {
  for (const CacheItemPtr& item : all_) {
    if (item->IsFile != kCacheItemFile) continue;
    auto& file = static_cast<CacheFile&>(*item);
    if ((big ? file.BigThumbnailUrl : file.ThumbnailUrl).empty()) continue;
    auto id = std::find(ids.begin(), ids.end(), file.Id);
    if (id == ids.end()) continue;
    const auto state = static_cast<std::uint32_t>(file.Thumbnail);
    // Two 16-bit halves share the field, the small picture in the low one and the big picture in
    // the high one. Each case sets its half to 1 and keeps the other: 0x10000 becomes 0x10001 when
    // the small one is ready.
    file.Thumbnail = static_cast<std::int32_t>(big ? (state & 0xFFFFu) | 0x10000u : (state & 0xFFFF0000u) | 1u);
    ready.push_back(&file);
    ids.erase(id);
  }
}
