/*
 * Turns the service's folder and file records into one list of nodes in page order.
 * BuildFolderNodes runs first, since AttachFiles looks up those nodes by id to see which folders
 * are removed and appends a files-only node for a folder the list lacks. Both map parent ids
 * through FolderKey, so that ids containing MY_FILE_ID meet at the one root node.
 */
#include "Cache/Manager/ScanPage.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <unordered_set>

#include "Cache/CacheItemConvert.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"
#include "StaticTable/StaticTable.h"

namespace {

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// Only the record's side is lower-cased, so "ROOT1" matches "root"; the size test keeps begin() +
// 4 inside the string.
bool IsRootRecord(const tagCatalogInfo& info) {
  if (info.parentCatalogID.size() < 4) return false;
  return std::equal(info.parentCatalogID.begin(), info.parentCatalogID.begin() + 4, L"root",
                    [](wchar_t a, wchar_t b) { return static_cast<wchar_t>(std::towlower(a)) == b; });
}

std::wstring FolderKey(const std::wstring& parent) { return Contains(parent, MY_FILE_ID) ? MY_FILE_ID : parent; }

// The parent named by a folder's id path ("…/parent/id"); empty when the path does not end
// in the id or names no parent.
std::wstring ParentInPath(const std::wstring& path, const std::wstring& id) {
  const std::size_t slash = path.rfind(L'/');
  // With path "a/b/c" and id "c", slash is 3 and start is 2, which yields "b"; a slash at 0 leaves
  // no room for a parent.
  if (slash == std::wstring::npos || slash == 0 || path.compare(slash + 1, std::wstring::npos, id) != 0) return {};
  const std::size_t before = path.rfind(L'/', slash - 1);
  const std::size_t start = before == std::wstring::npos ? 0 : before + 1;
  return FolderKey(path.substr(start, slash - start));
}

// The returned reference stays good when the list grows, because each node lives on the heap
// behind its pointer.
ScanNode& Append(ScanNodeList& nodes, const std::wstring& id) {
  nodes.push_back(std::make_unique<ScanNode>());
  nodes.back()->Id = id;
  return *nodes.back();
}

// Copies node.ParentId into the row, so callers set it on the node first.
void GiveRow(ScanNode& node, const tagCatalogInfo& info) {
  node.row = FolderFromCatalogInfo(info);
  node.row->ParentId = node.ParentId;
  node.row->Etage = info.dirEtag;
}

// A folder with proxyID "A", catalogID "B" and path "root/P/B" gives a removed node A, then node B
// under P. With an empty or equal proxyID only the placement is made, and a tombstoned record or
// one whose path yields no parent gives only the removal.
void AddMoved(const tagCatalogInfo& info, ScanNodeList& nodes) {
  const bool keptId = info.proxyID.empty() || info.proxyID == info.catalogID;
  const std::wstring parent = info.tombstoned == L"1" ? std::wstring() : ParentInPath(info.path, info.catalogID);
  if (!keptId || parent.empty()) {
    ScanNode& gone = Append(nodes, info.proxyID.empty() ? info.catalogID : info.proxyID);
    gone.Name = info.catalogName;
    gone.removed = true;
  }
  if (parent.empty() || info.catalogID.empty()) return;
  ScanNode& placed = Append(nodes, info.catalogID);
  placed.ParentId = parent;
  placed.Name = info.catalogName;
  GiveRow(placed, info);
}

void AddFolder(const tagCatalogInfo& info, ScanNodeList& nodes) {
  if (info.moved == 1) return AddMoved(info, nodes);
  const bool root = IsRootRecord(info);
  ScanNode& node = Append(nodes, root ? std::wstring(MY_FILE_ID) : info.catalogID);
  if (!root) node.ParentId = FolderKey(info.parentCatalogID);
  node.Name = info.catalogName;
  node.removed = info.tombstoned == L"1";
  // The root and a folder without a parent id keep a null row.
  if (!node.removed && !node.ParentId.empty()) GiveRow(node, info);
}

// Ids of the files the nodes hold already.
std::unordered_set<std::wstring> ListedFileIds(const ScanNodeList& nodes) {
  std::unordered_set<std::wstring> ids;
  for (const ScanNodePtr& node : nodes) {
    for (const auto& f : node->files) ids.insert(f->Id);
  }
  return ids;
}

// Ids of the files the page lists live, which a removal under the same id must not undo.
std::set<std::wstring> LiveFileIds(const std::vector<tagContentInfo>& files) {
  std::set<std::wstring> ids;
  for (const tagContentInfo& f : files) {
    if (f.tombstoned != L"1" && f.moved != 1) ids.insert(f.contentID);
  }
  return ids;
}

}  // namespace

void BuildFolderNodes(const std::vector<tagCatalogInfo>& folders, ScanNodeList& nodes) {
  for (const tagCatalogInfo& info : folders) AddFolder(info, nodes);
}

ScanNode& FindOrAddNode(ScanNodeList& nodes, const std::wstring& id) {
  const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const ScanNodePtr& n) { return n->Id == id; });
  return it != nodes.end() ? **it : Append(nodes, id);
}

void AttachFiles(const std::vector<tagContentInfo>& files, const FileStyleOf& styleOf, ScanNodeList& nodes) {
  const std::set<std::wstring> live = LiveFileIds(files);
  std::unordered_set<std::wstring> listed = ListedFileIds(nodes);
  for (const tagContentInfo& info : files) {
    ScanNode& node = FindOrAddNode(nodes, FolderKey(info.parentCatalogId));
    if (node.removed) continue;
    if (info.tombstoned == L"1") {
      node.removedFileIds.push_back(info.contentID);
    } else if (info.moved == 1) {
      const std::wstring& former = info.proxyID.empty() ? info.contentID : info.proxyID;
      // A page that also lists the former id live keeps that file.
      if (!live.count(former)) node.removedFileIds.push_back(former);
    } else if (listed.insert(info.contentID).second) {
      // Reached only for the first live record of an id; without a styleOf the style is 0.
      auto file = FileFromContentInfo(info, styleOf ? styleOf(info.contentName) : short{0});
      file->ParentId = node.Id;
      node.files.push_back(std::move(file));
    }
  }
}
