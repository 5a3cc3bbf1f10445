#pragma once

#include <string>

// The install folder as the wizard checks it.

// Blanks around each part of the path trimmed, empty parts dropped, "/" at the end: "
// /home/a / b " gives "/home/a/b/". A relative path stays relative (and is refused by the
// test below); an empty text stays empty.
std::wstring NormalizeDirPath(const std::wstring& path);

// Whether the folder can be installed into: an absolute path other than the root, without
// "." or ".." parts, whose first missing folder can be made and in which a folder can be
// made. The test leaves the disk as it found it (folders it made are removed). On failure
// *error is the errno of the failing step (0 when the path itself was refused).
bool TestDirWritable(const std::wstring& path, int* error);

// Whether folder is base or lies below it, after links in the existing part of either path
// are resolved: the installer refuses an install folder that is its own work folder or
// lies inside it (that folder is removed when the installer ends).
bool IsSameOrBelow(const std::string& folder, const std::string& base);
