#pragma once

#include <map>
#include <memory>
#include <string>

#include "text/PinyinDb.h"

// The process-wide pinyin dictionary, made when the library loads (over "ChineseWord.dat"
// in the program folder) and kept until Release. Queries may run on any thread, but never
// while Release runs: the dictionary they use is destroyed there.
class CPinyinDict {
 public:
  // The dictionary, made on the first call over path (empty: "ChineseWord.dat" in the
  // program folder, the name matched without regard to case); later calls return it and
  // ignore path.
  static CPinyinDict* Open(const std::wstring& path);
  // Destroys the dictionary and closes its file; the next Open makes a new one.
  static void Release();

  // Replaces out with the reading of every distinct character of text from U+4E00 to
  // U+9FBB (empty text when the dictionary has none). True when the text was processed.
  bool Query(const std::wstring& text, std::map<std::wstring, std::wstring>& out);
  // The same for ANSI code page text: every result pair, converted, is assigned into out;
  // entries out already holds for other characters stay.
  bool QueryNarrow(const std::string& text, std::map<std::string, std::string>& out);

  CPinyinDict(const CPinyinDict&) = delete;
  CPinyinDict& operator=(const CPinyinDict&) = delete;
  ~CPinyinDict() = default;

 private:
  explicit CPinyinDict(const std::wstring& path);

  CPinyinDb db_;
};
