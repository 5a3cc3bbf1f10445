// make_store_seeds DIR: small valid files of the stores, written by the stores themselves
// (pages of 512 bytes, so that each file stays a few KB), as seeds of the store fuzz
// programs: DIR/user_db/, DIR/account_db/, DIR/cache_db/, DIR/share_db/, DIR/pubacc_db/,
// DIR/backup_db/. Run with ORVANEMGR_HOME pointing
// at a scratch folder: the account store protects its passwords under that home's key.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Cache/CacheFile.h"
#include "Cache/CachePubAccItem.h"
#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Database/Backup/CBackupDB.h"
#include "Database/CLoginDB.h"
#include "Database/CUserDB.h"
#include "Database/ConfigValue.h"
#include "StaticTable/StaticTable.h"
#include "plat/Text.h"

namespace {

// Runs sql on a file of its own connection; false when it fails.
bool RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // The && stops at a failed open, so sql runs only on an open connection. sqlite3_exec runs the
  // statements in order and ends at the first that fails; those before it stay done unless sql
  // opened a transaction.
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  // Closed on every path: sqlite3_open can leave a handle behind even when it fails, and closing a
  // null one does nothing.
  sqlite3_close(db);
  if (!ok) std::fprintf(stderr, "make_store_seeds: %s: %s failed\n", path.c_str(), sql);
  return ok;
}

// A new empty file with small pages and UTF-16 text, as the stores make theirs.
std::string NewFile(const std::filesystem::path& folder, const char* name) {
  std::filesystem::create_directories(folder);
  const std::string path = (folder / name).string();
  // An earlier run's file has to go first: encoding and page size can be chosen freely only while
  // a database is still empty. A missing file is no error here.
  std::filesystem::remove(path);
  RunSql(path, "PRAGMA encoding = 'UTF-16le'; PRAGMA page_size = 512; CREATE TABLE t(x); DROP TABLE t; VACUUM;");
  return path;
}

// A row of the task table. Its id is what ties elements to it: each Element call below passes the
// same number as itemId.
tagTaskItemInfo Item(int id, const wchar_t* name, int state, int upload, int directory) {
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = id;
  item.TASK_NAME = name;
  // An upload goes to a cloud folder, named by the same id that Element gives as PARENT_ID; a
  // download goes to a local path.
  item.DES_PATH = upload != 0 ? L"00019700101000000001" : L"/home/user/Downloads";
  item.TOTAL_SIZE = 3000;
  // Size and end time follow the state: a done task has 3000 of 3000 bytes and ends 60 seconds
  // after it began, any other has 1000 of 3000 and end time 0.
  item.COMPLETED_SIZE = state == TASK_STATE_DONE ? 3000 : 1000;
  item.TASK_STATE = state;
  item.UPLOAD = upload;
  item.IS_DIRECTORY = directory;
  item.BEGIN_TIME = 1765870000;
  item.END_TIME = state == TASK_STATE_DONE ? 1765870060 : 0;
  return item;
}

// A row for one file or folder of a task. index is its place within the task and also feeds the
// element id.
tagTaskElementInfo Element(int itemId, int index, const wchar_t* name, const wchar_t* path, int state, int directory) {
  tagTaskElementInfo element;
  element.TASK_ITEM_ID = itemId;
  // Item 2, index 3 gives 2 * 100 + 3 = 203, so the id is "1811203". Ids stay distinct as long as
  // a task has fewer than 100 elements.
  element.ELEMENT_ID = L"1811" + std::to_wstring(itemId * 100 + index);
  element.PARENT_ID = L"00019700101000000001";
  element.ELEMENT_NAME = name;
  element.ELEMENT_PATH = path;
  // A folder has no content of its own, hence size 0 here and an empty MD5 below.
  element.TOTAL_SIZE = directory != 0 ? 0 : 1500;
  element.TASK_STATE = state;
  element.IS_DIRECTORY = directory;
  element.TASKINDEX = index;
  element.MD5 = directory != 0 ? L"" : L"9e107d9d372bb6826bd81d3542a419d6";
  element.MODIFYTIME = L"2026-12-01 10:00:00";
  return element;
}

