/*
 * Reads and writes the disk's rows in SQLite, turning each table row into a model struct and back.
 * The two column lists feed the SELECT and INSERT texts, and FolderOf, FileOf and the save calls
 * go by position, so all of them must change together. A failing statement ends the call at once
 * with its code, and results are then not to be relied on. An account row has to exist before
 * change numbers are drawn, since NextSeq only updates one. Calls that run several statements open
 * no transaction of their own.
 */
#include "families/DiskStore.h"

#include <span>
#include <string_view>
#include <variant>

#include "families/DiskCodes.h"

namespace emu::disk {

namespace {

// Folder ids are unique per owner only, so a folder is always looked up with its owner, while a
// file id is unique across accounts. Tags are keyed by position, which keeps their order and lets
// the same tag occur twice. A change is keyed by owner and seq, so a number can be used once per
// account.
constexpr char kSchemaStep1[] = R"(
CREATE TABLE disk_account (account TEXT PRIMARY KEY, quota INTEGER NOT NULL, seq INTEGER NOT NULL);
CREATE TABLE disk_counter (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE disk_folder (
  owner TEXT NOT NULL, id TEXT NOT NULL, parent TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
  fixed INTEGER NOT NULL, hidden INTEGER NOT NULL, deleted INTEGER NOT NULL,
  created TEXT NOT NULL, updated TEXT NOT NULL, etag INTEGER NOT NULL, open_type TEXT NOT NULL,
  PRIMARY KEY (owner, id));
CREATE TABLE disk_file (
  id TEXT PRIMARY KEY, owner TEXT NOT NULL, parent TEXT NOT NULL, name TEXT NOT NULL,
  size INTEGER NOT NULL, digest TEXT NOT NULL, version INTEGER NOT NULL, etag INTEGER NOT NULL,
  description TEXT NOT NULL, created TEXT NOT NULL, updated TEXT NOT NULL, real_id TEXT NOT NULL,
  open_type TEXT NOT NULL, audit TEXT NOT NULL, safe_state TEXT NOT NULL,
  browsed INTEGER NOT NULL, downloaded INTEGER NOT NULL, deleted INTEGER NOT NULL);
CREATE INDEX disk_file_owner ON disk_file (owner);
CREATE TABLE disk_tag (file TEXT NOT NULL, pos INTEGER NOT NULL, tag TEXT NOT NULL, PRIMARY KEY (file, pos));
CREATE TABLE disk_version (
  file TEXT NOT NULL, version INTEGER NOT NULL, size INTEGER NOT NULL, digest TEXT NOT NULL,
  updated TEXT NOT NULL, PRIMARY KEY (file, version));
CREATE TABLE disk_change (
  owner TEXT NOT NULL, seq INTEGER NOT NULL, kind TEXT NOT NULL, item TEXT NOT NULL, op TEXT NOT NULL,
  parent TEXT NOT NULL, PRIMARY KEY (owner, seq));
CREATE TABLE disk_member (
  owner TEXT NOT NULL, folder TEXT NOT NULL, item TEXT NOT NULL, kind TEXT NOT NULL,
  PRIMARY KEY (owner, folder, item));
CREATE TABLE disk_vote (file TEXT NOT NULL, account TEXT NOT NULL, action INTEGER NOT NULL,
  PRIMARY KEY (file, account));
)";

// Step 2: an entry is found by its place and name without a walk over the account's tree
// (the index by owner alone is left to it), and the bytes of an account's live files are
// counted as they change (the triggers see every write of a file row; a row is replaced by
// an update, never by a delete and insert).
constexpr char kSchemaStep2[] = R"(
CREATE INDEX disk_file_place ON disk_file (owner, parent, name);
DROP INDEX disk_file_owner;
CREATE INDEX disk_folder_place ON disk_folder (owner, parent, name);
ALTER TABLE disk_account ADD COLUMN used INTEGER NOT NULL DEFAULT 0;
UPDATE disk_account SET used = (SELECT COALESCE(SUM(size), 0) FROM disk_file WHERE owner = account AND deleted = 0);
CREATE TRIGGER disk_file_added AFTER INSERT ON disk_file WHEN NEW.deleted = 0 BEGIN
  UPDATE disk_account SET used = used + NEW.size WHERE account = NEW.owner;
END;
CREATE TRIGGER disk_file_removed AFTER DELETE ON disk_file WHEN OLD.deleted = 0 BEGIN
  UPDATE disk_account SET used = used - OLD.size WHERE account = OLD.owner;
END;
CREATE TRIGGER disk_file_changed AFTER UPDATE OF owner, size, deleted ON disk_file BEGIN
  UPDATE disk_account SET used = used - OLD.size WHERE account = OLD.owner AND OLD.deleted = 0;
  UPDATE disk_account SET used = used + NEW.size WHERE account = NEW.owner AND NEW.deleted = 0;
END;
)";

// FolderOf reads these by index and SaveFolder binds its values in the same order. A column added
// here needs its place in both, and one more question mark in the INSERT.
constexpr char kFolderColumns[] =
    "id, owner, parent, name, type, fixed, hidden, deleted, created, updated, etag, open_type";
// The same contract holds with FileOf and SaveFile. The id must also stay first, because
// UpdateList drops the first column as the key.
constexpr char kFileColumns[] =
    "id, owner, parent, name, size, digest, version, etag, description, created, updated, real_id, open_type, "
    "audit, safe_state, browsed, downloaded, deleted";

// Any other kind of value gives an empty string instead of an exception, as std::get would throw.
std::string Text(const SqlValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

// A value that is not an integer reads as 0; text holding digits is not converted.
std::int64_t Int(const SqlValue& value) {
  const auto* number = std::get_if<std::int64_t>(&value);
  return number ? *number : 0;
}

std::int64_t Flag(bool value) { return value ? 1 : 0; }

// The braces fill Folder by position, so the order of its members matters here as much as the
// order of the columns.
Folder FolderOf(const SqlRow& r) {
  return {Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), Int(r[5]) != 0, Int(r[6]) != 0,
          Int(r[7]) != 0, Text(r[8]), Text(r[9]), Int(r[10]), Text(r[11])};
}

// Leaves the tags empty, since they live in disk_tag; LoadFilesWhere and LoadLiveFileNamed add
// them afterwards.
File FileOf(const SqlRow& r) {
  File f;
  f.id = Text(r[0]);
  f.owner = Text(r[1]);
  f.parent = Text(r[2]);
  f.name = Text(r[3]);
  f.size = Int(r[4]);
  f.digest = Text(r[5]);
  f.version = Int(r[6]);
  f.etag = Int(r[7]);
  f.description = Text(r[8]);
  f.created = Text(r[9]);
  f.updated = Text(r[10]);
  f.realId = Text(r[11]);
  f.openType = Text(r[12]);
  f.auditResult = Text(r[13]);
  f.safeState = Text(r[14]);
  f.browsed = Int(r[15]);
  f.downloaded = Int(r[16]);
  f.deleted = Int(r[17]) != 0;
  return f;
}

// "b = excluded.b, c = excluded.c, ..." for the columns after the first (the key).
std::string UpdateList(std::string_view columns) {
  // For "id, owner, parent" the result is "owner = excluded.owner, parent = excluded.parent". The
  // list needs at least one comma, or the key would not be cut off.
  std::string list;
  columns.remove_prefix(columns.find(',') + 1);
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    std::string_view column = columns.substr(0, comma);
    while (column.starts_with(' ')) column.remove_prefix(1);
    list += std::string(list.empty() ? "" : ", ") + std::string(column) + " = excluded." + std::string(column);
    // The last column has no comma after it: substr took the whole rest, and removing the whole
    // rest ends the loop.
    columns.remove_prefix(comma == std::string_view::npos ? columns.size() : comma + 1);
  }
  return list;
}

