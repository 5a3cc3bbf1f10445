/*
 * Keeps messages, their contents and their receipts in SQL tables and hands them back per account.
 * Reads build one SELECT, turn rows into structs by column position and append them to the
 * caller's vectors. Edits of existing messages first go through one ownership check and then
 * write, inside a single transaction, so a message that is not the account's stops the edit before
 * its first write. A non-zero code from any store call ends the work and goes straight to the
 * caller.
 */
#include "families/MsgState.h"

#include <cstdio>
#include <variant>

namespace emu::msg {

namespace {

// A value that holds no string, such as NULL or an integer, becomes an empty string, so callers
// cannot tell NULL from empty text.
std::string Text(const SqlValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

// Fills the members by position: fields[i] takes row[i], so the pointers must stand in the order
// of kColumns and the row must hold all twelve values. The contents stay empty; Get adds them
// afterwards.
Message FromRow(const SqlRow& row) {
  Message m;
  std::string* fields[] = {&m.id, &m.owner, &m.folder, &m.snd, &m.rcv, &m.ttl, &m.ttlType,
                           &m.mType, &m.drct, &m.time, &m.readFlag, &m.comment};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = Text(row[i]);
  return m;
}

// Shared by the INSERT in Add and the SELECTs in List and Get. A new or moved column must also
// change the pointer list in FromRow and, in Add, the placeholders and bound values, or texts land
// in the wrong members.
constexpr char kColumns[] =
    "id, owner, folder, snd, rcv, ttl, ttl_type, m_type, drct, t, read_flag, comment";

}  // namespace

MsgState::MsgState(Store& store) : store_(store) {}

void MsgState::AddSchema(Store& store) {
  store.AddSchema("msg", {
      "CREATE TABLE msg_message (id TEXT PRIMARY KEY, owner TEXT NOT NULL, folder TEXT NOT NULL, snd TEXT, "
      "rcv TEXT, ttl TEXT, ttl_type TEXT, m_type TEXT, drct TEXT, t TEXT, read_flag TEXT NOT NULL, "
      "comment TEXT NOT NULL);"
      "CREATE TABLE msg_content (msg_id TEXT NOT NULL, sn TEXT NOT NULL, name TEXT, type TEXT, cid TEXT, "
      "data TEXT NOT NULL, PRIMARY KEY (msg_id, sn));"
      "CREATE TABLE msg_receipt (msg_id TEXT NOT NULL, rcv TEXT NOT NULL, stat TEXT, PRIMARY KEY (msg_id, rcv));"
      "CREATE TABLE msg_counter (k INTEGER PRIMARY KEY, n INTEGER NOT NULL)",
  });
}

// Draws the next number from the single counter row k = 0. The first statement seeds that row and
// does nothing once it exists; the increment comes before the read, so the first number is 1. Run
// it inside a transaction, as Add does, so that increment and read belong together.
int MsgState::NextId(std::string* id) {
  if (int rc = store_.Exec("INSERT OR IGNORE INTO msg_counter (k, n) VALUES (0, 0)")) return rc;
  if (int rc = store_.Exec("UPDATE msg_counter SET n = n + 1 WHERE k = 0")) return rc;
  std::vector<SqlRow> rows;
  if (int rc = store_.Query("SELECT n FROM msg_counter WHERE k = 0", {}, &rows)) return rc;
  char text[32];
  // An "8" and the number padded to 19 digits make 20 characters: n = 42 gives
  // 80000000000000000042. Since a 64-bit number has at most 19 digits, the width stays constant
  // and the buffer suffices.
  std::snprintf(text, sizeof text, "8%019lld", static_cast<long long>(std::get<std::int64_t>(rows[0][0])));
  *id = text;
  return 0;
}

// The id is written into the caller's message before the inserts, so it stays there even when a
// later insert fails. Two contents with the same sn break the primary key (msg_id, sn) and fail
// the whole call.
int MsgState::Add(Message& m) {
  return store_.Transaction([&]() -> int {
    if (int rc = NextId(&m.id)) return rc;
    if (int rc = store_.Exec(std::string("INSERT INTO msg_message (") + kColumns +
                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {m.id, m.owner, m.folder, m.snd, m.rcv, m.ttl, m.ttlType, m.mType, m.drct, m.time,
                              m.readFlag, m.comment})) {
      return rc;
    }
    for (const Content& c : m.contents) {
      if (int rc = store_.Exec("INSERT INTO msg_content (msg_id, sn, name, type, cid, data) VALUES (?, ?, ?, ?, ?, ?)",
                               {m.id, c.sn, c.name, c.type, c.cid, c.data})) {
        return rc;
      }
    }
    return 0;
  });
}

int MsgState::List(const std::string& owner, const Filter& f, std::vector<Message>* out) {
  std::vector<SqlRow> rows;
  // Each optional filter is bound twice: once to test whether it is empty, once to compare. With
  // folder "" the test '' = '' holds and the column is not looked at.
  const int rc = store_.Query(std::string("SELECT ") + kColumns +
                                  " FROM msg_message WHERE owner = ? AND (? = '' OR folder = ?) AND "
                                  "(? = '' OR m_type = ?) AND (? = '' OR read_flag = ?) ORDER BY rowid",
                              {owner, f.folder, f.folder, f.mType, f.mType, f.readFlag, f.readFlag}, &rows);
  for (const SqlRow& row : rows) out->push_back(FromRow(row));
  return rc;
}

int MsgState::Get(const std::string& owner, const std::string& id, Message* message, std::vector<Receipt>* receipts) {
  std::vector<SqlRow> rows;
  // Only this query tests the owner. The content and receipt queries below go by message id alone,
  // so they must stay behind the missing-row return.
  if (int rc = store_.Query(std::string("SELECT ") + kColumns + " FROM msg_message WHERE owner = ? AND id = ?",
                            {owner, id}, &rows)) {
    return rc;
  }
  if (rows.empty()) return kMsgMissing;
  *message = FromRow(rows[0]);
  rows.clear();
  if (int rc = store_.Query("SELECT sn, name, type, cid, data FROM msg_content WHERE msg_id = ? ORDER BY rowid",
                            {id}, &rows)) {
    return rc;
  }
  for (const SqlRow& r : rows) message->contents.push_back({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4])});
  rows.clear();
  const int rc = store_.Query("SELECT rcv, stat FROM msg_receipt WHERE msg_id = ? ORDER BY rowid", {id}, &rows);
  for (const SqlRow& r : rows) receipts->push_back({Text(r[0]), Text(r[1])});
  return rc;
}

