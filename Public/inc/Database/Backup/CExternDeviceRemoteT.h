#pragma once

#include <string>

#include "Database/Backup/ExternDeviceInfo.h"
#include "Database/CSqliteTool.h"

// T_EXTERNDEVICE_REMOTE on the store's connection: ID, REMOTE_ID, REMOTE_PARENTID,
// REMOTE_NAME, REMOTE_TYPE, REMOTE_SIZE, REMOTE_PATH, REMOTE_ETAG, REMOTE_FILEVERSION,
// CATALOG_NUM, MD5, MODIFYTIME, TOMBSTONED in this order. Any thread (see CSqliteTool).
class CExternDeviceRemoteT : public virtual CSqliteTool {
 public:
  bool CreateEDRemoteTable();
  bool InsertEDRemoteTable(const tagEDRemoteInfo& item);
  // Every column of a row of item.REMOTE_ID into item.
  bool SelectEDRemoteById(tagEDRemoteInfo& item);
  // The other columns of the rows of item.REMOTE_ID.
  bool UpdateEDRemoteTable(const tagEDRemoteInfo& item);
  bool DeleteEDRemoteTable(const tagEDRemoteInfo& item);
  // The rows whose REMOTE_PATH begins with text (no separator is added: pass a folder's path
  // followed by '\' to mean its contents).
  bool DeleteEDRemoteTableByPathLike(const std::wstring& text);
  // The rows of remoteId; 0 also when the statement fails.
  int IsEDRemoteExist(const std::wstring& remoteId);
  // The live row (TOMBSTONED "0") of item's REMOTE_NAME and REMOTE_PATH into item.
  bool SelectEDRemoteByNameAndPath(tagEDRemoteInfo& item);
};