// A queue with a running upload, a folder download half done and a finished one.
void MakeUserStores(const std::filesystem::path& folder) {
  {
    // Opened and let go without a row, so this seed holds just what OpenDB itself puts into a new
    // file. The block ends this store before the next one is opened.
    CUserDB db;
    db.OpenDB(NewFile(folder, "empty.db"));
  }
  CUserDB db;
  db.OpenDB(NewFile(folder, "queue.db"));
  // One store object serves both tables; the interface a call goes through decides which table
  // gets the row.
  ITaskItemT& items = db;
  ITaskElementT& elements = db;
  items.Insert(Item(1, L"/home/user/notes.txt", TASK_STATE_RUNNING, 1, 0));
  elements.Insert(Element(1, 1, L"notes.txt", L"/home/user", TASK_STATE_RUNNING, 0));
  items.Insert(Item(2, L"photos", TASK_STATE_PAUSED, 0, 1));
  // The folder is an element of its own, first in the task, and the files after it carry its full
  // path, "/home/user/Downloads/photos", as theirs.
  elements.Insert(Element(2, 1, L"photos", L"/home/user/Downloads", TASK_STATE_DONE, 1));
  elements.Insert(Element(2, 2, L"a.jpg", L"/home/user/Downloads/photos", TASK_STATE_DONE, 0));
  // The name holds both wildcards of SQL LIKE, _ and %, so a search by pattern meets them as plain
  // characters of a name. This is also the one failed element in a paused task.
  elements.Insert(Element(2, 3, L"b_%.jpg", L"/home/user/Downloads/photos", TASK_STATE_FAILED_RETRY, 0));
  items.Insert(Item(3, L"report.pdf", TASK_STATE_DONE, 0, 0));
  elements.Insert(Element(3, 1, L"report.pdf", L"/home/user/Downloads", TASK_STATE_DONE, 0));
  configvalue::Write(db, L"SyncDir", L"/home/user/Sync");
  configvalue::Write(db, L"DownloadDir", L"/home/user/Downloads");
}

// A queue of an older version, whose tables lack the columns added since (the store adds
// them when it opens the file).
void MakeOlderUserStore(const std::filesystem::path& folder) {
  // Written in plain SQL because the store would create its present tables. The first INSERT names
  // no columns, so its 13 values must stay in the order of the table's 13 columns. The second
  // leaves most columns out: those with a DEFAULT become '', the rest NULL. The sizes are edge
  // values: 4294967295 is the largest unsigned 32-bit number, and -1 is negative.
  RunSql(NewFile(folder, "older-columns.db"),
         "CREATE TABLE T_TASK_ITEM( TASK_ITEM_ID INTEGER PRIMARY KEY, TASK_NAME TEXT DEFAULT '', "
         "DES_PATH TEXT DEFAULT '', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', "
         "TASK_STATE INTEGER, TASK_PRIORITY INTEGER, UPLOAD INTEGER, IS_DIRECTORY INTEGER, "
         "BEGIN_TIME DATATIME, END_TIME DATATIME, CONFICT INTEGER );"
         "CREATE TABLE T_TASK_ELEMENT( ID INTEGER PRIMARY KEY AUTOINCREMENT, TASK_ITEM_ID INTEGER, "
         "ELEMENT_ID TEXT DEFAULT '', PARENT_ID TEXT DEFAULT '', ELEMENT_NAME TEXT DEFAULT '', "
         "ELEMENT_PATH TEXT DEFAULT '', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', "
         "TASK_STATE INTEGER, TASK_PRIORITY INTEGER, UPLOAD INTEGER, FAIL_DESCRIPTION TEXT DEFAULT '', "
         "IS_DIRECTORY INTEGER, BEGIN_TIME DATATIME, END_TIME DATATIME, TASK_ID TEXT DEFAULT '', "
         "TRYTIMES INTEGER, MODIFYTIME DATATIME, MD5 TEXT DEFAULT '', TASKURL TEXT DEFAULT '', "
         "TASKINDEX INTEGER, CONFICT INTEGER );"
         "INSERT INTO T_TASK_ITEM VALUES(1, '/home/user/old.txt', '00019700101000000001', 4294967295, 10, '', "
         "2, 6, 1, 0, 1765870000, 0, 0);"
         "INSERT INTO T_TASK_ELEMENT(TASK_ITEM_ID, ELEMENT_NAME, ELEMENT_PATH, TOTAL_SIZE, TASK_STATE, TASKINDEX) "
         "VALUES(1, 'old.txt', '/home/user', -1, 2, 1);");
}

