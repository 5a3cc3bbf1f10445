#pragma once

#include <map>
#include <string>

#include "families/DiskModel.h"
#include "families/DiskTree.h"

// The cloud disk's entries as the elements of its replies.
namespace emu::disk {

// What an entry's element needs beyond the entry.
struct WireContext {
  std::string base;    // scheme://host of the request, for the addresses the entries carry
  std::string userId;  // the owner's user id
  // The owner's shared entries by id (kShareLinkMark, kMembersMark), for listings that show
  // them; an entry not in it is shared in no way.
  std::map<std::string, int> shareMarks = {};
};

// The bits of an entry's "shareType": it has a share link; it is shared with members.
inline constexpr int kShareLinkMark = 1;
inline constexpr int kMembersMark = 2;
// The entry's bits in the context's marks; 0 for an entry the marks do not hold.
int ShareMarkOf(const WireContext& context, const std::string& id);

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
// Its "shareType" is shareMark.
std::string CatalogInfoXml(const DiskTree& tree, const Folder& folder, const SyncMark& mark = {}, int shareMark = 0);
// <contentInfo> likewise, its "shareType" from the context's marks; the tag list stands
// before the comment count.
std::string ContentInfoXml(const WireContext& context, const File& file, const SyncMark& mark = {});

}  // namespace emu::disk
