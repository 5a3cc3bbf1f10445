/*
 * Keeps each account's groups and contacts as JSON text in SQL rows, and the token and secret
 * pairs issued for tickets. Reads of groups and contacts both pass through Objects, which first
 * calls SeedOnce, so a demo account has its seed before the query runs. Seeding and the test
 * hook's replacement share Replace, which also writes the account's contacts_made row. That row is
 * the state that ties them together: once it exists SeedOnce does nothing, so replaced contacts,
 * even an empty list, are not overwritten by the seed.
 */
#include "families/ContactsState.h"

#include <utility>

#include "core/Seed.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

// The first demo account's contacts, the second demo account first among them; the
// second's hold the first.
constexpr char kDemoContacts[] = R"({
  "groups": [
    {"groupId": "1", "groupName": "家人", "createTime": "2024-05-01 08:00:00", "isFake": 0},
    {"groupId": "2", "groupName": "Work", "createTime": "2024-05-02 09:30:00", "isFake": 0}
  ],
  "items": [
    {"contactId": 1000, "name": "@NAME@", "groups": [1], "mobile": ["@MOBILE@"]},
    {"contactId": 1001, "name": "王芳", "familyName": "王", "givenName": "芳", "groups": [1],
     "mobile": ["+86 139-1234-5678"]},
    {"contactId": 1002, "name": "Lena Berg", "givenName": "Lena", "familyName": "Berg", "groups": ["2"],
     "mobile": ["13712345678"], "workTel": ["010-87654321"]},
    {"contactId": 1003, "nickName": "Kai", "groups": [], "tel": ["0755 2345 6789"]}
  ]
})";

constexpr char kSecondDemoContacts[] = R"({
  "groups": [{"groupId": "1", "groupName": "朋友", "createTime": "2024-05-03 10:00:00", "isFake": 0}],
  "items": [{"contactId": 2000, "name": "@NAME@", "groups": [1], "mobile": ["@MOBILE@"]}]
})";

// The seed with the other demo account's name and number in place of the markers.
std::string WithDemoFriend(std::string seed, const DemoAccount& other) {
  for (const auto& [marker, value] : {std::pair<std::string, std::string>{"@NAME@", other.name},
                                      std::pair<std::string, std::string>{"@MOBILE@", other.account}}) {
    // Puts the value in place of the first occurrence of the marker. Each seed must hold both
    // markers, since replace throws when find returns npos.
    seed.replace(seed.find(marker), marker.size(), value);
  }
  return seed;
}

std::string StoredJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

std::optional<Json::Value> ParseStoredJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) return std::nullopt;
  return value;
}

// The id member as text (numbers in decimal); empty when there is none.
std::string EntryIdOf(const Json::Value& entry, const char* member) {
  // An absent member reads as null here and so ends as empty text. The number 1 and the string "1"
  // both give "1" and count as the same id.
  const Json::Value& id = entry[member];
  return id.isString() || id.isIntegral() ? id.asString() : std::string();
}

bool AllEntriesHaveIds(const Json::Value& entries, const char* member) {
  // Null passes, so a list left out of the data is accepted and stored as empty: {"items": []}
  // clears the groups too.
  if (!entries.isArray() && !entries.isNull()) return false;
  for (const Json::Value& entry : entries) {
    if (!entry.isObject() || EntryIdOf(entry, member).empty()) return false;
  }
  return true;
}

}  // namespace

void ContactsState::AddSchema(Store& store) {
  // The key (account, id) allows an id once per account, while seq holds the order in which the
  // lists are read back. The body column has the whole JSON object; id is a copy of its id member
  // for the key.
  store.AddSchema(kFamily, {
      "CREATE TABLE contacts_access (token TEXT PRIMARY KEY, secret TEXT NOT NULL, account TEXT NOT NULL);"
      "CREATE TABLE contacts_made (account TEXT PRIMARY KEY);"
      "CREATE TABLE contacts_group (account TEXT NOT NULL, seq INTEGER NOT NULL, id TEXT NOT NULL,"
      " body TEXT NOT NULL, PRIMARY KEY (account, id));"
      "CREATE TABLE contacts_item (account TEXT NOT NULL, seq INTEGER NOT NULL, id TEXT NOT NULL,"
      " body TEXT NOT NULL, PRIMARY KEY (account, id))",
  });
}

std::optional<std::string> ContactsState::TicketAccount(const std::string& ticket) {
  std::vector<SqlRow> rows;
  // A failed query and an unknown ticket give the same empty result. The ticket is only read, so
  // this call does not use it up.
  if (store_.Query("SELECT account FROM centre_ticket WHERE st = ?", {ticket}, &rows) != 0 || rows.empty()) {
    return std::nullopt;
  }
  return std::get<std::string>(rows.front()[0]);
}

