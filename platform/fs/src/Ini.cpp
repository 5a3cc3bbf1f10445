/*
 * Serves the Windows profile calls and their std::wstring counterparts from UTF-8 ini files. Reads
 * take a cached view, record in the last error whether it was found, and copy out a value or a
 * null-separated list. Writes first check that the text would be read back as the line it is meant
 * to be, then hand an edit of IniDocument to IniFile::Update. The two families share these paths:
 * IniSetString goes through WritePrivateProfileStringW, and GetPrivateProfileIntW through
 * IniGetInt.
 */
#include "plat/Ini.h"
#include "plat/IniRemove.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string_view>
#include <vector>

#include "IniFile.h"
#include "IniLock.h"
#include "IniLocation.h"
#include "IniView.h"
#include "IniViewCache.h"
#include "PathParts.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"

namespace plat {

namespace {

using fs_detail::IniDocument;
using fs_detail::IniView;
using Edit = std::function<bool(IniDocument&)>;

IniView ViewOf(const std::wstring& file) {
  IniView view = fs_detail::IniViewCache::Get(ToUtf8(file));
  SetLastError(view.Found() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  return view;
}

// Takes off one pair of equal quotes: "a" in quotes gives a, while a lone quote or an unequal pair
// stays as it is.
std::string_view Unquoted(std::string_view value) {
  bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

std::wstring TrimTrailingBlanks(std::wstring text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.pop_back();
  return text;
}

// Only a stored value loses its quotes; the default keeps them and loses just its trailing blanks.
std::wstring ValueOf(const IniView& view, const std::wstring& section, const std::wstring& key,
                     const std::wstring& def) {
  const IniDocument::Line* line = view.Find(ToUtf8(section), ToUtf8(key));
  return line ? FromUtf8(Unquoted(line->value)) : TrimTrailingBlanks(def);
}

// size counts the closing null, the result does not: "hello" into 4 gives "hel" and 3. Size 0 must
// leave first, or size - 1 would wrap.
DWORD CopyValue(const std::wstring& value, wchar_t* buffer, DWORD size) {
  if (size == 0) return 0;
  DWORD n = static_cast<DWORD>(std::min<std::size_t>(value.size(), size - 1));
  value.copy(buffer, n);
  buffer[n] = L'\0';
  return n;
}

// Names each followed by a null, then one more null. A list too long is cut inside its
// last name and still ends with two nulls.
DWORD CopyList(const std::vector<std::string>& items, wchar_t* buffer, DWORD size) {
  std::wstring list;
  for (const std::string& item : items) list += FromUtf8(item) + L'\0';
  if (size < 2) return CopyValue(std::wstring(), buffer, size);
  // The names a and bc make 5 characters and need size 6. With size 5 the first 3 are kept (a,
  // null, b), two nulls follow, and the result is 3.
  if (list.size() + 1 <= size) {
    list.copy(buffer, list.size());
    buffer[list.size()] = L'\0';
    // An empty list has no name to bring the first of the two nulls; size is at least 2 here.
    if (list.empty()) buffer[1] = L'\0';
    return static_cast<DWORD>(list.size());
  }
  list.copy(buffer, size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

// Reads an optional sign and decimal digits up to the first other character: "-12abc" gives 12
// negated, which the cast in IniGetInt turns into -12. Text without leading digits gives 0, and a
// number too large wraps, as the arithmetic is unsigned.
UINT ParseInt(std::wstring_view text) {
  std::size_t i = text.find_first_not_of(L" \t");
  if (i == std::wstring_view::npos) return 0;
  bool negative = text[i] == L'-';
  if (text[i] == L'-' || text[i] == L'+') ++i;
  UINT value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = value * 10 + (text[i] - L'0');
  return negative ? 0u - value : value;
}

bool HasLineBreak(std::wstring_view text) { return text.find_first_of(L"\r\n") != std::wstring_view::npos; }

wchar_t FirstNonBlank(std::wstring_view text) {
  std::size_t i = text.find_first_not_of(L" \t");
  return i == std::wstring_view::npos ? L'\0' : text[i];
}

// A header's name ends at its first ']': section "a]b" would be read back as "a".
bool StorableSection(std::wstring_view section) {
  return !HasLineBreak(section) && section.find(L']') == std::wstring_view::npos;
}

// The first '=' ends a key, so "a=b" would come back as key "a"; a leading '[', ';' or '#' would
// make the line a header or a comment.
bool StorableKey(std::wstring_view key) {
  wchar_t first = FirstNonBlank(key);
  return !HasLineBreak(key) && key.find(L'=') == std::wstring_view::npos && first != L'[' &&
         first != L';' && first != L'#';
}

// A '[' in front would open another section in the middle of this one; comments and lines without
// '=' may pass.
bool StorableLine(std::wstring_view line) {
  return !HasLineBreak(line) && FirstNonBlank(line) != L'[';
}

BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL Write(const wchar_t* file, const Edit& edit) {
  fs_detail::IniLocation where = fs_detail::IniLocation::Of(ToUtf8(file));
  if (!where.base.empty()) MakeDirs(fs_detail::FolderOf(where.user), 0700);
  return fs_detail::IniFile::Update(where.user, edit) == ERROR_SUCCESS ? TRUE : FALSE;
}

// A null key deletes the section, whatever the value; a null value deletes the key; an empty value
// is stored as "key=". The lambdas hold copies, so they don't depend on the caller's pointers.
Edit EditFor(const std::string& section, const wchar_t* key, const wchar_t* value) {
  if (!key) return [section](IniDocument& doc) { return doc.DeleteSection(section); };
  std::string k = ToUtf8(key);
  if (!value) return [section, k](IniDocument& doc) { return doc.DeleteKey(section, k); };
  return [section, k, v = ToUtf8(value)](IniDocument& doc) { return doc.Set(section, k, v); };
}

std::vector<std::string> LinesOf(const wchar_t* list) {
  std::vector<std::string> lines;
  // Each step skips a string and its null; the first empty string ends the list, so the caller
  // must close it with two nulls.
  for (const wchar_t* p = list; *p; p += std::wstring_view(p).size() + 1) lines.push_back(ToUtf8(p));
  return lines;
}

bool StorableLines(const wchar_t* list) {
  for (const wchar_t* p = list; *p; p += std::wstring_view(p).size() + 1) {
    if (!StorableLine(p)) return false;
  }
  return true;
}

}  // namespace

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                               wchar_t* buffer, DWORD size, const wchar_t* file) {
  if (!buffer || !file) return Refuse();
  IniView view = ViewOf(file);
  if (!section) return CopyList(view.SectionNames(), buffer, size);
  if (!key) return CopyList(view.KeyNames(ToUtf8(section)), buffer, size);
  return CopyValue(ValueOf(view, section, key, def ? def : L""), buffer, size);
}

UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file) {
  if (!section || !key || !file) return static_cast<UINT>(def);
  return static_cast<UINT>(IniGetInt(file, section, key, def));
}

BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file) {
  // Must come before the checks below, which would refuse the null section.
  if (!section && !key && !value) return TRUE;
  if (!section || !file || !StorableSection(section)) return Refuse();
  if ((key && !StorableKey(key)) || (value && HasLineBreak(value))) return Refuse();
  return Write(file, EditFor(ToUtf8(section), key, value));
}

DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size,
                                const wchar_t* file) {
  if (!section || !buffer || !file) return Refuse();
  return CopyList(ViewOf(file).SectionLines(ToUtf8(section)), buffer, size);
}

DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* file) {
  if (!buffer || !file) return Refuse();
  return CopyList(ViewOf(file).SectionNames(), buffer, size);
}

BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* lines, const wchar_t* file) {
  if (!section || !lines || !file || !StorableSection(section) || !StorableLines(lines)) return Refuse();
  std::string name = ToUtf8(section);
  // The edit refers to locals of this call and must not be kept beyond it.
  return Write(file, [&](IniDocument& doc) { return doc.ReplaceSection(name, LinesOf(lines)); });
}

std::wstring IniGetString(const std::wstring& file, const std::wstring& section,
                          const std::wstring& key, const std::wstring& def) {
  return ValueOf(ViewOf(file), section, key, def);
}

int IniGetInt(const std::wstring& file, const std::wstring& section, const std::wstring& key, int def) {
  std::wstring text = IniGetString(file, section, key);
  // A key with nothing after '=' gives def too, but text that is no number gives 0.
  return text.empty() ? def : static_cast<int>(ParseInt(text));
}

bool IniSetString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) == TRUE;
}

// Takes the path as given, without the IniLocation step of Write. Both files are tried before the
// results are joined, so a failure on the first still removes the second; one already missing
// counts as gone.
bool IniDeleteFile(const std::wstring& file) {
  const std::string path = ToUtf8(file);
  const fs_detail::IniLock lock(fs_detail::FolderOf(path), fs_detail::NameOf(path));
  const bool fileGone = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  const bool lockGone = ::unlink(lock.Path().c_str()) == 0 || errno == ENOENT;
  return fileGone && lockGone;
}

}  // namespace plat
