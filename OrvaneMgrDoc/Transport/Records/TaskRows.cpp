/*
 * Copies items and elements to and from their database rows, and compares an item with a row. The
 * pairing of columns with fields stands once per record type, in ItemColumns and ElementColumns;
 * the public functions differ only in the operation they pass in. A pair added to a list therefore
 * takes effect in both directions at once, and for items in the comparison too.
 */
#include "Transport/Records/TaskRows.h"

namespace {

// Each column of an item row with its record field, once for both directions: copy(column,
// field). Row and Item may be const.
template <class Row, class Item, class Copy>
void ItemColumns(Row& row, Item& item, Copy copy) {
  copy(row.TASK_ITEM_ID, item.TaskItemId);
  copy(row.TASK_NAME, item.TaskName);
  copy(row.DES_PATH, item.DesPath);
  copy(row.TOTAL_SIZE, item.TotalSize);
  copy(row.COMPLETED_SIZE, item.CompletedSize);
  copy(row.SPEED, item.SpeedText);
  copy(row.TASK_STATE, item.State);
  copy(row.TASK_PRIORITY, item.Priority);
  copy(row.UPLOAD, item.Upload);
  copy(row.IS_DIRECTORY, item.IsDirectory);
  copy(row.BEGIN_TIME, item.BeginTime);
  copy(row.END_TIME, item.EndTime);
  copy(row.CONFICT, item.Conflict);
  copy(row.SHAREPATH, item.SharePath);
}

// The same for an element. Fields without a pair here, such as InCache, PendingFiles and
// VirtualId, are lost when a record is rebuilt from its row alone.
template <class Row, class Element, class Copy>
void ElementColumns(Row& row, Element& element, Copy copy) {
  copy(row.TASK_ITEM_ID, element.TaskItemId);
  copy(row.ELEMENT_ID, element.ElementId);
  copy(row.PARENT_ID, element.ParentId);
  copy(row.ELEMENT_NAME, element.ElementName);
  copy(row.ELEMENT_PATH, element.ElementPath);
  copy(row.TOTAL_SIZE, element.TotalSize);
  copy(row.COMPLETED_SIZE, element.CompletedSize);
  copy(row.SPEED, element.Speed);
  copy(row.TASK_STATE, element.State);
  copy(row.TASK_PRIORITY, element.Priority);
  copy(row.UPLOAD, element.Upload);
  copy(row.FAIL_DESCRIPTION, element.FailDescription);
  copy(row.IS_DIRECTORY, element.IsDirectory);
  copy(row.BEGIN_TIME, element.BeginTime);
  copy(row.END_TIME, element.EndTime);
  copy(row.TASK_ID, element.TaskId);
  copy(row.TRYTIMES, element.TryTimes);
  copy(row.MODIFYTIME, element.ModifyTime);
  copy(row.MD5, element.Md5);
  copy(row.TASKURL, element.TaskUrl);
  copy(row.SHAREPATH, element.SharePath);
  copy(row.TASKINDEX, element.TaskIndex);
  copy(row.CONFICT, element.Conflict);
  copy(row.TOPSPEED, element.TopSpeed);
}

// The column comes first in both; only the const side differs, so a swapped assignment would not
// compile.
const auto kToRow = [](auto& column, const auto& field) { column = field; };
const auto kFromRow = [](const auto& column, auto& field) { field = column; };

}  // namespace

tagTaskItemInfo ItemToRow(const TaskItemRecord& item) {
  tagTaskItemInfo row;
  ItemColumns(row, item, kToRow);
  return row;
}

void RowToItem(const tagTaskItemInfo& row, TaskItemRecord& item) { ItemColumns(row, item, kFromRow); }

bool RowHoldsItem(const tagTaskItemInfo& row, const TaskItemRecord& item) {
  // The lambda gathers one verdict over all pairs: after the first difference same stays false and
  // later columns are no longer compared. Working fields such as FailedElements have no pair, so
  // they can differ while the result is true.
  bool same = true;
  ItemColumns(row, item, [&same](const auto& column, const auto& field) { same = same && column == field; });
  return same;
}

tagTaskElementInfo ElementToRow(const TaskElementRecord& element) {
  tagTaskElementInfo row;
  ElementColumns(row, element, kToRow);
  return row;
}

void RowToElement(const tagTaskElementInfo& row, TaskElementRecord& element) {
  ElementColumns(row, element, kFromRow);
}
