#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

struct sqlite3;

// The pinyin dictionary file "ChineseWord.dat" (SQLite): table pinyin (ID, Word) holds the
// readings, table chinese (Word, PinYinID) one row per character and reading. The file is
// opened read-only on the first lookup (never created); a failed open is tried again by
// the next lookup. Any thread: the connection is opened once and SQLite serialises its use.
class CPinyinDb {
 public:
  explicit CPinyinDb(const std::wstring& path);
  ~CPinyinDb();
  CPinyinDb(const CPinyinDb&) = delete;
  CPinyinDb& operator=(const CPinyinDb&) = delete;

  // Replaces out with one entry per distinct character of text from U+4E00 to U+9FBB,
  // holding its reading, or empty text when the dictionary has none (or cannot be read).
  // A character with several readings gets the one of its last row. Always true.
  bool Lookup(const std::wstring& text, std::map<std::wstring, std::wstring>& out);

 private:
  bool OpenDb();
  // Fills in the readings of the keys of words; true when any was found.
  bool QueryWords(std::map<std::wstring, std::wstring>& words);

  std::wstring path_;
  std::mutex openLock_;  // taken only to open the connection
  std::atomic<sqlite3*> db_{nullptr};
};
