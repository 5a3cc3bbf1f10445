#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Database/TaskElementInfo.h"

// The MD5 of a local file (UTF-8 path) as hex text; false when it cannot be read.
using FileMd5Function = std::function<bool(const std::string& path, std::wstring& md5)>;

// The operations of T_TASK_ELEMENT, in slot order; results as for ITaskItemT. Path
// prefixes match literally ("%" and "_" are ordinary characters) and case-sensitively.
class ITaskElementT {
 public:
  virtual ~ITaskElementT() = default;

  virtual bool CreateTable() = 0;
  virtual bool Insert(const tagTaskElementInfo& info) = 0;
  virtual bool GetAll(std::vector<tagTaskElementInfo>& list) = 0;
  // Keyed by TASK_ITEM_ID, ELEMENT_NAME and ELEMENT_PATH, which it never changes.
  virtual bool Update(const tagTaskElementInfo& info) = 0;
  virtual bool GetByState(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) = 0;
  // The item's element with TASKINDEX 1.
  virtual bool GetFirstElement(tagTaskElementInfo& info) = 0;
  virtual bool GetByElementId(tagTaskElementInfo& info) = 0;
  // Rows of any item, not in states 3, 4 or 6, whose ELEMENT_PATH begins with path.
  virtual bool GetActiveByPathPrefix(const std::wstring& path, std::vector<tagTaskElementInfo>& list) = 0;
  // The item's rows in states 5 and 6.
  virtual bool GetFailedByTaskItem(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) = 0;
  virtual bool DeleteAll() = 0;
  virtual bool GetMaxItemId(tagTaskElementInfo& info) = 0;
  virtual bool GetByItemPathName(tagTaskElementInfo& info) = 0;
  // PARENT_ID and SHAREPATH of the item's rows whose ELEMENT_PATH equals info's exactly.
  virtual bool UpdateParentAndSharePath(const tagTaskElementInfo& info) = 0;
  // Every row of the items whose T_TASK_ITEM row is done (state 4), whatever their own
  // state; rows of unfinished items stay.
  virtual bool DeleteFinished() = 0;
  virtual bool DeleteByTaskItem(const int& itemId) = 0;
  virtual bool DeleteByTaskIndex(const int& itemId, const int& taskIndex) = 0;
  // A row in state 0, 1 or 2 with info's PARENT_ID and ELEMENT_NAME.
  virtual bool GetActiveByParentName(tagTaskElementInfo& info) = 0;
  // The item's rows not in state 3.
  virtual bool GetNotDeletedByTaskItem(std::vector<tagTaskElementInfo>& list, int itemId) = 0;
  // Every row of any item and state whose ELEMENT_PATH begins with path.
  virtual bool DeleteByPathPrefix(const std::wstring& path) = 0;
  // A done element of info's TASK_ITEM_ID with info's MD5 whose local copy (ELEMENT_PATH
  // joined with ELEMENT_NAME) is still a regular file of TOTAL_SIZE bytes with that MD5
  // (checked with fileMd5, outside the connection's lock); the latest such row. info is left
  // as it was when none passes.
  virtual bool GetFinishedByMd5(tagTaskElementInfo& info, const FileMd5Function& fileMd5) = 0;
  // The item's file elements with TOPSPEED 0.
  virtual bool CountNonInstantFiles(const int& itemId, int& count) = 0;
  // Unfinished rows (not 3, 4, 6) with this ELEMENT_ID and ELEMENT_PATH.
  virtual bool CountActiveById(const std::wstring& elementId, const std::wstring& elementPath, int& count) = 0;
  // Unfinished rows (not 3, 4, 6) with this ELEMENT_NAME and ELEMENT_PATH.
  virtual bool CountActiveByName(const std::wstring& elementName, const std::wstring& elementPath, int& count) = 0;
  virtual bool CountByItemElementId(const int& itemId, const std::wstring& elementId, int& count) = 0;
};