// Two remembered accounts, one with a lock password; and a file of an older version that
// kept the password in the clear.
void MakeAccountStores(const std::filesystem::path& folder) {
  tagAccountRow first;
  first.USERNAME = L"u13800000000";
  first.ACCOUNT = L"13800000000";
  first.PHONE_NO = L"13800000000";
  first.LOGIN_TIME = L"2026-12-15 09:30:00";
  first.SYNC_DIR = L"/home/user/Sync";
  first.PASSWORD = L"secret";
  first.AUTO_LOGIN = 1;
  // The lock password is stored in the form CLoginT makes of it, not as the text "lock";
  // AccountDbFuzz compares against such a value with LockPasswordMatches.
  CLoginT::MakeLockPassword(L"lock", first.LOCK_PSW);
  first.LOCK_HOTKEY = 76;
  // A copy, so whatever is not set again below, such as the phone number, the sync folder and the
  // hot key, is the same in both rows.
  tagAccountRow second = first;
  second.USERNAME = L"u13900000000";
  second.ACCOUNT = L"13900000000";
  second.REM_PSW = 0;
  second.PASSWORD.clear();
  // One space, not an empty string; the empty case is in the other file, where LOCK_PSW is
  // cleared.
  second.LOCK_PSW = L" ";
  {
    CLoginDB db;
    db.OpenDB(NewFile(folder, "accounts.db"));
    db.InsertList({first, second});
  }
  // Only after InsertList, since the row in accounts.db is the one that keeps its lock password.
  first.LOCK_PSW.clear();
  const std::string older = NewFile(folder, "clear-password.db");
  {
    // The store makes the table and a complete row first; the block ends its use of the file
    // before RunSql opens a connection of its own.
    CLoginDB db;
    db.OpenDB(older);
    db.Insert(first);
  }
  // Puts the plain text over what the store wrote for the password. No WHERE is needed, as the
  // table holds a single row.
  RunSql(older, "UPDATE T_ACCOUNT SET PASSWORD = 'secret'");
}

// path is the chain of ids from the root down, built by the caller. NamePath is just a backslash
// and the folder's own name at whatever depth, so a caller that wants another one replaces it
// before inserting the row.
std::unique_ptr<CacheFolder> Folder(const std::wstring& id, const std::wstring& parent, const std::wstring& path,
                                    const std::wstring& name) {
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = id;
  folder->ParentId = parent;
  folder->Name = name;
  folder->Path = path;
  folder->NamePath = L"\\" + name;
  folder->UpdateTime = L"20261201100000";
  return folder;
}

// Unlike Folder it takes no path: a file is placed in the tree by its parent's id alone.
std::unique_ptr<CacheFile> File(const std::wstring& id, const std::wstring& parent, const std::wstring& name) {
  auto file = std::make_unique<CacheFile>();
  file->Id = id;
  file->ParentId = parent;
  file->Name = name;
  file->ContentSize = 1500;
  file->Digest = L"9E107D9D372BB6826BD81D3542A419D6";
  file->UpdateTime = L"20261201100000";
  return file;
}

