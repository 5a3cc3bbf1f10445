/*
 * Picks the pictures out of a folder listing and turns them into the preview's own records.
 * CollectPhotos filters the listing and copies what it keeps through FactsOf; MakePhotoItem later
 * makes the strip's item from such a copy.
 */
#include "PhotoView/PhotoList.h"

#include <algorithm>

#include "Cache/CacheFile.h"

namespace {

constexpr short kPictureStyle = 1;

bool IsPicture(const CacheItem* item) { return item != nullptr && item->Style == kPictureStyle; }

PhotoFacts FactsOf(const CacheItem& item) {
  PhotoFacts photo;
  photo.id = item.Id;
  photo.name = item.Name;
  photo.parentId = item.ParentId;
  photo.etag = item.Etage;
  photo.contentSize = item.ContentSize;
  photo.beRead = item.BeRead;
  photo.shareType = item.ShareType;
  photo.fileState = item.State;
  // Only a CacheFile has these three; for other items they stay empty.
  if (const auto* file = dynamic_cast<const CacheFile*>(&item)) {
    photo.thumbnailUrl = file->ThumbnailUrl;
    photo.bigThumbnailUrl = file->BigThumbnailUrl;
    photo.digest = file->Digest;
  }
  return photo;
}

}  // namespace

PhotoList CollectPhotos(const std::vector<CacheItem*>& listing, int chosen) {
  PhotoList list;
  const int count = static_cast<int>(listing.size());
  if (chosen < 0 || chosen >= count) return list;
  // Walks back from the chosen item, so the cap drops the farthest ones; the reverse then restores
  // listing order. With A, a folder, B, C and index 2 it takes B, A, turns them to A, B, sets
  // current to 1 and appends C.
  for (int i = chosen; i >= 0 && static_cast<int>(list.photos.size()) < PhotoList::kMaxPhotos; --i) {
    if (IsPicture(listing[i])) list.photos.push_back(FactsOf(*listing[i]));
  }
  std::reverse(list.photos.begin(), list.photos.end());
  list.current = static_cast<int>(list.photos.size()) - 1;
  int after = 0;
  for (int i = chosen + 1; i < count && after < PhotoList::kMaxPhotos; ++i) {
    if (!IsPicture(listing[i])) continue;
    list.photos.push_back(FactsOf(*listing[i]));
    ++after;
  }
  return list;
}

std::unique_ptr<PhotoItem> MakePhotoItem(const PhotoFacts& photo) {
  auto item = std::make_unique<PhotoItem>();
  item->key = photo.id;
  item->texts[kPhotoName] = photo.name;
  item->texts[kPhotoParent] = photo.parentId;
  item->texts[kPhotoEtag] = photo.etag;
  item->texts[kPhotoBigUrl] = photo.bigThumbnailUrl;
  item->texts[kPhotoThumbUrl] = photo.thumbnailUrl;
  item->texts[kPhotoDigest] = photo.digest;
  return item;
}
