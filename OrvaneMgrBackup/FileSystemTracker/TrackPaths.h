#pragma once

#include <string>

// Paths of the tracker: '/'-separated, without a trailing '/' (the file system's root is
// "/").

// path with its trailing '/' removed and every run of '/' inside it reduced to one; empty
// stays empty.
std::wstring NormalizeTrackPath(const std::wstring& path);
// b lies under a: b begins with a and continues with '/'.
bool IsUnderPath(const std::wstring& b, const std::wstring& a);
// The text before the last '/' ("" for "/x") and after it.
std::wstring ParentOf(const std::wstring& path);
std::wstring NameOf(const std::wstring& path);
// parent + '/' + name ("/" + name for the root).
std::wstring JoinTrackPath(const std::wstring& parent, const std::wstring& name);