// The single integer a query gives, 0 without a row.
int QueryInt(Store& store, const std::string& sql, const std::vector<SqlValue>& params, std::int64_t* value) {
  // This also serves writes with a RETURNING clause, which hand back their new value as a row.
  std::vector<SqlRow> rows;
  if (int rc = store.Query(sql, params, &rows)) return rc;
  *value = rows.empty() ? 0 : Int(rows.front().front());
  return 0;
}

}  // namespace

// Step 2 alters disk_account and drops an index that step 1 creates, so the two must stay in this
// order.
void DiskStore::AddSchema(Store& store) { store.AddSchema(kFamily, {kSchemaStep1, kSchemaStep2}); }

int DiskStore::HasAccount(const std::string& owner, bool* held) {
  std::vector<SqlRow> rows;
  if (int rc = store_.Query("SELECT 1 FROM disk_account WHERE account = ?", {owner}, &rows)) return rc;
  *held = !rows.empty();
  return 0;
}

// Check and insert are separate statements: without a transaction two callers could both find no
// row, and the second insert would fail on the primary key. *added is set before the insert, so it
// counts only when the call returns 0. The used column is left to its default of 0.
int DiskStore::AddAccount(const std::string& owner, bool* added) {
  bool held = false;
  if (int rc = HasAccount(owner, &held)) return rc;
  *added = !held;
  if (held) return 0;
  return store_.Exec("INSERT INTO disk_account (account, quota, seq) VALUES (?, ?, 0)",
                     {owner, static_cast<std::int64_t>(kDefaultQuota)});
}

