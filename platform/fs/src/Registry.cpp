/*
 * Keeps registry keys and values in ini files, one store for each supported root: a key path is a
 * section name, a value is a line whose text starts with its type. The public methods first have
 * PlaceOf check and translate their arguments, then read through IniFile::Load or edit through
 * IniFile::Update. A key exists when a section is at or below it, so "A\B" alone makes "A" exist
 * too. What an edit returns decides whether the store is rewritten.
 */
#include "plat/Registry.h"

#include <cstdio>

#include "IniFile.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace plat {

namespace {

using fs_detail::IniDocument;
using fs_detail::IniFile;

constexpr std::string_view kStringType = "sz:";
constexpr std::string_view kDwordType = "dword:";
// Stands for the unnamed value in the file. StorableName refuses it as a caller's name, so the two
// cannot be confused.
constexpr std::string_view kDefaultName = "@";

// Where a call points: the store's file, the key path and the stored value name.
struct Place {
  std::string store;
  std::string key;
  std::string name;
};

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Empty parts are dropped: "\A\\B\" gives "A" and "B".
std::vector<std::string> PartsOf(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    std::size_t cut = path.find('\\');
    if (cut != 0) parts.emplace_back(path.substr(0, cut));
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  }
  return parts;
}

// Compares whole parts, so "Software" is not below "Soft". An empty key has no parts and takes in
// every section.
bool AtOrBelow(std::string_view section, const std::vector<std::string>& key) {
  std::vector<std::string> parts = PartsOf(section);
  if (parts.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (!EqualsNoCase(parts[i], key[i])) return false;
  }
  return true;
}

std::vector<std::string> SectionsAtOrBelow(const IniDocument& doc, const std::string& key) {
  std::vector<std::string> found;
  std::vector<std::string> keyParts = PartsOf(key);
  for (const std::string& section : doc.SectionNames()) {
    if (AtOrBelow(section, keyParts)) found.push_back(section);
  }
  return found;
}

// The root itself exists even when its store has no sections or no file.
bool KeyIn(const IniDocument& doc, const std::string& key) {
  return key.empty() || !SectionsAtOrBelow(doc, key).empty();
}

// Other roots give an empty path, which PlaceOf reports as ERROR_INVALID_PARAMETER.
std::string StoreOf(HKEY root) {
  if (root == HKEY_CURRENT_USER) return JoinPath(ConfigDir(), "registry.ini");
  if (root == HKEY_LOCAL_MACHINE) return JoinPath(MachineConfigDir(), "machine-registry.ini");
  return {};
}

// A ']' or a line break cannot stand in a "[name]" header. Doubled or leading backslashes are
// refused because PartsOf drops empty parts, and two different section names would then mean one
// key.
bool StorableKey(const std::string& key) {
  return !key.starts_with('\\') && key.find("\\\\") == std::string::npos &&
         key.find(']') == std::string::npos && !HasLineBreak(key);
}

// The line must read back as the same name. A leading '[', ';' or '#' would make it a header or
// comment, outer blanks are trimmed on parsing, and "a=b" would come back as the key "a".
bool StorableName(const std::string& name) {
  return name != kDefaultName && !HasLineBreak(name) && name.find('=') == std::string::npos &&
         std::string_view("[;#").find(name[0]) == std::string_view::npos &&
         fs_detail::TrimBlanks(name) == name;
}