// The own files' cache: the root with two folders, one inside the other, and three files.
void MakeOwnFilesCache(const std::filesystem::path& folder) {
  CCacheDatabase db(kOwnFilesCache);
  db.Open(plat::FromUtf8(NewFile(folder, "own-files.db")));
  // The order is fixed: the file must be open before its tables can be made, and the tables must
  // exist before a row goes in.
  db.CreateTables();
  const std::wstring root = MY_FILE_ID;
  const std::wstring photos = L"1811abcDEF00120261201";
  const std::wstring trip = L"1811abcDEF00220261201";
  CacheItemList items;
  items.push_back(Folder(root, L"", root, L"My files"));
  items.push_back(Folder(photos, root, root + L"/" + photos, L"Photos"));
  // Each path is the parent's path plus the folder's own id, so this one reads root/photos/trip in
  // ids.
  items.push_back(Folder(trip, photos, root + L"/" + photos + L"/" + trip, L"Trip"));
  items.push_back(File(L"1811abcDEF10120261201", root, L"notes.txt"));
  items.push_back(File(L"1811abcDEF10220261201", photos, L"a.jpg"));
  items.push_back(File(L"1811abcDEF10320261201", trip, L"b.jpg"));
  // InsertRow gets a plain pointer; the list goes on owning the items until the function returns.
  for (const CacheItemPtr& item : items) db.InsertRow(item.get());
  db.KeyValues().SetKeyValue(CKeyValueTable::kSyncTokenKey, L"17");
  db.KeyValues().SetKeyValue(CKeyValueTable::kSnapshotTokenKey, L"snapshot-17");
}

// A received-shares cache: a shared folder with its sharer.
void MakeSharesCache(const std::filesystem::path& folder) {
  CCacheDatabase db(kReceivedSharesCache);
  db.Open(plat::FromUtf8(NewFile(folder, "received-shares.db")));
  db.CreateTables();
  const std::wstring shared = L"1811abcDEF20120261201";
  // The temporary that owns the folder lives to the end of this statement, so the pointer is good
  // for the call and no longer.
  db.InsertRow(Folder(shared, MY_FILE_ID, std::wstring(MY_FILE_ID) + L"/" + shared, L"Holiday").get());
  db.InsertRow(File(L"1811abcDEF20220261201", shared, L"c.jpg").get());
  // The first field is the shared folder's id, which links the sharer to the row inserted above.
  db.Sharers().InsertSharer({shared, L"13700000000", L"Ann", L"2026-12-01 10:00:00"});
}

// A public-accounts cache with one account.
void MakePubAccCache(const std::filesystem::path& folder) {
  CCacheDatabase db(kPubAccCache);
  db.Open(plat::FromUtf8(NewFile(folder, "public-accounts.db")));
  db.CreateTables();
  CachePubAccItem account;
  account.Id = L"1811abcDEF30120261201";
  account.Name = L"News";
  account.PubAccount = L"news";
  account.Desc = L"Daily news";
  account.ThumbURL = L"http://example.com/t.png";
  account.ReadStatus = 2;
  // Only the account table gets a row here; MakePubAccStore adds a folder row for each account as
  // well.
  db.PubAccs().InsertPubAcc(account);
}

// Share.db: two shares under the root from two sharers (one still named by number, one
// share unread) with a folder and a file inside the first; MyShare.db: the user's own
// shares, a folder and a file anywhere in the tree.
void MakeShareStores(const std::filesystem::path& folder) {
  const std::wstring root = MY_FILE_ID;
  const std::wstring holiday = L"1811abcDEF20120261201";
  const std::wstring work = L"1811abcDEF20320261201";
  {
    CCacheDatabase db(kReceivedSharesCache);
    db.Open(plat::FromUtf8(NewFile(folder, "Share.db")));
    db.CreateTables();
    // Held in a variable, unlike the rows after it, because a field is changed before the row is
    // inserted; a change after InsertRow would come too late for the file.
    auto first = Folder(holiday, root, root + L"/" + holiday, L"Holiday 假期");
    first->BeRead = 1;
    db.InsertRow(first.get());
    db.InsertRow(Folder(work, root, root + L"/" + work, L"Work_%").get());
    db.InsertRow(Folder(L"1811abcDEF20420261201", holiday, root + L"/" + holiday + L"/1811abcDEF20420261201",
                        L"Day 1").get());
    db.InsertRow(File(L"1811abcDEF20220261201", holiday, L"c.jpg").get());
    // A file directly under the root, and the one top-level item without a sharer row, so a
    // listing meets an item whose sharer is not found.
    db.InsertRow(File(L"1811abcDEF20520261201", root, L"shared.txt").get());
    db.Sharers().InsertSharer({holiday, L"13700000000", L"13700000000", L"2026-12-01 10:00:00"});
    db.Sharers().InsertSharer({work, L"13900000000", L"Bo", L"2026-11-30 09:00:00"});
  }
  CCacheDatabase db(kSentSharesCache);
  db.Open(plat::FromUtf8(NewFile(folder, "MyShare.db")));
  db.CreateTables();
  const std::wstring photos = L"1811abcDEF00120261201";
  // The parent folder, 1811abcDEF00020261201, gets no row in this file: the path leads through a
  // folder the cache does not hold, so a walk from the root down does not reach this share.
  auto shared = Folder(photos, L"1811abcDEF00020261201", root + L"/1811abcDEF00020261201/" + photos, L"Photos");
  shared->ShareType = 2;
  db.InsertRow(shared.get());
  auto file = File(L"1811abcDEF10120261201", root, L"notes.txt");
  // A different share type from the folder's 2, so both values occur in the file.
  file->ShareType = 3;
  db.InsertRow(file.get());
}

