// The registry store over a registry.ini another program may have written: every key below
// the top (two levels, a few of each), its values read as strings and as numbers, then one
// value written. The written value must read back and the top keys must stay.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTemp.h"
#include "plat/Folders.h"
#include "plat/Registry.h"

namespace {

using plat::HKEY_CURRENT_USER;
using plat::Registry;

constexpr std::size_t kMaxKeys = 3;
constexpr int kMaxDepth = 2;

std::wstring Below(const std::wstring& key, const std::wstring& name) { return key.empty() ? name : key + L"\\" + name; }

void ReadValues(const std::wstring& key) {
  std::vector<std::wstring> names;
  Registry::EnumValueNames(HKEY_CURRENT_USER, key, &names);
  for (std::size_t i = 0; i < names.size() && i < kMaxKeys; ++i) {
    std::wstring text;
    plat::DWORD number = 0;
    Registry::GetString(HKEY_CURRENT_USER, key, names[i], &text);
    Registry::GetDword(HKEY_CURRENT_USER, key, names[i], &number);
  }
}

void Walk(const std::wstring& key, int depth) {
  Registry::KeyExists(HKEY_CURRENT_USER, key);
  if (!key.empty()) ReadValues(key);
  std::vector<std::wstring> subKeys;
  if (depth == kMaxDepth || Registry::EnumSubKeys(HKEY_CURRENT_USER, key, &subKeys) != plat::ERROR_SUCCESS) return;
  for (std::size_t i = 0; i < subKeys.size() && i < kMaxKeys; ++i) Walk(Below(key, subKeys[i]), depth + 1);
}

std::vector<std::wstring> TopKeys() {
  std::vector<std::wstring> keys;
  Registry::EnumSubKeys(HKEY_CURRENT_USER, L"", &keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("registry_store");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzztemp::Write(plat::JoinPath(plat::ConfigDir(), "registry.ini"), data, size);
  Walk(L"", 0);
  const std::vector<std::wstring> before = TopKeys();
  const wchar_t kKey[] = L"Software\\Fuzz";
  if (Registry::SetString(HKEY_CURRENT_USER, kKey, L"Name", L"value") != plat::ERROR_SUCCESS) std::abort();
  std::wstring text;
  if (Registry::GetString(HKEY_CURRENT_USER, kKey, L"Name", &text) != plat::ERROR_SUCCESS || text != L"value") std::abort();
  std::vector<std::wstring> after = TopKeys();
  if (after.size() == before.size() + 1 && after.back() == L"Software") after.pop_back();
  if (after != before) std::abort();
  return 0;
}
