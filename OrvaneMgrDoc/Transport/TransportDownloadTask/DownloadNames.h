#pragma once

#include <functional>
#include <string>

// " (n)" between the file name and the extension of path, n in lower-case hexadecimal
// ("a.txt", 10 → "a (a).txt"); an empty path stays empty. The file name stays within 255
// bytes of UTF-8: a longer one loses whole characters at the end of the part before the
// extension.
std::wstring MakeNumberedName(const std::wstring& path, int n);

// path when exists(path) is false, else the first numbered name (n = 1, 2, …) that does
// not exist; from = 1 skips path itself. Empty when no name is free.
std::wstring FirstFreeName(const std::wstring& path, const std::function<bool(const std::wstring&)>& exists,
                           int from = 0);

// A server's name or id made fit to be one component of a local path: '/', '\', NUL and
// control characters become '_'. Empty (refused) for an empty name, "." and "..".
std::wstring SafeLocalName(const std::wstring& name);

// What the user is told of a server name that cannot name a local file or folder (one that
// SafeLocalName refuses), short enough for the transfer list: "本地不可用“..”"; empty for a
// name that can.
std::wstring LocalNameRefusal(const std::wstring& name);

// The hidden temporary file of a download into folder (ending in '/'):
// folder + "." + SafeLocalName(elementId) + ".~$vrx_tmp"; empty when the id is refused.
std::wstring TempDownloadPath(const std::wstring& folder, const std::wstring& elementId);

// The file name with its extension of a path.
std::wstring NameOfPath(const std::wstring& path);
