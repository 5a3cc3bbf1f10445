// user.db opened on damaged bytes: the store opens the file, the transfer queue is loaded
// as a restart loads it, the settings are read and a few rows are written. Every operation
// may fail; none may crash, hang or leak.

#include <cstdint>
#include <string>
#include <vector>

#include "Database/CUserDB.h"
#include "Database/ConfigValue.h"
#include "StoreFile.h"

namespace {

// Rows whose keys are looked up again, at most.
constexpr std::size_t kProbedRows = 8;

// The queue as the transfer engine reloads it after a restart.
void LoadQueue(CUserDB& db) {
  ITaskItemT& items = db;
  ITaskElementT& elements = db;
  items.PauseRunning();
  for (int state : {TASK_STATE_PAUSED, TASK_STATE_FAILED_RETRY, TASK_STATE_ANALYSING}) {
    std::vector<tagTaskItemInfo> rows;
    tagTaskItemInfo wanted;
    wanted.TASK_STATE = state;
    items.GetByState(rows, wanted);
    for (const tagTaskItemInfo& row : rows) {
      std::vector<tagTaskElementInfo> list;
      elements.GetNotDeletedByTaskItem(list, row.TASK_ITEM_ID);
      tagTaskElementInfo first;
      first.TASK_ITEM_ID = row.TASK_ITEM_ID;
      elements.GetFirstElement(first);
    }
  }
  std::vector<tagTaskItemInfo> finished;
  items.GetFinished(finished);
  for (const tagTaskItemInfo& row : finished) {
    int count = 0;
    elements.CountNonInstantFiles(row.TASK_ITEM_ID, count);
  }
}

// The other reads, with keys taken from the rows.
void ReadRest(CUserDB& db) {
  ITaskItemT& items = db;
  ITaskElementT& elements = db;
  std::vector<tagTaskItemInfo> itemRows;
  items.GetAll(itemRows);
  std::vector<tagTaskElementInfo> elementRows;
  elements.GetAll(elementRows);
  tagTaskItemInfo maxItem;
  items.GetMaxId(maxItem);
  tagTaskElementInfo maxElement;
  elements.GetMaxItemId(maxElement);
  for (std::size_t i = 0; i < elementRows.size() && i < kProbedRows; ++i) {
    const tagTaskElementInfo& row = elementRows[i];
    tagTaskElementInfo probe = row;
    elements.GetByItemPathName(probe);
    elements.GetActiveByParentName(probe);
    std::vector<tagTaskElementInfo> list;
    elements.GetActiveByPathPrefix(row.ELEMENT_PATH, list);
    int count = 0;
    elements.CountActiveById(row.ELEMENT_ID, row.ELEMENT_PATH, count);
  }
  if (!itemRows.empty()) {
    tagTaskItemInfo probe = itemRows.front();
    items.GetById(probe);
    items.FindActiveDirDownload(probe);
  }
  std::vector<tagConfigItem> settings;
  static_cast<IConfigT&>(db).SelectAll(settings);
  configvalue::Read(db, L"SyncDir");
}

void Write(CUserDB& db, int nextId) {
  configvalue::Write(db, L"SyncDir", L"/home/user/Sync");
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = nextId;
  item.TASK_NAME = L"report.txt";
  static_cast<ITaskItemT&>(db).Insert(item);
  tagTaskElementInfo element;
  element.TASK_ITEM_ID = nextId;
  element.ELEMENT_NAME = L"report.txt";
  element.ELEMENT_PATH = L"/home/user";
  static_cast<ITaskElementT&>(db).Insert(element);
  static_cast<ITaskItemT&>(db).UpdateState(nextId, TASK_STATE_DONE);
  static_cast<ITaskElementT&>(db).DeleteFinished();
  static_cast<ITaskItemT&>(db).DeleteFinished();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("user_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CUserDB db;
  if (!db.OpenDB(storefuzz::PlaceFile(data, size, "user.db"))) return 0;
  LoadQueue(db);
  ReadRest(db);
  tagTaskItemInfo maxItem;
  static_cast<ITaskItemT&>(db).GetMaxId(maxItem);
  Write(db, maxItem.TASK_ITEM_ID < 0x7fffffff ? maxItem.TASK_ITEM_ID + 1 : 1);
  return 0;
}