int MsgState::ContentData(const std::string& owner, const std::string& id, const std::string& sn, std::string* data) {
  std::vector<SqlRow> rows;
  // msg_content has no owner column, so the join to msg_message is what ties the content to the
  // account. An unknown message, another account's message and an unknown sn all end as
  // kMsgMissing.
  if (int rc = store_.Query("SELECT c.data FROM msg_content c JOIN msg_message m ON m.id = c.msg_id "
                            "WHERE m.owner = ? AND c.msg_id = ? AND c.sn = ?",
                            {owner, id, sn}, &rows)) {
    return rc;
  }
  if (rows.empty()) return kMsgMissing;
  *data = Text(rows[0][0]);
  return 0;
}

// Stops at the first id that is not the owner's; an empty list passes. The updates and deletes
// that follow match by id alone, so this is their only ownership test.
int MsgState::Check(const std::string& owner, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    std::vector<SqlRow> rows;
    if (int rc = store_.Query("SELECT 1 FROM msg_message WHERE owner = ? AND id = ?", {owner, id}, &rows)) return rc;
    if (rows.empty()) return kMsgMissing;
  }
  return 0;
}

// The statement must take the value as its first parameter and the id as its second. An id listed
// twice is simply updated twice with the same value.
int MsgState::EachListed(const std::string& owner, const std::vector<std::string>& ids, const std::string& sql,
                         const std::string& value) {
  return store_.Transaction([&]() -> int {
    if (int rc = Check(owner, ids)) return rc;
    for (const std::string& id : ids) {
      if (int rc = store_.Exec(sql, {value, id})) return rc;
    }
    return 0;
  });
}

int MsgState::SetRead(const std::string& owner, const std::vector<std::string>& ids, const std::string& flag) {
  return EachListed(owner, ids, "UPDATE msg_message SET read_flag = ? WHERE id = ?", flag);
}

int MsgState::SetComment(const std::string& owner, const std::vector<std::string>& ids, const std::string& comment) {
  return EachListed(owner, ids, "UPDATE msg_message SET comment = ? WHERE id = ?", comment);
}

// A folder exists only as text on its messages, so any name is accepted and nothing has to be
// created first.
int MsgState::Move(const std::string& owner, const std::vector<std::string>& ids, const std::string& folder) {
  return EachListed(owner, ids, "UPDATE msg_message SET folder = ? WHERE id = ?", folder);
}

int MsgState::Delete(const std::string& owner, const std::vector<std::string>& ids) {
  return store_.Transaction([&]() -> int {
    if (int rc = Check(owner, ids)) return rc;
    for (const std::string& id : ids) {
      // The schema declares no foreign keys, so nothing cascades: contents and receipts have to be
      // deleted by hand or they would outlive their message.
      for (const char* sql : {"DELETE FROM msg_content WHERE msg_id = ?", "DELETE FROM msg_receipt WHERE msg_id = ?",
                              "DELETE FROM msg_message WHERE id = ?"}) {
        if (int rc = store_.Exec(sql, {id})) return rc;
      }
    }
    return 0;
  });
}

int MsgState::DeleteFolders(const std::string& owner, const std::vector<std::string>& folders) {
  std::vector<std::string> ids;
  for (const std::string& folder : folders) {
    // An empty name would reach List as "match everything" and so delete all of the account's
    // messages.
    if (folder.empty()) continue;
    std::vector<Message> messages;
    if (int rc = List(owner, {folder, "", ""}, &messages)) return rc;
    for (const Message& m : messages) ids.push_back(m.id);
  }
  return Delete(owner, ids);
}

int MsgState::SetReceipts(const std::string& owner, const std::string& id, const std::vector<Receipt>& receipts) {
  return store_.Transaction([&]() -> int {
    if (int rc = Check(owner, {id})) return rc;
    for (const Receipt& r : receipts) {
      // Replaces the receipt with the same message and rcv; stored receipts that are not in the
      // list stay. A replaced row gets a new rowid, so Get's order can change: after A and B,
      // setting A again lists B, then A.
      if (int rc = store_.Exec("INSERT OR REPLACE INTO msg_receipt (msg_id, rcv, stat) VALUES (?, ?, ?)",
                               {id, r.rcv, r.stat})) {
        return rc;
      }
    }
    return 0;
  });
}

}  // namespace emu::msg
