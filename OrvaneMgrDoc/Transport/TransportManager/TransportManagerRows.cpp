/*
 * Stores item and element records in their database tables, converting each to a row first and
 * handing back the table's own result.
 */
#include "Database/CUserDB.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/TransportManager/CTransportManager.h"

bool CTransportManager::InsertItemRow(const TaskItemRecord& item) { return TaskItemTable().Insert(ItemToRow(item)); }

bool CTransportManager::InsertElementRow(const TaskElementRecord& element) {
  return TaskElementTable().Insert(ElementToRow(element));
}

bool CTransportManager::UpdateElementRow(const TaskElementRecord& element) {
  return TaskElementTable().Update(ElementToRow(element));
}