// The used column is kept current by the triggers of step 2, so no file rows are summed here.
int DiskStore::Space(const std::string& owner, std::int64_t* quota, std::int64_t* used) {
  std::vector<SqlRow> rows;
  if (int rc = store_.Query("SELECT quota, used FROM disk_account WHERE account = ?", {owner}, &rows)) return rc;
  *quota = rows.empty() ? 0 : Int(rows.front()[0]);
  *used = rows.empty() ? 0 : Int(rows.front()[1]);
  return 0;
}

// One statement advances and returns the counter, so two callers cannot draw the same number. A
// new account starts at 0 and its first change gets 1, which leaves 0 free to mean "before the
// first change" in a sync token. Without an account row nothing is updated and *seq becomes 0.
int DiskStore::NextSeq(const std::string& owner, std::int64_t* seq) {
  return QueryInt(store_, "UPDATE disk_account SET seq = seq + 1 WHERE account = ? RETURNING seq", {owner}, seq);
}

int DiskStore::CurrentSeq(const std::string& owner, std::int64_t* seq) {
  return QueryInt(store_, "SELECT seq FROM disk_account WHERE account = ?", {owner}, seq);
}

// Folders and files draw from one counter, whose row is made on the first call with value 1 and
// raised by one on each later call.
int DiskStore::NextId(bool folder, std::string* id) {
  std::int64_t value = 0;
  if (int rc = QueryInt(store_,
                        "INSERT INTO disk_counter (name, value) VALUES ('id', 1) "
                        "ON CONFLICT (name) DO UPDATE SET value = value + 1 RETURNING value",
                        {}, &value)) {
    return rc;
  }
  // Counter value 42 has two digits, so a file gets "0003", 14 zeros and "42". The padding makes
  // text order equal to numeric order within a kind, and it needs a value of at most 16 digits.
  std::string digits = std::to_string(value);
  *id = std::string(folder ? "0002" : "0003") + std::string(16 - digits.size(), '0') + digits;
  return 0;
}

// Appends to *folders without clearing it, and includes deleted folders.
int DiskStore::LoadFolders(const std::string& owner, std::vector<Folder>* folders) {
  std::vector<SqlRow> rows;
  const std::string sql = std::string("SELECT ") + kFolderColumns + " FROM disk_folder WHERE owner = ? ORDER BY id";
  if (int rc = store_.Query(sql, {owner}, &rows)) return rc;
  for (const SqlRow& row : rows) folders->push_back(FolderOf(row));
  return 0;
}

