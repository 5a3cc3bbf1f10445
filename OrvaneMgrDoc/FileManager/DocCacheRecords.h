#pragma once

#include <vector>

#include "Cache/Manager/CacheMoveTarget.h"
#include "FileManager/DocItemRequests.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"

// The catalogue cache's records for the window's deletes and moves.
MgtVirDirInfoReq DeleteRecord(const DocDeleteRequest& request);
tagMoveContentCatalogParam MoveRecord(const DocMoveRequest& request);
CacheMoveTarget MoveTarget(const DocMoveRequest& request);
// The one-by-one items as the list operations take them.
std::vector<tagUpdateCatalogInfoParam> ListRecords(const std::vector<DocListItem>& items);
