/*
 * Reduces a cloud entry from a view's event or a web tree to one DownloadSource, and converts
 * sizes, folder paths and names to the form in which the items hold them. The conflict code
 * decides whether an entry carries a task URL.
 */
#include "Transport/TransportManager/DownloadSource.h"

#include "Cache/Getters/FolderTreeNode.h"
#include "CmdManager/TaskEvent.h"
#include "Transport/Records/TaskRecords.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportDownloadTask/DownloadNames.h"

namespace {

// Leaves digest, size and both share paths at their defaults; WebFileSource adds the first two.
DownloadSource WebSource(const CacheItem& item, const std::wstring& folder, bool fromShare) {
  DownloadSource source;
  source.folder = folder;
  source.id = item.Id;
  source.parentId = item.ParentId;
  source.name = item.Name;
  source.conflict = fromShare ? CONFLICT_SHARE : CONFLICT_NONE;
  if (fromShare) source.taskUrl = item.NamePath;
  return source;
}

}  // namespace

bool TakesTaskUrl(int conflict) { return conflict == CONFLICT_SHARE || conflict == CONFLICT_SUBSCRIPTION; }

DownloadSource ViewDownloadSource(const TaskEvent& event, const TaskEventEntry& entry) {
  DownloadSource source;
  source.folder = event.desPath;
  source.id = entry.id;
  source.parentId = entry.parentId;
  source.name = entry.name;
  source.digest = entry.digest;
  source.size = entry.size;
  source.conflict = event.bConflict;
  source.itemSharePath = event.shareId;
  // The two paths are filled independently, taskUrl by the conflict code and sharePath by a
  // non-empty shareId, so an entry may have both, one or neither.
  if (TakesTaskUrl(event.bConflict)) source.taskUrl = entry.sharePath;
  if (!event.shareId.empty()) source.sharePath = entry.sharePath;
  return source;
}

DownloadSource WebFileSource(const CacheFile& file, const std::wstring& folder, bool fromShare) {
  DownloadSource source = WebSource(file, folder, fromShare);
  source.digest = file.Digest;
  source.size = ContentBytes(file.ContentSize);
  return source;
}

DownloadSource WebFolderSource(const FolderTreeNode& node, const std::wstring& folder, bool fromShare) {
  if (!node.item) return {};
  DownloadSource source = WebSource(*node.item, folder, fromShare);
  if (fromShare && source.taskUrl.empty()) source.taskUrl = node.item->Path;
  return source;
}

std::int64_t ContentBytes(double size) {
  // The comparisons are negated so that NaN, which fails both, gives 0 as well. The upper bound
  // itself is excluded because the cast would overflow there. A size of 1536.7 becomes 1536.
  if (!(size >= 0.0) || !(size < 9223372036854775808.0)) return 0;
  return static_cast<std::int64_t>(size);
}

std::wstring LocalFolderPath(const std::wstring& folder) {
  // "/a" and "/a/" both give "/a/", and an empty folder gives "/".
  return !folder.empty() && folder.back() == L'/' ? folder : folder + L"/";
}

std::wstring AcceptedLocalName(const std::wstring& id, const std::wstring& name, const wchar_t* function) {
  std::wstring local = SafeLocalName(name);
  // The id is tested but not changed. It has to pass as a path component too, because the
  // temporary file's path is built from it.
  if (local.empty() || SafeLocalName(id).empty()) {
    TMGR_LOG(CLog::kWarn, function, L"下载文件名不可用！Id：%s，Name：%s", id, name);
    return {};
  }
  return local;
}
