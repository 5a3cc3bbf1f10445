#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Cache/Manager/ScanNode.h"

struct tagCatalogInfo;
struct tagContentInfo;

// The folders of one sync page, in page order, made from the service's records. Pure
// functions of their input; any thread.

// The category of a file name (its FileStyle).
using FileStyleOf = std::function<short(const std::wstring& name)>;

// Appends a node per catalogue record. A record whose parent begins with "root" is the root
// itself. A tombstoned record removes the folder. A moved record removes the folder under
// its former id (proxyID); when that id is still the folder's own (the folder kept its id)
// nothing is removed and the folder is placed at its new place instead, the parent taken
// from the record's path. Live folders get a row whose Etage is the record's dirEtag.
void BuildFolderNodes(const std::vector<tagCatalogInfo>& folders, ScanNodeList& nodes);

// Files go to the node of their folder (a new node holding only files when the folder has
// none in the page). Files of a removed folder are skipped; a tombstoned file, or a moved
// one under its former id, is a removal; a file already listed in the page is not listed
// again.
void AttachFiles(const std::vector<tagContentInfo>& files, const FileStyleOf& styleOf, ScanNodeList& nodes);

// The node whose Id is id, else a new files-only node with that id at the end.
ScanNode& FindOrAddNode(ScanNodeList& nodes, const std::wstring& id);
