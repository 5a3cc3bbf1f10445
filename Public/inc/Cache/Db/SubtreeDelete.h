#pragma once

#include <string>
#include <vector>

#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"

// Removes every folder and file row below each id, deepest first: the rows below a folder go
// before the rows of its own level. The rows of the ids themselves stay, unless a damaged
// file puts an id below itself (a cycle of ParentIds, walked once). Ids are normalised as
// the deletes do. Stops with false at the first failure; no transaction of its own.
bool DeleteSubtrees(CCatalogInfoTable& folders, CFileInfoTable& files, const std::vector<std::wstring>& ids);
