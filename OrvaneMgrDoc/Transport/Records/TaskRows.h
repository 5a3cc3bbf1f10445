#pragma once

#include "Database/TaskElementInfo.h"
#include "Database/TaskItemInfo.h"
#include "Transport/Records/TaskRecords.h"

// The copies between the records and their rows in user.db: every column, both ways.
// Working fields without a column keep their values in the record; ID never reaches it.
tagTaskItemInfo ItemToRow(const TaskItemRecord& item);
// True when every column of row holds item's value.
bool RowHoldsItem(const tagTaskItemInfo& row, const TaskItemRecord& item);
void RowToItem(const tagTaskItemInfo& row, TaskItemRecord& item);
tagTaskElementInfo ElementToRow(const TaskElementRecord& element);
void RowToElement(const tagTaskElementInfo& row, TaskElementRecord& element);
