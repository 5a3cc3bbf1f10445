#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfcctrl/Controls/PhotoItem.h"

struct CacheItem;

// A listed picture as the preview keeps it: copied from the listing, so that the preview
// never reads the view's items while they may change.
struct PhotoFacts {
  std::wstring id;
  std::wstring name;
  std::wstring parentId;
  std::wstring etag;
  std::wstring thumbnailUrl;
  std::wstring bigThumbnailUrl;
  std::wstring digest;
  double contentSize = 0;
  short beRead = 0;
  short shareType = 0;
  int fileState = 0;
};

// The texts of a strip item; the strip asks for thumbnails with (key, kThumbUrl, kBigUrl).
enum PhotoText { kPhotoName = 0, kPhotoParent = 1, kPhotoEtag = 2, kPhotoBigUrl = 3, kPhotoThumbUrl = 4, kPhotoDigest = 5 };

// The pictures of a listing around the chosen one, in listing order: at most kMaxPhotos
// from the chosen position back (it included) and kMaxPhotos after it. current is the
// chosen one's index (the last taken before it when it is no picture; -1 when none).
struct PhotoList {
  static constexpr int kMaxPhotos = 2500;
  std::vector<PhotoFacts> photos;
  int current = -1;
};
PhotoList CollectPhotos(const std::vector<CacheItem*>& listing, int chosen);

// The strip's item of a picture.
std::unique_ptr<PhotoItem> MakePhotoItem(const PhotoFacts& photo);