std::string ContactsState::IssueAccess(const std::string& account, std::string* secret) {
  const std::string token = "AT-" + portal::RandomHex(16);
  *secret = portal::RandomHex(16);
  // Each call adds a row, so earlier tokens of the account stay valid beside the new one.
  store_.Exec("INSERT INTO contacts_access (token, secret, account) VALUES (?, ?, ?)", {token, *secret, account});
  return token;
}

std::optional<ContactsState::Access> ContactsState::FindAccess(const std::string& token) {
  std::vector<SqlRow> rows;
  if (store_.Query("SELECT account, secret FROM contacts_access WHERE token = ?", {token}, &rows) != 0 ||
      rows.empty()) {
    return std::nullopt;
  }
  // The columns are selected in the order of Access's fields; change both together.
  return Access{std::get<std::string>(rows.front()[0]), std::get<std::string>(rows.front()[1])};
}

// The statement must select the JSON text as its first column and take the account as its one
// parameter. A failed query gives an empty list, and a row that does not parse is left out.
std::vector<Json::Value> ContactsState::Objects(const std::string& sql, const std::string& account) {
  SeedOnce(account);
  std::vector<SqlRow> rows;
  std::vector<Json::Value> objects;
  if (store_.Query(sql, {account}, &rows) != 0) return objects;
  for (const SqlRow& row : rows) {
    if (std::optional<Json::Value> value = ParseStoredJson(std::get<std::string>(row[0]))) objects.push_back(*value);
  }
  return objects;
}

Json::Value ContactsState::Groups(const std::string& account) {
  Json::Value groups(Json::arrayValue);
  for (Json::Value& group : Objects("SELECT body FROM contacts_group WHERE account = ? ORDER BY seq", account)) {
    groups.append(std::move(group));
  }
  return groups;
}

std::vector<Json::Value> ContactsState::Items(const std::string& account) {
  return Objects("SELECT body FROM contacts_item WHERE account = ? ORDER BY seq", account);
}

bool ContactsState::Replace(const std::string& account, const Json::Value& data) {
  const Json::Value& groups = data["groups"];
  const Json::Value& items = data["items"];
  if (!data.isObject() || !AllEntriesHaveIds(groups, "groupId") || !AllEntriesHaveIds(items, "contactId")) return false;
  return store_.Transaction([&] {
    // The mark is set together with the data, so a demo account replaced before its first look is
    // not seeded later. IGNORE covers an account already marked.
    int rc = store_.Exec("INSERT OR IGNORE INTO contacts_made (account) VALUES (?)", {account});
    if (rc == 0) rc = store_.Exec("DELETE FROM contacts_group WHERE account = ?", {account});
    if (rc == 0) rc = store_.Exec("DELETE FROM contacts_item WHERE account = ?", {account});
    std::int64_t seq = 0;
    for (const Json::Value& group : groups) {
      if (rc != 0) break;
      // With a repeated id the later entry wins and takes the later place. After a failure rc
      // stops both loops and is handed to the transaction.
      rc = store_.Exec("INSERT OR REPLACE INTO contacts_group (account, seq, id, body) VALUES (?, ?, ?, ?)",
                       {account, ++seq, EntryIdOf(group, "groupId"), StoredJsonText(group)});
    }
    for (const Json::Value& item : items) {
      if (rc != 0) break;
      // The numbering runs on from the groups: in the first seed the groups take 1 and 2 and the
      // contacts 3 to 6. Only the order within one table matters.
      rc = store_.Exec("INSERT OR REPLACE INTO contacts_item (account, seq, id, body) VALUES (?, ?, ?, ?)",
                       {account, ++seq, EntryIdOf(item, "contactId"), StoredJsonText(item)});
    }
    return rc;
  }) == 0;
}

void ContactsState::SeedOnce(const std::string& account) {
  const bool first = account == kDemoAccount.account;
  if (!first && account != kDemoAccount2.account) return;
  std::vector<SqlRow> rows;
  // A failed query also ends here, so contacts that may exist are not replaced by the seed.
  if (store_.Query("SELECT 1 FROM contacts_made WHERE account = ?", {account}, &rows) != 0 || !rows.empty()) return;
  const std::string seed = first ? WithDemoFriend(kDemoContacts, kDemoAccount2)
                                 : WithDemoFriend(kSecondDemoContacts, kDemoAccount);
  // The parse result is used unchecked, so the seeds must remain valid JSON after the name and
  // number are filled in.
  Replace(account, *ParseStoredJson(seed));
}

}  // namespace emu
