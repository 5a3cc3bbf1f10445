#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a drop of text/uri-list carries: the local paths (percent-decoded, absolute, without
// a trailing slash) and the entries that are not local files (kept as written), each in
// the order of the list.
struct DropList {
  std::vector<std::wstring> paths;
  std::vector<std::wstring> refused;
};

// Reads a text/uri-list body: lines end in CRLF or LF, "#" starts a comment. An entry is a
// local path when it is a file URI with no host or "localhost", a valid percent-encoding
// without NUL, an absolute path and a UTF-8 name; a query or fragment ends the path. Every
// other entry is refused.
DropList ParseUriList(std::string_view body);

// The window's own check of one dropped path: a plain file or folder (a symbolic link or a
// special file fails), not hidden (a name starting with "."), not the shell's virtual
// download folder "$$VDShellExDownload" and not a drive's root (the root folder or the top
// of a mounted file system). A path that cannot be examined fails.
bool PassesDropCheck(const std::wstring& path);

// The notice that names refused entries.
std::wstring RefusedDropText(const std::vector<std::wstring>& refused);
