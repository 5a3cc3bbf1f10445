#pragma once

#include <optional>
#include <string>

#include "Module/IDocCache.h"

struct tagCatalogInfo;

// The cache row of a folder another window just made: under its cached parent, else
// directly under the root when the parent id names the root; nothing when neither.
std::optional<CacheFolderRow> MakeNewFolderRow(const tagCatalogInfo& folder, const std::optional<CacheFolderRow>& parent);

// Notification 1148: looks the parent up and inserts the row when one can be made; the
// parent lists again where the view shows it.
void AddNewFolder(IDocCache& cache, const tagCatalogInfo& folder);