int DiskStore::LoadFiles(const std::string& owner, std::vector<File>* files) {
  return LoadFilesWhere("f.owner = ?", {owner}, files);
}

int DiskStore::LoadFilesIn(const std::string& owner, const std::string& parent, std::vector<File>* files) {
  return LoadFilesWhere("f.owner = ? AND f.parent = ?", {owner, parent}, files);
}

// The filter becomes part of the SQL text of both queries, so it must be fixed text with question
// marks, its values passed in params, and its columns written with the alias f. The same params
// are bound twice.
int DiskStore::LoadFilesWhere(const std::string& filter, const std::vector<SqlValue>& params,
                              std::vector<File>* files) {
  std::vector<SqlRow> rows;
  const std::string sql = std::string("SELECT ") + kFileColumns + " FROM disk_file f WHERE " + filter + " ORDER BY id";
  if (int rc = store_.Query(sql, params, &rows)) return rc;
  // The caller's vector may already hold files; only those appended from here on take part in the
  // pairing with tags.
  const std::size_t first = files->size();
  for (const SqlRow& row : rows) files->push_back(FileOf(row));
  rows.clear();
  if (int rc = store_.Query("SELECT t.file, t.tag FROM disk_tag t JOIN disk_file f ON f.id = t.file WHERE " + filter +
                                " ORDER BY t.file, t.pos",
                            params, &rows)) {
    return rc;
  }
  // Files and tags both come in id order: one walk pairs them.
  const std::span<File> loaded = std::span(*files).subspan(first);
  auto file = loaded.begin();
  // With files A, B, C and tag rows (A, x), (C, y), (C, z), x goes to A, the walk then passes B,
  // which stays without tags, and y and z go to C in pos order. The walk never steps back, so both
  // queries must keep their ORDER BY.
  for (const SqlRow& row : rows) {
    const std::string id = Text(row[0]);
    while (file != loaded.end() && file->id < id) ++file;
    // A tag whose file is not among the loaded ones, for example one added between the two
    // queries, is passed over.
    if (file != loaded.end() && file->id == id) file->tags.push_back(Text(row[1]));
  }
  return 0;
}

// The result has no tags, and SaveFile rewrites the tags from the struct, so saving this File as
// it is would delete the stored ones.
int DiskStore::LoadFile(const std::string& id, std::optional<File>* file) {
  std::vector<SqlRow> rows;
  const std::string sql = std::string("SELECT ") + kFileColumns + " FROM disk_file WHERE id = ?";
  if (int rc = store_.Query(sql, {id}, &rows)) return rc;
  *file = rows.empty() ? std::nullopt : std::optional<File>(FileOf(rows.front()));
  return 0;
}

int DiskStore::LoadFolder(const std::string& owner, const std::string& id, std::optional<Folder>* folder) {
  std::vector<SqlRow> rows;
  const std::string sql = std::string("SELECT ") + kFolderColumns + " FROM disk_folder WHERE owner = ? AND id = ?";
  if (int rc = store_.Query(sql, {owner, id}, &rows)) return rc;
  *folder = rows.empty() ? std::nullopt : std::optional<Folder>(FolderOf(rows.front()));
  return 0;
}

// Names are unique among a folder's live entries, so the first match is the only one.
int DiskStore::LoadLiveFileNamed(const std::string& owner, const std::string& parent, const std::string& name,
                                 std::optional<File>* file) {
  std::vector<SqlRow> rows;
  // The equality on owner, parent and name matches the disk_file_place index.
  const std::string sql = std::string("SELECT ") + kFileColumns +
                          " FROM disk_file WHERE owner = ? AND parent = ? AND name = ? AND deleted = 0 LIMIT 1";
  if (int rc = store_.Query(sql, {owner, parent, name}, &rows)) return rc;
  if (rows.empty()) {
    file->reset();
    return 0;
  }
  file->emplace(FileOf(rows.front()));
  rows.clear();
  if (int rc = store_.Query("SELECT tag FROM disk_tag WHERE file = ? ORDER BY pos", {(*file)->id}, &rows)) return rc;
  for (const SqlRow& row : rows) (*file)->tags.push_back(Text(row[0]));
  return 0;
}

