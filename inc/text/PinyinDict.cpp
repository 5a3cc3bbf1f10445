/*
 * Keeps one dictionary for the whole process and passes queries on to its CPinyinDb. Open and
 * Release change it under g_lock, but queries do not take that lock, so a pointer from Open must
 * not be used once Release has begun.
 */
#include "text/PinyinDict.h"

#include <mutex>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "text/CodePage.h"

namespace {

std::mutex g_lock;  // guards g_dictionary's creation and release
std::unique_ptr<CPinyinDict> g_dictionary;

std::wstring DefaultPath() { return Utf8ToWide(plat::FindNoCase(plat::ProgramDir(), "ChineseWord.dat")); }

// Made when the library is loaded.
[[maybe_unused]] const CPinyinDict* const g_loaded = CPinyinDict::Open(L"");

}  // namespace

CPinyinDict::CPinyinDict(const std::wstring& path) : db_(path) {}

CPinyinDict* CPinyinDict::Open(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  // The load-time call normally takes the default path, so another path counts only after Release.
  // Creation is cheap: the file stays closed until a lookup needs it.
  if (!g_dictionary) g_dictionary.reset(new CPinyinDict(path.empty() ? DefaultPath() : path));
  return g_dictionary.get();
}

void CPinyinDict::Release() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_dictionary.reset();
}

bool CPinyinDict::Query(const std::wstring& text, std::map<std::wstring, std::wstring>& out) {
  return db_.Lookup(text, out);
}

bool CPinyinDict::QueryNarrow(const std::string& text, std::map<std::string, std::string>& out) {
  std::map<std::wstring, std::wstring> wide;
  if (!Query(AnsiToWide(text), wide)) return false;
  for (const auto& [word, reading] : wide) out[WideToAnsi(word)] = WideToAnsi(reading);
  return true;
}
