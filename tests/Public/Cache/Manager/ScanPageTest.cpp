#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Manager/ScanPage.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

namespace {

constexpr wchar_t kRoot[] = L"00019700101000000001";

tagCatalogInfo Folder(const std::wstring& id, const std::wstring& parent, const std::wstring& name) {
  tagCatalogInfo info;
  info.catalogID = id;
  info.parentCatalogID = parent;
  info.catalogName = name;
  info.dirEtag = L"e-" + id;
  info.path = std::wstring(kRoot) + L"/" + id;
  return info;
}

tagContentInfo File(const std::wstring& id, const std::wstring& parent, const std::wstring& name) {
  tagContentInfo info;
  info.contentID = id;
  info.parentCatalogId = parent;
  info.contentName = name;
  info.fileEtag = L"f-" + id;
  return info;
}

short StyleOf(const std::wstring& name) { return name.ends_with(L".jpg") ? 1 : 5; }

// "id:parent:row|removed:files" of each node, so a page reads as one line per folder.
std::vector<std::wstring> Describe(const ScanNodeList& nodes) {
  std::vector<std::wstring> lines;
  for (const ScanNodePtr& n : nodes) {
    std::wstring line = n->Id + L":" + n->ParentId + L":" + (n->removed ? L"removed" : n->row ? L"row" : L"-") + L":";
    for (const auto& f : n->files) line += f->Id + L",";
    for (const auto& id : n->removedFileIds) line += L"-" + id + L",";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// The root, live, tombstoned and moved folders each become one node, in page order; a
// parent path that holds the root id names the root.
TEST(ScanPageTest, FolderRecordsBecomeNodes) {
  tagCatalogInfo root = Folder(kRoot, L"Root", L"root");
  tagCatalogInfo live = Folder(L"A", std::wstring(L"x/") + kRoot, L"a");
  tagCatalogInfo child = Folder(L"B", L"A", L"b");
  tagCatalogInfo deleted = Folder(L"C", L"A", L"c");
  deleted.tombstoned = L"1";
  tagCatalogInfo movedNewId = Folder(L"D2", L"A", L"d");
  movedNewId.moved = 1;
  movedNewId.proxyID = L"D1";
  movedNewId.path = L"";  // no new place known
  ScanNodeList nodes;
  BuildFolderNodes({root, live, child, deleted, movedNewId}, nodes);
  EXPECT_EQ(Describe(nodes), (std::vector<std::wstring>{std::wstring(kRoot) + L"::-:", std::wstring(L"A:") + kRoot + L":row:",
                                                        L"B:A:row:", L"C:A:removed:", L"D1::removed:"}));
  ASSERT_TRUE(nodes[1]->row);
  EXPECT_EQ(nodes[1]->row->ParentId, kRoot);
  EXPECT_EQ(nodes[1]->row->Etage, L"e-A");
  EXPECT_EQ(nodes[1]->row->Name, L"a");
}

// A folder that kept its id when it moved is placed at its new place (from its path) and
// never removed; one that got a new id is removed under the old one and placed under the
// new one.
TEST(ScanPageTest, MovedFoldersArePlacedNotLost) {
  tagCatalogInfo kept = Folder(L"M", L"OLD", L"m");
  kept.moved = 1;
  kept.proxyID = L"M";
  kept.path = std::wstring(kRoot) + L"/NEW/M";
  tagCatalogInfo renumbered = Folder(L"N2", L"OLD", L"n");
  renumbered.moved = 1;
  renumbered.proxyID = L"N1";
  renumbered.path = std::wstring(kRoot) + L"/N2";
  ScanNodeList nodes;
  BuildFolderNodes({kept, renumbered}, nodes);
  EXPECT_EQ(Describe(nodes),
            (std::vector<std::wstring>{L"M:NEW:row:", L"N1::removed:", std::wstring(L"N2:") + kRoot + L":row:"}));
  EXPECT_EQ(nodes[0]->row->ParentId, L"NEW");
}

// Files join their folder's node, or a node of their own; a removed folder takes none; a
// tombstone removes by content id, a move by its former id unless the page lists the file
// live; a file listed twice is kept once.
TEST(ScanPageTest, FilesJoinTheirFolders) {
  tagCatalogInfo gone = Folder(L"G", kRoot, L"g");
  gone.tombstoned = L"1";
  ScanNodeList nodes;
  BuildFolderNodes({Folder(L"A", kRoot, L"a"), gone}, nodes);
  tagContentInfo dead = File(L"f3", L"A", L"dead.txt");
  dead.tombstoned = L"1";
  tagContentInfo movedAway = File(L"f4", L"A", L"m.txt");
  movedAway.moved = 1;
  movedAway.proxyID = L"f4";
  tagContentInfo movedHere = File(L"f5", L"A", L"n.txt");
  movedHere.moved = 1;
  movedHere.proxyID = L"f5";
  AttachFiles({File(L"f1", L"A", L"one.jpg"), File(L"f2", L"G", L"lost.txt"), dead, movedAway, movedHere,
               File(L"f5", L"Z", L"n.txt"), File(L"f1", L"Z", L"again.txt"), File(L"f6", kRoot, L"top.txt")},
              StyleOf, nodes);
  EXPECT_EQ(Describe(nodes), (std::vector<std::wstring>{std::wstring(L"A:") + kRoot + L":row:f1,-f3,-f4,",
                                                        std::wstring(L"G:") + kRoot + L":removed:", L"Z::-:f5,",
                                                        std::wstring(kRoot) + L"::-:f6,"}));
  EXPECT_EQ(nodes[0]->files[0]->Style, 1);
  EXPECT_EQ(nodes[0]->files[0]->Etage, L"f-f1");
  EXPECT_EQ(nodes[2]->files[0]->ParentId, L"Z");
}
