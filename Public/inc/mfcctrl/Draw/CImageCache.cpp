/*
 * Keeps decoded thumbnails by key and decides when a failed one may be tried again. Painting goes
 * through FindThumbnail, which registers the file with AddImage and decodes it through GetImage;
 * GetImage can also be called directly. Entries and failure records sit in two separate maps, so
 * dropping an entry does not by itself drop its back-off.
 */
#include "mfcctrl/Draw/CImageCache.h"

#include <algorithm>

#include "Cache/Transfer/ThumbnailNames.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/FileSystem.h"

namespace {

constexpr int kThumbWidth = 70;
constexpr int kThumbHeight = 76;
constexpr std::uint64_t kFirstBackOffMs = 5000;
constexpr std::uint64_t kLongestBackOffMs = 10 * 60 * 1000;

std::uint64_t BackOffMs(int failures) {
  // The first failure waits 5000 ms and the seventh 320000 ms; from the eighth on the 600000 ms
  // limit applies. Capping the doublings keeps the shift small however high the count grows.
  const int doublings = std::min(failures - 1, 8);
  return std::min(kFirstBackOffMs << doublings, kLongestBackOffMs);
}

}  // namespace

CImageCache& CImageCache::GetInstance() {
  static CImageCache instance(plat::SystemClock());
  return instance;
}

CImageCache::CImageCache(plat::Clock& clock) : clock_(clock) {}
CImageCache::~CImageCache() = default;

void CImageCache::AddImage(const std::wstring& key, const std::wstring& path) {
  auto entry = std::make_unique<Entry>();
  entry->path = path;
  entries_[key] = std::move(entry);
  const auto failure = failures_.find(key);
  // Only the wait ends; the count stays, so a second failure after this waits 10 s, not 5 s.
  if (failure != failures_.end()) failure->second.retryTick = 0;
}

CImage* CImageCache::GetImage(const std::wstring& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  CImage& bitmap = it->second->bitmap;
  if (!bitmap.IsNull()) return &bitmap;
  if (BackingOff(key)) return nullptr;
  if (LoadScaledImage(it->second->path, &bitmap, kThumbWidth, kThumbHeight, 1) && !bitmap.IsNull()) {
    failures_.erase(key);
    return &bitmap;
  }
  bitmap.Destroy();
  NoteFailure(key);
  return nullptr;
}

void CImageCache::RemoveImage(const std::wstring& key) {
  entries_.erase(key);
  failures_.erase(key);
}

void CImageCache::Clear() { entries_.clear(); }

CImageCache::Thumbnail CImageCache::FindThumbnail(const std::wstring& id, const std::wstring& folder) {
  if (!IsSafeThumbnailId(id)) return {};
  const auto it = entries_.find(id);
  if (it != entries_.end() && !it->second->bitmap.IsNull()) return {&it->second->bitmap, false};
  // This has to come before AddImage, which would reset the retry time and so cancel the back-off.
  if (BackingOff(id)) return {};
  const std::wstring path = ThumbnailPath(folder, id, L".jpg");
  if (it == entries_.end()) {
    if (path.empty()) return {};
    if (!plat::FileExists(path)) return {nullptr, true};
    AddImage(id, path);
  }
  if (CImage* bitmap = GetImage(id)) return {bitmap, false};
  // With file and entry both gone, the first call after the back-off finds no file and sets
  // request.
  if (!path.empty()) plat::RemoveFile(path);
  entries_.erase(id);
  return {};
}

bool CImageCache::BackingOff(const std::wstring& key) {
  const auto it = failures_.find(key);
  return it != failures_.end() && clock_.TickCount64() < it->second.retryTick;
}

void CImageCache::NoteFailure(const std::wstring& key) {
  Failure& failure = failures_[key];
  ++failure.count;
  failure.retryTick = clock_.TickCount64() + BackOffMs(failure.count);
}
