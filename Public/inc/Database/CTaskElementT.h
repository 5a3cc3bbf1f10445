/*
 * Declares the table class for the elements of task items, which carries out ITaskElementT with
 * statements on its CSqliteTool base. That base is virtual, so a store that derives from several
 * table classes holds a single connection. The connection has to be open before these methods are
 * used, and CreateTable has to have run once on the file before rows can be stored or read.
 */
#pragma once

#include "Database/CSqliteTool.h"
#include "Database/ITaskElementT.h"

// T_TASK_ELEMENT on the store's connection: columns ID, TASK_ITEM_ID, ELEMENT_ID, PARENT_ID,
// ELEMENT_NAME, ELEMENT_PATH, TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, TASK_PRIORITY,
// UPLOAD, FAIL_DESCRIPTION, IS_DIRECTORY, BEGIN_TIME, END_TIME, TASK_ID, TRYTIMES,
// MODIFYTIME, MD5, TASKURL, TASKINDEX, CONFICT, TOPSPEED, SHAREPATH, in this order. Any
// thread (see CSqliteTool).
class CTaskElementT : public ITaskElementT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool Insert(const tagTaskElementInfo& info) override;
  bool GetAll(std::vector<tagTaskElementInfo>& list) override;
  bool Update(const tagTaskElementInfo& info) override;
  bool GetByState(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) override;
  bool GetFirstElement(tagTaskElementInfo& info) override;
  bool GetByElementId(tagTaskElementInfo& info) override;
  bool GetActiveByPathPrefix(const std::wstring& path, std::vector<tagTaskElementInfo>& list) override;
  bool GetFailedByTaskItem(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) override;
  bool DeleteAll() override;
  bool GetMaxItemId(tagTaskElementInfo& info) override;
  // Uses the same three values as Update's key, so the two pair up to read, change and write back
  // one element.
  bool GetByItemPathName(tagTaskElementInfo& info) override;
  bool UpdateParentAndSharePath(const tagTaskElementInfo& info) override;
  bool DeleteFinished() override;
  // Leaves the item's own row in T_TASK_ITEM; CTaskItemT::Delete removes that one.
  bool DeleteByTaskItem(const int& itemId) override;
  bool DeleteByTaskIndex(const int& itemId, const int& taskIndex) override;
  bool GetActiveByParentName(tagTaskElementInfo& info) override;
  bool GetNotDeletedByTaskItem(std::vector<tagTaskElementInfo>& list, int itemId) override;
  // The prefix is text, not a folder: /a/b also removes rows at /a/bc.
  bool DeleteByPathPrefix(const std::wstring& path) override;
  bool GetFinishedByMd5(tagTaskElementInfo& info, const FileMd5Function& fileMd5) override;
  bool CountNonInstantFiles(const int& itemId, int& count) override;
  bool CountActiveById(const std::wstring& elementId, const std::wstring& elementPath, int& count) override;
  bool CountActiveByName(const std::wstring& elementName, const std::wstring& elementPath, int& count) override;
  bool CountByItemElementId(const int& itemId, const std::wstring& elementId, int& count) override;
};
