#pragma once

#include "plat/Export.h"

class IModule;

// The one export of a module library, by name, C calling convention:
//   int CreateObject(int type, IModule** out, const void* first, const void* second)
// non-zero when *out was set; 0 and *out left null for a type the library does not serve.
// The strings are the logged-in account and the user's catalogue-ID prefix:
//   type 0 (file manager): not passed (null)
//   type 1 (share, and the subscription library): const std::wstring*, both non-empty
//   type 2 (backup):       const wchar_t*, zero-terminated
using CreateObjectFn = int (*)(int type, IModule** out, const void* first, const void* second);

inline constexpr const char* kCreateObjectName = "CreateObject";

enum ModuleType : int { kModuleDoc = 0, kModuleShare = 1, kModuleBackup = 2 };

// The module libraries' names; the file is lib<name>.so in the program folder.
inline constexpr const char* kDocLibrary = "OrvaneMgrDoc";
inline constexpr const char* kShareLibrary = "OrvaneMgrShare";
inline constexpr const char* kBackupLibrary = "OrvaneMgrBackup";
inline constexpr const char* kRssLibrary = "OrvaneMgrRss";