std::unique_ptr<CachePubAccItem> Account(const std::wstring& id, const wchar_t* name, short subscribed,
                                         short recommended, int sort) {
  auto account = std::make_unique<CachePubAccItem>();
  account->Id = id;
  account->Name = name;
  account->PubAccount = L"acc_" + id.substr(id.size() - 4);
  // Places the account right under the root. The same path is used again for its folder row, so
  // the two tables agree.
  account->Path = std::wstring(MY_FILE_ID) + L"/" + id;
  account->Desc = L"说明 of " + std::wstring(name);
  account->ThumbURL = L"http://example.com/" + id + L".png";
  account->SubFlag = subscribed;
  account->RecommFlag = recommended;
  account->ReadStatus = 2;
  account->SortType = sort;
  return account;
}

// PubAcc.db: three accounts (one subscribed with a folder and a file of its own, one
// recommended), each also a folder row under the root.
void MakePubAccStore(const std::filesystem::path& folder) {
  CCacheDatabase db(kPubAccCache);
  db.Open(plat::FromUtf8(NewFile(folder, "PubAcc.db")));
  db.CreateTables();
  const std::wstring root = MY_FILE_ID;
  std::unique_ptr<CachePubAccItem> accounts[] = {
      Account(L"1811abcDEF30120261201", L"News 新闻", 1, 0, 2),
      Account(L"1811abcDEF30220261201", L"Sport", 0, 1, 1),
      Account(L"1811abcDEF30320261201", L"Music_%", 0, 0, 3),
  };
  // The account row and the folder row share id, path and name; the id is what connects them.
  for (const auto& account : accounts) {
    db.PubAccs().InsertPubAcc(*account);
    db.InsertRow(Folder(account->Id, root, account->Path, account->Name).get());
  }
  // Relies on News being first in the array, which owns the accounts until the function ends.
  const CachePubAccItem& news = *accounts[0];
  auto issue = Folder(L"1811abcDEF31120261201", news.Id, news.Path + L"/1811abcDEF31120261201", L"Issue 1");
  // Folder would have left "\Issue 1"; this path starts with the account's name and has no leading
  // backslash.
  issue->NamePath = news.Name + L"\\Issue 1";
  db.InsertRow(issue.get());
  db.InsertRow(File(L"1811abcDEF31220261201", news.Id, L"front page.pdf").get());
}