// Trailing backslashes go before the check, so "A\B\" and "A\B" share a section. The place is
// filled in even on failure; use it only after ERROR_SUCCESS.
DWORD PlaceOf(HKEY root, std::wstring_view key, bool rootAllowed, Place* place) {
  place->store = StoreOf(root);
  place->key = ToUtf8(key);
  while (!place->key.empty() && place->key.back() == '\\') place->key.pop_back();
  if (place->store.empty() || !StorableKey(place->key)) return ERROR_INVALID_PARAMETER;
  return place->key.empty() && !rootAllowed ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

DWORD PlaceOf(HKEY root, std::wstring_view key, std::wstring_view name, Place* place) {
  DWORD rc = PlaceOf(root, key, false, place);
  place->name = name.empty() ? std::string(kDefaultName) : ToUtf8(name);
  if (rc == ERROR_SUCCESS && !name.empty() && !StorableName(place->name)) rc = ERROR_INVALID_PARAMETER;
  return rc;
}

// The stored text of a value, type prefix included.
DWORD ReadRaw(const Place& place, std::string* raw) {
  IniDocument doc;
  DWORD rc = IniFile::Load(place.store, &doc);
  if (rc != ERROR_SUCCESS) return rc;
  // The result is taken from RawValue() because Line::value is trimmed at both ends, and a stored
  // string may end in blanks.
  const IniDocument::Line* line = doc.Find(place.key, place.name);
  if (!line || !line->hasValue) return ERROR_FILE_NOT_FOUND;
  *raw = line->RawValue();
  return ERROR_SUCCESS;
}

DWORD WriteRaw(const Place& place, const std::string& raw) {
  return IniFile::Update(place.store, [&](IniDocument& doc) { return doc.Set(place.key, place.name, raw); });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "dword:" and one to eight hex digits.
bool ParseDword(std::string_view raw, DWORD* value) {
  if (!raw.starts_with(kDwordType)) return false;
  std::string_view digits = fs_detail::TrimBlanks(raw.substr(kDwordType.size()));
  // Eight hex digits just fill 32 bits, so the sum below cannot overflow: "1f" gives 1 * 16 + 15 =
  // 31.
  if (digits.empty() || digits.size() > 8) return false;
  DWORD v = 0;
  for (char c : digits) {
    if (HexDigit(c) < 0) return false;
    v = v * 16 + static_cast<DWORD>(HexDigit(c));
  }
  *value = v;
  return true;
}

// Undoes PlaceOf's naming: "@" is listed as the empty name.
std::wstring Listed(const std::string& name) { return name == kDefaultName ? std::wstring() : FromUtf8(name); }

// The spelling met first stays; later ones that differ only in case are dropped.
void AddOnce(std::vector<std::wstring>* names, const std::string& name) {
  for (const std::wstring& n : *names) {
    if (EqualsNoCase(ToUtf8(n), name)) return;
  }
  names->push_back(FromUtf8(name));
}

}  // namespace

DWORD Registry::CreateKey(HKEY root, std::wstring_view key) {
  Place place;
  DWORD rc = PlaceOf(root, key, false, &place);
  if (rc != ERROR_SUCCESS) return rc;
  return IniFile::Update(place.store, [&](IniDocument& doc) {
    // A key that exists only through a deeper section counts as present, so no section is added
    // and the call still succeeds.
    return !KeyIn(doc, place.key) && doc.AddSection(place.key);
  });
}

bool Registry::KeyExists(HKEY root, std::wstring_view key) {
  Place place;
  IniDocument doc;
  return PlaceOf(root, key, true, &place) == ERROR_SUCCESS &&
         IniFile::Load(place.store, &doc) == ERROR_SUCCESS && KeyIn(doc, place.key);
}

DWORD Registry::DeleteKey(HKEY root, std::wstring_view key) {
  Place place;
  DWORD rc = PlaceOf(root, key, false, &place);
  bool found = false;
  if (rc == ERROR_SUCCESS) {
    rc = IniFile::Update(place.store, [&](IniDocument& doc) {
      // DeleteSection stands before "|| found" so that it runs for each section; the other way
      // round, the loop would delete nothing after the first hit. A section listed twice is gone
      // by its second turn, and found stays true.
      for (const std::string& section : SectionsAtOrBelow(doc, place.key)) found = doc.DeleteSection(section) || found;
      return found;
    });
  }
  // Update also succeeds when the edit changed nothing, so found is what tells a missing key.
  return rc == ERROR_SUCCESS && !found ? ERROR_FILE_NOT_FOUND : rc;
}

DWORD Registry::GetString(HKEY root, std::wstring_view key, std::wstring_view name, std::wstring* value) {
  Place place;
  std::string raw;
  DWORD rc = PlaceOf(root, key, name, &place);
  if (rc == ERROR_SUCCESS) rc = ReadRaw(place, &raw);
  if (rc != ERROR_SUCCESS) return rc;
  // A value of the other type is reported as missing, as GetDword does for strings.
  if (raw.starts_with(kDwordType)) return ERROR_FILE_NOT_FOUND;
  // Text without a known prefix, such as a line "Name=abc", is taken whole as a string.
  if (raw.starts_with(kStringType)) raw.erase(0, kStringType.size());
  *value = FromUtf8(raw);
  return ERROR_SUCCESS;
}

DWORD Registry::SetString(HKEY root, std::wstring_view key, std::wstring_view name, std::wstring_view value) {
  Place place;
  DWORD rc = PlaceOf(root, key, name, &place);
  std::string text = ToUtf8(value);
  if (rc != ERROR_SUCCESS || HasLineBreak(text)) return ERROR_INVALID_PARAMETER;
  // The prefix keeps the string "dword:1" a string, stored as "sz:dword:1", and shields leading
  // blanks, which RawValue() would otherwise strip.
  return WriteRaw(place, std::string(kStringType) + text);
}

DWORD Registry::GetDword(HKEY root, std::wstring_view key, std::wstring_view name, DWORD* value) {
  Place place;
  std::string raw;
  DWORD rc = PlaceOf(root, key, name, &place);
  if (rc == ERROR_SUCCESS) rc = ReadRaw(place, &raw);
  if (rc != ERROR_SUCCESS) return rc;
  return ParseDword(raw, value) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD Registry::SetDword(HKEY root, std::wstring_view key, std::wstring_view name, DWORD value) {
  Place place;
  DWORD rc = PlaceOf(root, key, name, &place);
  if (rc != ERROR_SUCCESS) return rc;
  // Eight digits and the terminating null; 255 is stored as "dword:000000ff".
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value));
  return WriteRaw(place, std::string(kDwordType) + hex);
}

