/*
 * Finds and changes entries of a cloud folder tree that the service addresses by id, while callers
 * give paths. Resolve starts at the fixed root and goes down one name at a time; for each step
 * Child fetches the whole folder through List, which collects it in pages. The changing calls take
 * ids found that way and send one request each. A nonzero service code ends a call at once,
 * whereas a missing name is a zero return with found set to false.
 */
#include "CloudDisk.h"

#include <cwchar>

#include "plat/Text.h"
#include "QuorelSdk/SdkCatalog.h"

namespace {

constexpr wchar_t kRootId[] = L"00019700101000000001";
constexpr int kPageSize = 200;

CloudEntry FolderEntry(const tagCatalogInfo& info) { return {true, info.catalogID, info.catalogName, L"", L""}; }

CloudEntry FileEntry(const tagContentInfo& info) {
  return {false, info.contentID, info.contentName, info.contentSize, info.digest};
}

// A count as the service writes it; 0 when it does not read.
long long Count(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

// One page of the folder, appended; *total is the folder's entry count.
int ListPage(const std::wstring& account, const std::wstring& folderId, int start, std::vector<CloudEntry>* entries,
             long long* total) {
  tagGetDiskParam param;
  param.MSISDN = account;
  param.catalogID = folderId;
  param.startNumber = std::to_wstring(start);
  // Both ends belong to the page, counted from 1: a start of 201 asks for entries 201 to 400.
  param.endNumber = std::to_wstring(start + kPageSize - 1);
  tagGetDiskRet ret;
  if (int rc = SyncLs(param, ret)) return rc;
  for (const tagCatalogInfo& folder : ret.catalogList) entries->push_back(FolderEntry(folder));
  for (const tagContentInfo& file : ret.contentList) entries->push_back(FileEntry(file));
  *total = Count(ret.nodeCount);
  return 0;
}

}  // namespace

std::vector<std::wstring> PathNames(const std::string& path) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  // A path "/a//b/" yields a and b; after the last part start becomes size + 1, which ends the
  // loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(plat::FromUtf8(path.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

CloudEntry CloudDisk::Root() { return {true, kRootId, L"", L"", L""}; }

int CloudDisk::List(const std::wstring& folderId, std::vector<CloudEntry>* entries) const {
  entries->clear();
  long long total = 0;
  for (int start = 1;; start += kPageSize) {
    const std::size_t before = entries->size();
    if (int rc = ListPage(account_, folderId, start, entries, &total)) return rc;
    // An empty page stops the loop even if the reported total is higher. With 450 entries the
    // pages add 200, 200 and 50, and the third reaches the total. A count that reads as 0 ends it
    // after the first page.
    if (entries->size() == before || static_cast<long long>(entries->size()) >= total) return 0;
  }
}

int CloudDisk::Child(const CloudEntry& folder, const std::wstring& name, CloudEntry* child, bool* found) const {
  std::vector<CloudEntry> entries;
  if (int rc = List(folder.id, &entries)) return rc;
  for (const CloudEntry& entry : entries) {
    if (entry.name != name) continue;
    *child = entry;
    *found = true;
    return 0;
  }
  *found = false;
  return 0;
}

int CloudDisk::Resolve(const std::string& path, CloudEntry* entry, bool* found) const {
  *entry = Root();
  *found = true;
  for (const std::wstring& name : PathNames(path)) {
    *found = entry->folder;
    // A file has nothing below it, so a further name counts as not found; entry then stays at that
    // file.
    if (!*found) return 0;
    // entry is both the folder searched and the place for the result; Child is done with the
    // folder's id before it writes the child.
    if (int rc = Child(*entry, name, entry, found); rc != 0 || !*found) return rc;
  }
  return 0;
}

int CloudDisk::ResolveParent(const std::string& path, CloudEntry* parent, std::wstring* name, bool* found) const {
  std::vector<std::wstring> names = PathNames(path);
  name->clear();
  if (!names.empty()) {
    *name = names.back();
    names.pop_back();
  }
  std::string parentPath;
  for (const std::wstring& part : names) parentPath += plat::ToUtf8(part) + "/";
  if (int rc = Resolve(parentPath, parent, found)) return rc;
  // For "a.txt/b" the parent resolves to a file, which cannot hold the name.
  if (!parent->folder) *found = false;
  return 0;
}

int CloudDisk::MakeFolder(const std::wstring& parentId, const std::wstring& name, CloudEntry* made) const {
  tagCreateCatalogParam param;
  param.parentCatalogID = parentId;
  param.newCatalogName = name;
  param.ownerMSISDN = account_;
  tagCreateCatalogRet ret;
  if (int rc = SyncMkdir(param, ret)) return rc;
  *made = FolderEntry(ret.catalogInfo);
  return 0;
}

int CloudDisk::Move(const CloudEntry& entry, const CloudEntry& folder) const {
  // Folder ids and file ids travel in separate lists, so the entry's kind picks the list.
  tagMoveContentCatalogParam param;
  param.msisdn = account_;
  (entry.folder ? param.catalogInfoList : param.contentInfoList).push_back(entry.id);
  param.newCatalogID = folder.id;
  tagMoveContentCatalogRet ret;
  return SyncMove(param, ret);
}

int CloudDisk::Copy(const CloudEntry& entry, const CloudEntry& folder) const {
  tagCopyContentCatalogParam param;
  param.msisdn = account_;
  (entry.folder ? param.catalogInfoList : param.contentInfoList).push_back(entry.id);
  param.newCatalogID = folder.id;
  tagCopyContentCatalogRet ret;
  return SyncCopy(param, ret);
}

int CloudDisk::Remove(const CloudEntry& entry) const {
  DELCATALOGPARA param;
  param.ownerMSISDN = account_;
  (entry.folder ? param.catalogIDs : param.contentIDs).push_back(entry.id);
  return SyncRemove(param);
}