// autoBackup.db: a bound folder with a local tree, its cloud copy, tasks done and to do,
// the device id setting and a device's binding.
void MakeBackupStore(const std::filesystem::path& folder) {
  CBackupDB db;
  db.InitDatabase(NewFile(folder, "autoBackup.db"));
  // A space, letters outside ASCII and both LIKE wildcards in one path. The backup tables are
  // searched by this path as a prefix, so the wildcards end up within the pattern.
  const std::wstring bound = L"/home/user/照片 %_";
  tagBackupDirInfo dir;
  // This id ties the binding to the cloud tree: the rows below name it as their parent, and the
  // folder's own cloud row carries it as REMOTE_ID.
  dir.REMOTE_ID = L"1811abcDEF40120261201";
  dir.PARENT_ID = L"00019700101000000001";
  dir.LOCAL_PATH = bound;
  dir.TOKEN = L"42";
  dir.BACKUP_STATE = 2;
  dir.BACKUP_TIME = L"2026-12-01 10:00:00";
  // CBackupDB implements several interfaces; the cast names the one whose table is written.
  static_cast<IBackupDirMapT&>(db).InsertDirMapTable(dir);
  const wchar_t* const names[] = {L"a.jpg", L"trip", L"b_%.jpg"};
  // Each pass writes a local row and its cloud twin under one id: a.jpg in the bound folder, then
  // the folder trip, then b_%.jpg with the local path of trip.
  for (int i = 0; i < 3; ++i) {
    tagBackupLocalInfo item;
    // 10 + i always has two digits, so the ids keep one length: the first is
    // 1811abcDEF41020261201.
    item.FILE_ID = L"1811abcDEF4" + std::to_wstring(10 + i) + L"20261201";
    item.LOCAL_PARENTID = dir.REMOTE_ID;
    item.LOCAL_NAME = names[i];
    item.LOCAL_TYPE = i == 1 ? L"D" : L"F";
    item.LOCAL_RELPATH = i == 2 ? bound + L"/trip/" : bound + L"/";
    item.LOCAL_SIZE = i == 1 ? 0 : 1500;
    item.LOCAL_TIME = L"20261201100000";
    item.CATALOG_NUM = i;
    item.BACKUPSTATE = 2;
    item.MD5 = L"9E107D9D372BB6826BD81D3542A419D6";
    static_cast<IBackupLocalT&>(db).InsertLocalTable(item);
    tagBackupRemoteInfo remote;
    remote.REMOTE_ID = item.FILE_ID;
    remote.REMOTE_PARENTID = dir.REMOTE_ID;
    remote.REMOTE_NAME = names[i];
    remote.REMOTE_TYPE = item.LOCAL_TYPE;
    // This is the bound folder's own cloud path, its name and a closing backslash: "\" + "照片 %_" +
    // "\". BackupDbFuzz joins the first two to look for the rows below, so they must match the row
    // for top.
    remote.REMOTE_PATH = L"\\照片 %_\\";
    remote.REMOTE_ETAG = std::to_wstring(7 + i);
    static_cast<IBackupRemoteT&>(db).InsertRemoteTable(remote);
  }
  tagBackupRemoteInfo top;
  top.REMOTE_ID = dir.REMOTE_ID;
  top.REMOTE_NAME = L"照片 %_";
  top.REMOTE_TYPE = L"D";
  top.REMOTE_PATH = L"\\";
  static_cast<IBackupRemoteT&>(db).InsertRemoteTable(top);
  // Three tasks for the same file that differ in state. Only state 2 has all 1500 bytes completed;
  // 0 and 6 have none.
  for (int state : {2, 0, 6}) {
    tagBackupTaskInfo task;
    task.TASK_TYPE = 1;
    task.TASK_STATE = state;
    task.TOTAL_SIZE = 1500;
    task.COMPLETED_SIZE = state == 2 ? 1500 : 0;
    task.BACKUP_DIR = bound;
    task.FILE_NAME = L"a.jpg";
    task.LOCAL_PATH = bound + L"/";
    static_cast<IBackupTaskT&>(db).InsertTaskTable(task);
  }
  // BackupDbFuzz reads the setting under this very key, and the device below by this very serial
  // number; changed on one side only, the lookups would find nothing in the unchanged seed.
  configvalue::Write(db, L"BackupDeviceId", L"device-1");
  tagEDDirMapInfo device;
  device.SN = L"0123-ABCD";
  device.DEVICE_NAME = L"U 盘";
  device.REMOTE_ID = L"1811abcDEF49920261201";
  db.InsertEDDirMapTable(device);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_store_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // The next call writes to the same folder, as do the three cache makers to theirs. File names
  // must differ within a folder, because NewFile removes a file of the same name.
  MakeUserStores(out / "user_db");
  MakeOlderUserStore(out / "user_db");
  MakeAccountStores(out / "account_db");
  MakeOwnFilesCache(out / "cache_db");
  MakeSharesCache(out / "cache_db");
  MakePubAccCache(out / "cache_db");
  MakeShareStores(out / "share_db");
  MakePubAccStore(out / "pubacc_db");
  MakeBackupStore(out / "backup_db");
  return 0;
}
