#pragma once

#include <string>

// Whether a local folder can be written where it is meant to be: the nearest part of the
// path that exists is a folder this user may write into. A relative or empty path is not.
bool FolderPlaceWritable(const std::wstring& folder);
