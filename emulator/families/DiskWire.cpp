/*
 * Turns the disk's folders and files into the XML elements of replies. CatalogInfoXml asks the
 * tree for a folder's level and path, while ContentInfoXml classifies a file by the suffix of its
 * name and from that decides which addresses it carries. Both take a SyncMark, which replaces the
 * parent shown for an entry that was deleted or moved. The address builders only join strings and
 * check neither the ids nor the sizes they are given.
 */
#include "families/DiskWire.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/ServicePaths.h"
#include "families/DiskXml.h"

namespace emu::disk {

namespace {

struct TypeRow {
  const char* type;
  // Thirteen is the length of the longest lists here, so a longer one needs a larger array.
  // Shorter rows are filled up with empty views, which a search for an empty suffix would match.
  std::array<std::string_view, 13> suffixes;
};

constexpr TypeRow kTypes[] = {
    {"1", {"jpg", "jpeg", "png", "gif", "bmp", "ico", "tif", "tiff", "pic", "webp"}},
    {"2", {"mp3", "wav", "aif", "au", "ram", "flac", "aac", "m4a", "ogg", "wma"}},
    {"3", {"mp4", "avi", "mkv", "mov", "wmv", "flv", "rmvb", "rm", "3gp", "mpg", "mpeg", "m4v", "asf"}},
    {"5", {"txt", "doc", "docx", "pdf", "wps", "rtf", "htm", "html", "xls", "xlsx", "ppt", "pptx", "md"}},
};

std::string FlagText(bool value) { return value ? "1" : "0"; }

// A marked entry is reported under the parent recorded in the mark, the place it left; an unmarked
// one under its current parent.
std::string MarkedParent(const std::string& parent, const SyncMark& mark) {
  return mark.tombstoned || mark.moved ? mark.parent : parent;
}

}  // namespace

std::string SuffixOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Neither "README" nor ".profile" has a suffix. A name ending in its dot, such as "a.", passes
  // this test but also gives an empty result.
  if (dot == std::string::npos || dot == 0) return {};
  std::string suffix = name.substr(dot + 1);
  // Only the ASCII letters A to Z change ('J' is 74 and becomes 106, 'j'), so the result does not
  // depend on the locale and the bytes of UTF-8 characters stay intact.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); });
  return suffix;
}

std::string ContentTypeOf(const std::string& name) {
  const std::string suffix = SuffixOf(name);
  for (const TypeRow& row : kTypes) {
    // Without the empty check, a name with no suffix would match the unused slots of the first row
    // and count as a picture.
    if (!suffix.empty() && std::find(row.suffixes.begin(), row.suffixes.end(), suffix) != row.suffixes.end()) {
      return row.type;
    }
  }
  return "0";
}

std::string ThumbnailUrl(const WireContext& context, const std::string& fileId, const std::string& size) {
  return context.base + kServiceBasePath + "/thumbnail/" + fileId + "?size=" + size;
}

std::string MediaUrl(const WireContext& context, const std::string& fileId) {
  return context.base + kServiceBasePath + "/media/" + fileId;
}

std::string OriginUrl(const WireContext& context, const std::string& fileId) {
  return context.base + kServiceBasePath + "/origin/" + fileId;
}

std::string SaveUrl(const WireContext& context, const std::string& folderId, const std::string& fileId) {
  return context.base + kServiceBasePath + "/save/" + folderId + "/" + fileId;
}

// An entry with both a link and members holds 1 + 2 = 3, so callers must test bits rather than
// compare with one mark.
int ShareMarkOf(const WireContext& context, const std::string& id) {
  const auto found = context.shareMarks.find(id);
  return found != context.shareMarks.end() ? found->second : 0;
}

