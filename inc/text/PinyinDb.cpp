/*
 * Looks up the pinyin readings of the Chinese characters in a text. Lookup collects the distinct
 * characters as map keys, QueryWords opens the database if needed and prepares one statement, and
 * ReadingOf runs it for each key. A failure leaves readings empty and is not reported to the
 * caller of Lookup.
 */
#include "text/PinyinDb.h"

#include <sqlite3.h>

#include "text/CodePage.h"

namespace {

constexpr wchar_t kFirstCjk = 0x4E00;
constexpr wchar_t kLastCjk = 0x9FBB;

constexpr char kReadingOf[] =
    "SELECT p.Word FROM chinese AS c JOIN pinyin AS p ON p.ID = c.PinYinID WHERE c.Word = ?1 ORDER BY c.rowid";

// The reading of the character's last row, or empty text.
std::wstring ReadingOf(sqlite3_stmt* statement, const std::string& word) {
  std::wstring reading;
  // A stepped statement refuses new bindings until it is reset, and the same one serves every
  // character.
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, word.data(), static_cast<int>(word.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    reading = Utf8ToWide(text != nullptr ? text : "");
  }
  return reading;
}

}  // namespace

CPinyinDb::CPinyinDb(const std::wstring& path) : path_(path) {}

CPinyinDb::~CPinyinDb() { sqlite3_close(db_.load()); }

bool CPinyinDb::OpenDb() {
  if (db_.load() != nullptr) return true;
  std::lock_guard<std::mutex> guard(openLock_);
  // Looks again under the lock: another thread may have opened the connection while this one
  // waited, and a second open would leak the first.
  if (db_.load() != nullptr) return true;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(WideToUtf8(path_).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands out a handle even when the open fails, and that one has to be closed
    // too.
    sqlite3_close(db);
    return false;
  }
  db_.store(db);
  return true;
}

bool CPinyinDb::QueryWords(std::map<std::wstring, std::wstring>& words) {
  if (!OpenDb()) return false;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_.load(), kReadingOf, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  bool found = false;
  for (auto& [word, reading] : words) {
    reading = ReadingOf(statement, WideToUtf8(word));
    found = found || !reading.empty();
  }
  sqlite3_finalize(statement);
  return found;
}

bool CPinyinDb::Lookup(const std::wstring& text, std::map<std::wstring, std::wstring>& out) {
  std::map<std::wstring, std::wstring> words;
  for (wchar_t c : text) {
    if (c >= kFirstCjk && c <= kLastCjk) words.emplace(std::wstring(1, c), std::wstring());
  }
  // Text without such characters never opens the file; after a failed query every character still
  // reaches out, with empty text.
  if (!words.empty()) QueryWords(words);
  out.swap(words);
  return true;
}
