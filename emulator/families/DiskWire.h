#pragma once

#include <string>

#include "families/DiskModel.h"
#include "families/DiskTree.h"

// The cloud disk's entries as the elements of its replies.
namespace emu::disk {

// What an entry's element needs beyond the entry.
struct WireContext {
  std::string base;    // scheme://host of the request, for the addresses the entries carry
  std::string userId;  // the owner's user id
};

// How a sync reply shows an entry that left the place the client knows.
struct SyncMark {
  bool tombstoned = false;  // deleted from `parent`
  bool moved = false;       // moved away from `parent`
  std::string parent;
};

// Lower-case suffix without its dot; empty without one.
std::string SuffixOf(const std::string& name);
// The service's content type of a file name: 1 picture, 2 audio, 3 video, 5 document, 0 other.
std::string ContentTypeOf(const std::string& name);
// Thumbnail (served with the picture's own body), origin and save addresses (not served).
std::string ThumbnailUrl(const WireContext& context, const std::string& fileId, const std::string& size);
// The address an audio or video file plays from (GET /media/ID, ranged).
std::string MediaUrl(const WireContext& context, const std::string& fileId);
std::string OriginUrl(const WireContext& context, const std::string& fileId);
std::string SaveUrl(const WireContext& context, const std::string& folderId, const std::string& fileId);

// <catalogInfo> with every element the client reads, in the order of its record.
std::string CatalogInfoXml(const DiskTree& tree, const Folder& folder, const SyncMark& mark = {});
// <contentInfo> likewise; the tag list stands before the comment count.
std::string ContentInfoXml(const WireContext& context, const File& file, const SyncMark& mark = {});

}  // namespace emu::disk
