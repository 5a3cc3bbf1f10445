/*
 * Chooses the host's open code from an item's Style and fills the play records from the item's own
 * fields plus the path of its folder.
 */
#include "mfcctrl/View/MediaRequests.h"

#include <cstdint>

#include "Cache/CacheFile.h"
#include "Cache/CacheItem.h"
#include "PlugInContract/ModuleCodes.h"

namespace {

enum : short { kMediaPicture = 1, kMediaAudio = 2, kMediaVideo = 3 };

// folderPath is expected without a trailing slash, or the result holds two in a row: "/a" and Id
// "b" give "/a/b".
std::wstring IdPath(const std::wstring& folderPath, const CacheItem& item) { return folderPath + L"/" + item.Id; }

}  // namespace

int MediaOpenCode(const CacheItem& item) {
  switch (item.Style) {
    case kMediaPicture:
      return modcode::kPhotoView;
    case kMediaVideo:
      return modcode::kPlayVideo;
    case kMediaAudio:
      return modcode::kPlayAudio;
    default:
      return 0;
  }
}

VideoPlayRequest MakeVideoPlayRequest(const CacheItem& item, const std::wstring& folderPath, int source) {
  // The pointer form of dynamic_cast yields null for an item that is not a CacheFile; the digest
  // is then left empty.
  const auto* file = dynamic_cast<const CacheFile*>(&item);
  VideoPlayRequest request;
  request.parentId = item.ParentId;
  request.id = item.Id;
  request.cloudPath = IdPath(folderPath, item);
  request.shared = item.ShareType == 2 || item.ShareType == 3 ? 1 : 0;  // shared with contacts
  request.digest = file != nullptr ? file->Digest : std::wstring();
  // A zero or negative ContentSize goes out as 0, so the record never carries a negative size.
  request.size = item.ContentSize > 0 ? static_cast<std::int64_t>(item.ContentSize) : 0;
  request.source = source;
  return request;
}

AudioPlayRequest MakeAudioPlayRequest(const CacheItem& item, const std::wstring& folderPath,
                                      const plat::ui::RECT& viewRect) {
  return AudioPlayRequest{item.Id, IdPath(folderPath, item), viewRect};
}
