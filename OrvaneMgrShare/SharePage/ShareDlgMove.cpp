// CShareDlg: items dropped onto a folder of a received share move into it.
#include "Cache/CacheItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "SharePage/CShareDlg.h"
#include "SharePage/ShareItemRequests.h"
#include "mfcctrl/DragDrop/DropRecords.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Sorts the dragged records into three groups: plain folders, files, and folders of kind 7. One
// record that is the target itself, or that the view shows as transferring, cancels the whole
// move, as nothing is sent until the loop ends.
void CShareDlg::MoveItems(const MoveItemList* dragged, const ViewFolderRecord* target) {
  if (dragged == nullptr || target == nullptr || !BelowReceivedRoot()) return;
  tagMoveContentCatalogParam request;
  request.newCatalogID = target->id;
  CacheMoveTarget place{target->namePath, target->path, {}};
  std::vector<tagUpdateCatalogInfoParam> listItems;
  for (const MoveItemRecord& item : *dragged) {
    CacheItem* shown = view_->CurrentData().FindItem(item.id);
    // An id not found in the current data counts as not busy.
    if (item.id == target->id || (shown != nullptr && AnyBusy({shown}))) return;
    if (item.id.starts_with(L"VID_")) continue;
    if (item.isFile == 0 && item.style == kShareMediaList) {
      tagUpdateCatalogInfoParam entry;
      entry.catalogID = item.id;
      entry.catalogName = item.name;
      listItems.push_back(std::move(entry));
    } else if (item.isFile == 0) {
      request.catalogInfoList.push_back(item.id);
      // Kept in step with catalogInfoList: name i belongs to folder id i.
      place.folderNames.push_back(item.name);
    } else {
      request.contentInfoList.push_back(item.id);
    }
  }
  if (request.catalogInfoList.empty() && request.contentInfoList.empty() && listItems.empty()) return;
  // With kind 7 folders present, MoveList also takes the plain ids in request, so one mixed drag
  // makes one call.
  if (!listItems.empty()) {
    view_->CurrentData().MoveList(request, place, listItems);
  } else if (CCacheManager* cache = view_->CurrentData().Cache()) {
    cache->move(request, place);
  }
}