int DiskStore::HasLiveFolderNamed(const std::string& owner, const std::string& parent, const std::string& name,
                                  bool* found) {
  std::int64_t count = 0;
  if (int rc = QueryInt(store_,
                        "SELECT COUNT(*) FROM disk_folder WHERE owner = ? AND parent = ? AND name = ? AND deleted = 0",
                        {owner, parent, name}, &count)) {
    return rc;
  }
  *found = count > 0;
  return 0;
}

// An empty open_type and '0' both mean not open. Tags are not loaded, so the caution about saving
// a result of LoadFile applies here too.
int DiskStore::LoadOpenFiles(std::vector<File>* files) {
  std::vector<SqlRow> rows;
  const std::string sql = std::string("SELECT ") + kFileColumns +
                          " FROM disk_file WHERE deleted = 0 AND open_type NOT IN ('', '0') ORDER BY id";
  if (int rc = store_.Query(sql, {}, &rows)) return rc;
  for (const SqlRow& row : rows) files->push_back(FileOf(row));
  return 0;
}

// Replacing deletes the old row and inserts a new one. That is fine for folders, which have no
// triggers, but not for files.
int DiskStore::SaveFolder(const Folder& f) {
  return store_.Exec(std::string("INSERT OR REPLACE INTO disk_folder (") + kFolderColumns +
                         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {f.id, f.owner, f.parent, f.name, f.type, Flag(f.fixed), Flag(f.hidden), Flag(f.deleted),
                      f.created, f.updated, f.etag, f.openType});
}

// The upsert keeps the row and fires the update trigger. With 100 bytes used, rewriting a live
// file from 40 to 60 bytes gives 100 - 40 + 60 = 120. INSERT OR REPLACE would by default skip the
// delete trigger and end at 160.
int DiskStore::SaveFile(const File& f) {
  // Built once, on the first call, as the text depends on constants only.
  static const std::string sql = std::string("INSERT INTO disk_file (") + kFileColumns +
                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT (id) DO UPDATE SET " + UpdateList(kFileColumns);
  const int rc = store_.Exec(sql,
                             {f.id, f.owner, f.parent, f.name, f.size, f.digest, f.version, f.etag, f.description,
                              f.created, f.updated, f.realId, f.openType, f.auditResult, f.safeState, f.browsed,
                              f.downloaded, Flag(f.deleted)});
  return rc ? rc : SaveTags(f);
}

// Deleting first matters when the list shrinks: going from three tags to one would otherwise leave
// positions 1 and 2 behind.
int DiskStore::SaveTags(const File& file) {
  if (int rc = store_.Exec("DELETE FROM disk_tag WHERE file = ?", {file.id})) return rc;
  for (std::size_t i = 0; i < file.tags.size(); ++i) {
    if (int rc = store_.Exec("INSERT INTO disk_tag (file, pos, tag) VALUES (?, ?, ?)",
                             {file.id, static_cast<std::int64_t>(i), file.tags[i]})) {
      return rc;
    }
  }
  return 0;
}

// Counting inside the statement loses no concurrent browse. SaveFile writes browsed as well, so a
// File loaded before this call and saved after it puts the old count back.
int DiskStore::AddBrowse(const std::string& file) {
  return store_.Exec("UPDATE disk_file SET browsed = browsed + 1 WHERE id = ?", {file});
}

int DiskStore::LoadVersions(const std::string& file, std::vector<Version>* versions) {
  std::vector<SqlRow> rows;
  if (int rc = store_.Query("SELECT file, version, size, digest, updated FROM disk_version WHERE file = ? "
                            "ORDER BY version DESC",
                            {file}, &rows)) {
    return rc;
  }
  for (const SqlRow& r : rows) versions->push_back({Text(r[0]), Int(r[1]), Int(r[2]), Text(r[3]), Text(r[4])});
  return 0;
}

