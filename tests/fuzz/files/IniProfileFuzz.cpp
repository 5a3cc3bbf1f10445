// The ini profile functions over a file another program may have written: every section,
// key and value listed and read through buffers of several sizes, then one key written. Lists
// and values must stay inside their buffers and end with their nulls; the write must read
// back and keep every section of the file.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTemp.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kMaxItems = 4;
constexpr plat::DWORD kSizes[] = {2, 7, 8192};

// The items of a list, and whether it was cut to its buffer.
struct List {
  std::vector<std::wstring> items;
  bool cut = false;
};

// Splits a double-null-terminated list.
std::vector<std::wstring> Items(const wchar_t* list) {
  std::vector<std::wstring> items;
  for (const wchar_t* p = list; *p; p += items.back().size() + 1) items.emplace_back(p);
  return items;
}

// A list read into buffers of each size: within the buffer, its count ending on a null that
// is one of two (the list's last and the final one, or the two of a list cut short).
template <typename Read>
List ReadList(Read read) {
  List list;
  for (plat::DWORD size : kSizes) {
    std::vector<wchar_t> buffer(size + 1, L'#');
    const plat::DWORD n = read(buffer.data(), size);
    if (buffer[size] != L'#') std::abort();
    if (size < 2) continue;
    if (n > size - 1 || buffer[n] != L'\0') std::abort();
    const bool listEnd = n == 0 ? buffer[1] == L'\0' : buffer[n - 1] == L'\0';
    if (!listEnd && !(n + 1 < size && buffer[n + 1] == L'\0')) std::abort();
    list = {Items(buffer.data()), n + 2 >= size};
  }
  return list;
}

void ReadValue(const wchar_t* file, const std::wstring& section, const std::wstring& key) {
  for (plat::DWORD size : {1u, 7u, 256u}) {
    std::vector<wchar_t> buffer(size + 1, L'#');
    const plat::DWORD n = plat::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"def ", buffer.data(), size, file);
    if (buffer[size] != L'#' || n > size - 1 || buffer[n] != L'\0') std::abort();
  }
  plat::GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, file);
}

List SectionNames(const wchar_t* file) {
  return ReadList([&](wchar_t* b, plat::DWORD s) { return plat::GetPrivateProfileSectionNamesW(b, s, file); });
}

void ReadSection(const wchar_t* file, const std::wstring& section) {
  ReadList([&](wchar_t* b, plat::DWORD s) { return plat::GetPrivateProfileSectionW(section.c_str(), b, s, file); });
  const std::vector<std::wstring> keys = ReadList([&](wchar_t* b, plat::DWORD s) {
    return plat::GetPrivateProfileStringW(section.c_str(), nullptr, nullptr, b, s, file);
  }).items;
  for (std::size_t i = 0; i < keys.size() && i < kMaxItems; ++i) ReadValue(file, section, keys[i]);
}

// A written key reads back, and the sections stay, with at most the new one behind them.
void WriteOne(const wchar_t* file, const List& before) {
  if (!plat::WritePrivateProfileStringW(L"FuzzSection", L"FuzzKey", L"fuzz value", file)) std::abort();
  if (plat::IniGetString(file, L"FuzzSection", L"FuzzKey") != L"fuzz value") std::abort();
  List after = SectionNames(file);
  if (before.cut || after.cut) return;
  if (after.items.size() == before.items.size() + 1 && after.items.back() == L"FuzzSection") after.items.pop_back();
  if (after.items != before.items) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("ini_profile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring file = plat::FromUtf8(fuzztemp::Write("profile.ini", data, size));
  const List sections = SectionNames(file.c_str());
  for (std::size_t i = 0; i < sections.items.size() && i < kMaxItems; ++i) ReadSection(file.c_str(), sections.items[i]);
  WriteOne(file.c_str(), sections);
  return 0;
}