std::string CatalogInfoXml(const DiskTree& tree, const Folder& f, const SyncMark& mark, int shareMark) {
  std::string x;
  x += Element("catalogName", f.name) + Element("catalogID", f.id) + Element("catalogType", f.type);
  x += Element("isShared", "0") + Element("createTime", f.created) + Element("updateTime", f.updated);
  // Level is -1 for a folder the tree does not hold; the reply then says 0.
  x += Element("catalogLevel", std::max(tree.Level(f.id), 0)) + Element("shareDoneeCount", "0");
  x += Element("ETagOprType", "0") + Element("shareFlag", "0") + Element("readFlag", "1");
  x += Element("isCancel", "0") + Element("openType", f.openType) + Element("realCatalogID", f.id);
  x += Element("parentCatalogId", MarkedParent(f.parent, mark)) + Element("dirEtag", f.etag);
  x += Element("tombstoned", FlagText(mark.tombstoned)) + Element("proxyID", mark.moved ? f.id : "");
  x += Element("moved", FlagText(mark.moved)) + Element("isFixedDir", FlagText(f.fixed)) + Element("isSynced", "0");
  // The path comes from the folder's parent links in the tree, so for a moved folder it can
  // disagree with the marked parentCatalogId above.
  x += Element("owner", f.owner) + Element("modifier", f.owner) + Element("path", tree.Path(f.id));
  return Wrap("catalogInfo", x + Element("shareType", shareMark));
}

// Elements that do not apply to the file's type are still written, only empty: "song.mp3" gets a
// presentURL and blank thumbnail addresses, "photo.png" the reverse, and "notes.txt" has all of
// them blank.
std::string ContentInfoXml(const WireContext& context, const File& f, const SyncMark& mark) {
  const std::string type = ContentTypeOf(f.name);
  const bool picture = type == "1";
  // Audio and video files are played from their bodies, as if transcoded already.
  const bool media = type == "2" || type == "3";
  const std::string present = media ? MediaUrl(context, f.id) : std::string();
  const std::string thumbnail = picture ? ThumbnailUrl(context, f.id, "small") : std::string();
  std::string tags;
  for (const std::string& tag : f.tags) tags += Element("item", tag);
  std::string x;
  x += Element("contentID", f.id) + Element("contentName", f.name);
  x += Element("parentCatalogId", MarkedParent(f.parent, mark)) + Element("contentSize", f.size);
  x += Element("contentDesc", f.description) + Element("contentType", ContentTypeOf(f.name));
  x += Element("isShared", "0") + Element("thumbnailURL", thumbnail) + Element("updateTime", f.updated);
  x += Element("contentOrigin", "0") + Element("safestate", f.safeState);
  x += Element("bigthumbnailURL", picture ? ThumbnailUrl(context, f.id, "big") : std::string());
  x += Element("presentURL", present) + List("contentTAGList", f.tags.size(), tags) + Element("commentCount", "0");
  x += Element("phyFileID", f.digest) + Element("uploadTime", f.created) + Element("shareDoneeCount", "0");
  x += Element("isFocusContent", "0") + Element("ETagOprType", "0") + Element("contentSuffix", SuffixOf(f.name));
  // A file without a realId of its own is reported as its own real content.
  x += Element("transferstate", media ? "3" : "0") + Element("realContentID", f.realId.empty() ? f.id : f.realId);
  x += Element("shareFlag", "0") + Element("readFlag", "1") + Element("ownerUserId", context.userId);
  x += Element("ownerMSISDN", f.owner) + Element("isCancel", "0") + Element("openType", f.openType);
  x += Element("storagePlatformId", "0") + Element("auditResult", f.auditResult) + Element("channel", "");
  x += Element("geoLocFlag", "0") + Element("fileEtag", f.etag) + Element("digest", f.digest);
  x += Element("tombstoned", FlagText(mark.tombstoned)) + Element("fileVersion", f.version);
  x += Element("proxyID", mark.moved ? f.id : "") + Element("moved", FlagText(mark.moved));
  x += Element("presentLURL", "") + Element("presentHURL", "") + Element("version", f.version);
  x += Element("midthumbnailURL", picture ? ThumbnailUrl(context, f.id, "middle") : std::string());
  x += Element("owner", f.owner) + Element("modifier", f.owner);
  return Wrap("contentInfo", x + Element("shareType", ShareMarkOf(context, f.id)));
}

}  // namespace emu::disk