// Storing a version number the file already has overwrites that entry.
int DiskStore::AddVersion(const Version& v) {
  return store_.Exec("INSERT OR REPLACE INTO disk_version (file, version, size, digest, updated) VALUES (?, ?, ?, ?, ?)",
                     {v.file, v.version, v.size, v.digest, v.updated});
}

int DiskStore::DeleteVersion(const std::string& file, std::int64_t version) {
  return store_.Exec("DELETE FROM disk_version WHERE file = ? AND version = ?", {file, version});
}

// A plain INSERT, so a seq already used by the owner is an error; the number is meant to come
// fresh from NextSeq.
int DiskStore::AddChange(const std::string& owner, const Change& c) {
  return store_.Exec("INSERT INTO disk_change (owner, seq, kind, item, op, parent) VALUES (?, ?, ?, ?, ?, ?)",
                     {owner, c.seq, std::string(1, c.kind), c.item, std::string(1, c.op), c.parent});
}

int DiskStore::LoadChanges(const std::string& owner, std::int64_t after, std::vector<Change>* changes) {
  std::vector<SqlRow> rows;
  if (int rc = store_.Query("SELECT seq, kind, item, op, parent FROM disk_change WHERE owner = ? AND seq > ? "
                            "ORDER BY seq",
                            {owner, after}, &rows)) {
    return rc;
  }
  for (const SqlRow& r : rows) {
    // For an empty text c_str()[0] is the terminating zero, so the field becomes '\0', which
    // matches no kind or op.
    changes->push_back({Int(r[0]), Text(r[1]).c_str()[0], Text(r[2]), Text(r[3]).c_str()[0], Text(r[4])});
  }
  return 0;
}

int DiskStore::LoadMembers(const std::string& owner, const std::string& folder, std::vector<Member>* members) {
  std::vector<SqlRow> rows;
  // The rowid grows with each insert, so members come back in the order they were added.
  if (int rc = store_.Query("SELECT item, kind FROM disk_member WHERE owner = ? AND folder = ? ORDER BY rowid",
                            {owner, folder}, &rows)) {
    return rc;
  }
  for (const SqlRow& r : rows) members->push_back({Text(r[0]), Text(r[1]).c_str()[0]});
  return 0;
}

// An item already in the folder keeps its row, and with it its kind and its place in the order;
// replacing it would move it to the end.
int DiskStore::AddMember(const std::string& owner, const std::string& folder, const Member& member) {
  return store_.Exec("INSERT OR IGNORE INTO disk_member (owner, folder, item, kind) VALUES (?, ?, ?, ?)",
                     {owner, folder, member.item, std::string(1, member.kind)});
}

int DiskStore::DeleteMember(const std::string& owner, const std::string& folder, const std::string& item) {
  return store_.Exec("DELETE FROM disk_member WHERE owner = ? AND folder = ? AND item = ?", {owner, folder, item});
}

// The key of file and account allows one vote each, so a new vote takes the place of the earlier
// one.
int DiskStore::SetVote(const std::string& file, const std::string& account, int action) {
  if (action == 0) return store_.Exec("DELETE FROM disk_vote WHERE file = ? AND account = ?", {file, account});
  return store_.Exec("INSERT OR REPLACE INTO disk_vote (file, account, action) VALUES (?, ?, ?)",
                     {file, account, static_cast<std::int64_t>(action)});
}

// An account that changes its vote from 1 to 2 between the two queries is counted on both sides
// unless the caller holds a transaction.
int DiskStore::CountVotes(const std::string& file, std::int64_t* approvals, std::int64_t* denials) {
  if (int rc = QueryInt(store_, "SELECT COUNT(*) FROM disk_vote WHERE file = ? AND action = 1", {file}, approvals)) {
    return rc;
  }
  return QueryInt(store_, "SELECT COUNT(*) FROM disk_vote WHERE file = ? AND action = 2", {file}, denials);
}

}  // namespace emu::disk
