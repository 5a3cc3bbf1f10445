// The pinyin dictionary ChineseWord.dat opened on damaged bytes: looking up characters gives
// every character of the range an entry, with or without its reading, whatever the file
// holds.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "StoreFile.h"
#include "plat/Text.h"
#include "text/PinyinDb.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("pinyin_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CPinyinDb db(plat::FromUtf8(storefuzz::PlaceFile(data, size, "ChineseWord.dat")));
  std::map<std::wstring, std::wstring> readings;
  db.Lookup(L"王李张刘ab曾", readings);
  if (readings.size() != 5) std::abort();
  return 0;
}
