#pragma once

#include <cstdint>
#include <string>

// File steps of the download task on wide paths. Results: true on success; on failure
// errno tells why.

bool PathExists(const std::wstring& path);
// -1 when the path cannot be examined.
std::int64_t SizeOfFile(const std::wstring& path);
// Creates an empty file; fails when the name exists.
bool CreateEmptyFile(const std::wstring& path);
// Moves from to to; fails when to exists (never replaces).
bool MoveNoReplace(const std::wstring& from, const std::wstring& to);
// Copies from to a new file to; fails when to exists. A copy that fails half-way is removed.
bool CopyToNewFile(const std::wstring& from, const std::wstring& to);
bool RemoveFile(const std::wstring& path);
bool MakeFolder(const std::wstring& path);