DWORD Registry::DeleteValue(HKEY root, std::wstring_view key, std::wstring_view name) {
  Place place;
  DWORD rc = PlaceOf(root, key, name, &place);
  bool found = false;
  if (rc == ERROR_SUCCESS) {
    rc = IniFile::Update(place.store, [&](IniDocument& doc) {
      found = doc.DeleteKey(place.key, place.name);
      return found;
    });
  }
  return rc == ERROR_SUCCESS && !found ? ERROR_FILE_NOT_FOUND : rc;
}

DWORD Registry::EnumSubKeys(HKEY root, std::wstring_view key, std::vector<std::wstring>* names) {
  Place place;
  IniDocument doc;
  // Cleared before any check, so a failed call leaves an empty list.
  names->clear();
  DWORD rc = PlaceOf(root, key, true, &place);
  if (rc == ERROR_SUCCESS) rc = IniFile::Load(place.store, &doc);
  if (rc != ERROR_SUCCESS) return rc;
  if (!KeyIn(doc, place.key)) return ERROR_FILE_NOT_FOUND;
  // The part at this index is the direct child. For "A" the depth is 1, so "A\B\C" and "A\b\D"
  // give "B" once, and the section "A" itself gives nothing. For the root it is 0, which lists the
  // first parts.
  std::size_t depth = PartsOf(place.key).size();
  for (const std::string& section : SectionsAtOrBelow(doc, place.key)) {
    std::vector<std::string> parts = PartsOf(section);
    if (parts.size() > depth) AddOnce(names, parts[depth]);
  }
  return ERROR_SUCCESS;
}

DWORD Registry::EnumValueNames(HKEY root, std::wstring_view key, std::vector<std::wstring>* names) {
  Place place;
  IniDocument doc;
  names->clear();
  // The root is refused here, as it has no section that could hold values.
  DWORD rc = PlaceOf(root, key, false, &place);
  if (rc == ERROR_SUCCESS) rc = IniFile::Load(place.store, &doc);
  if (rc != ERROR_SUCCESS) return rc;
  if (!KeyIn(doc, place.key)) return ERROR_FILE_NOT_FOUND;
  for (const IniDocument::Line* line : doc.Keys(place.key)) {
    // A line without '=' is left out because ReadRaw would not find a value in it.
    if (line->hasValue) names->push_back(Listed(line->name));
  }
  return ERROR_SUCCESS;
}

}  // namespace plat
