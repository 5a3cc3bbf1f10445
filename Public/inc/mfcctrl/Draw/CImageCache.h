#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "mfcctrl/Draw/CImage.h"
#include "plat/Clock.h"

// The decoded thumbnails of picture items for the icon views, by item id: an entry is
// registered with the path of its thumbnail file and decoded on first request, scaled to
// fit 70 x 76 on white, then drawn from memory at every repaint.
//
// A thumbnail that does not decode backs off: its id is not decoded again for 5 s, then
// twice as long after each further failure up to 10 minutes. The failures are kept by id
// across re-registration and Clear, so a picture that never decodes is not fetched and
// decoded in a loop; RemoveImage (the item changed) forgets them.
//
// GUI thread only; no lock.
class CImageCache {
 public:
  // The plug-in's instance on the system clock, made on first use, cleared at exit.
  static CImageCache& GetInstance();

  explicit CImageCache(plat::Clock& clock);
  ~CImageCache();
  CImageCache(const CImageCache&) = delete;
  CImageCache& operator=(const CImageCache&) = delete;

  // Registers the path under the key, replacing (and freeing) an entry already there.
  // Nothing is decoded yet; a key that failed before may be decoded once at once.
  void AddImage(const std::wstring& key, const std::wstring& path);
  // The entry's bitmap, decoded on first request; null when the key is absent, when it
  // does not decode, or while it backs off. Valid until the entry is replaced, removed or
  // cleared. An absent key never touches the disk.
  CImage* GetImage(const std::wstring& key);
  void RemoveImage(const std::wstring& key);
  void Clear();

  // The thumbnail of an item for painting, from its id and the thumbnail folder: the
  // cached bitmap; else, unless the id backs off, its file folder/id.jpg registered and
  // decoded; a file that does not decode is deleted and the id backs off. request is set
  // when the caller should ask for the thumbnail (no file and no back-off). Ids outside
  // [0-9A-Za-z_-] (1 to 63 characters) never touch the disk and are never requested.
  struct Thumbnail {
    CImage* bitmap = nullptr;
    bool request = false;
  };
  Thumbnail FindThumbnail(const std::wstring& id, const std::wstring& folder);

 private:
  struct Entry {
    std::wstring path;
    CImage bitmap;
  };
  struct Failure {
    int count = 0;
    std::uint64_t retryTick = 0;
  };

  bool BackingOff(const std::wstring& key);
  void NoteFailure(const std::wstring& key);

  plat::Clock& clock_;
  std::map<std::wstring, std::unique_ptr<Entry>> entries_;
  std::map<std::wstring, Failure> failures_;
};
