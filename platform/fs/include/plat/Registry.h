#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

// The two roots of the store; there are no open key handles.
enum class HKEY : std::uint32_t { CurrentUser = 0x80000001u, LocalMachine = 0x80000002u };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;

// The registry as an ini-style store: HKEY_CURRENT_USER in ConfigDir()/registry.ini,
// HKEY_LOCAL_MACHINE in MachineConfigDir()/machine-registry.ini. Each key is a section
// named by its path ("Software\\Veltrane\\Orvanemgr"); a key exists while it or a key below
// it has a section. Key paths and value names compare without case. Values keep their
// type: "name=sz:text", "name=dword:00000012"; the unnamed default value (name "") is
// stored as "@".
//
// Results: ERROR_SUCCESS; ERROR_FILE_NOT_FOUND for a missing key or value, or a value of
// the other type; ERROR_INVALID_PARAMETER for an unknown root, a key path with an empty
// part, a leading backslash, ']' or a line break (trailing backslashes are dropped), a
// value name holding '=' or a line break, starting with '[', ';' or '#', with blanks at
// either end, or named "@", and a string holding a line break. A store that cannot be read
// or written gives the errno-based code.
//
// Writes replace the file atomically and are serialised like the ini profile functions.
class ORVANE_EXPORT Registry {
 public:
  Registry() = delete;

  // Creates the key; an existing key is left as it is.
  static DWORD CreateKey(HKEY root, std::wstring_view key);
  static bool KeyExists(HKEY root, std::wstring_view key);
  // Deletes the key with every key below it.
  static DWORD DeleteKey(HKEY root, std::wstring_view key);

  // Setting a value creates its key.
  static DWORD GetString(HKEY root, std::wstring_view key, std::wstring_view name, std::wstring* value);
  static DWORD SetString(HKEY root, std::wstring_view key, std::wstring_view name, std::wstring_view value);
  static DWORD GetDword(HKEY root, std::wstring_view key, std::wstring_view name, DWORD* value);
  static DWORD SetDword(HKEY root, std::wstring_view key, std::wstring_view name, DWORD value);
  static DWORD DeleteValue(HKEY root, std::wstring_view key, std::wstring_view name);

  // Names of the keys directly below key (key "" lists the top keys), each once, in the
  // spelling first stored.
  static DWORD EnumSubKeys(HKEY root, std::wstring_view key, std::vector<std::wstring>* names);
  static DWORD EnumValueNames(HKEY root, std::wstring_view key, std::vector<std::wstring>* names);
};

}  // namespace plat
