/*
 * Copies the window's delete and move requests into the record types the cache takes. Folder ids
 * go to the catalogue fields and file ids to the content fields; swapping them would still compile
 * where the types agree.
 */
#include "FileManager/DocCacheRecords.h"

MgtVirDirInfoReq DeleteRecord(const DocDeleteRequest& request) {
  MgtVirDirInfoReq record;
  record.catalogIDList = request.folderIds;
  record.contentIDList = request.fileIds;
  return record;
}

tagMoveContentCatalogParam MoveRecord(const DocMoveRequest& request) {
  tagMoveContentCatalogParam record;
  record.contentInfoList = request.fileIds;
  record.catalogInfoList = request.folderIds;
  record.newCatalogID = request.targetId;
  return record;
}

// Filled by position, so the order must follow the fields of CacheMoveTarget.
CacheMoveTarget MoveTarget(const DocMoveRequest& request) {
  return CacheMoveTarget{request.targetNamePath, request.targetPath, request.folderNames};
}

// Keeps the order of the items and sets just id and name; no items give an empty list.
std::vector<tagUpdateCatalogInfoParam> ListRecords(const std::vector<DocListItem>& items) {
  std::vector<tagUpdateCatalogInfoParam> records;
  for (const DocListItem& item : items) {
    tagUpdateCatalogInfoParam record;
    record.catalogID = item.id;
    record.catalogName = item.name;
    records.push_back(std::move(record));
  }
  return records;
}
