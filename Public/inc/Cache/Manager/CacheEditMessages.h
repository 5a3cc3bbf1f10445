#pragma once

#include "plat/WinTypes.h"

// The answers of the catalogue edits to the view (or the edit's reply window); wParam is
// the status. A heap record in lParam belongs to the receiver.
inline constexpr plat::UINT WM_UPDATE_CATALOG = 2048;  // posted; lParam: CacheItem* (the folder after the result)
inline constexpr plat::UINT WM_UPDATE_CONTENT = 2049;  // sent; lParam 0
inline constexpr plat::UINT WM_DELETE_FILE = 2050;     // posted; lParam 0
inline constexpr plat::UINT WM_MKDIR = 2051;           // posted; lParam: wchar_t[260], the new folder's id
inline constexpr plat::UINT WM_COPY_DIR = 2056;        // posted; lParam: std::vector<std::wstring>* new ids
inline constexpr plat::UINT WM_SHARE_COPIED = 2052;  // posted; lParam: std::wstring* the kept copy's new id
inline constexpr plat::UINT WM_MOVEEX = 2057;          // posted; lParam: std::vector<std::wstring>* moved ids

// The status of a delete whose items the service found gone already: the cache applies it
// as a success (the rows go), and so must everyone who reads WM_DELETE_FILE.
inline constexpr int kDeletedAlready = 200000409;
inline constexpr bool DeleteSucceeded(int status) { return status == 0 || status == kDeletedAlready; }

// The id buffer of WM_MKDIR: 260 characters, the last always 0.
inline constexpr int kMkdirIdChars = 260;
