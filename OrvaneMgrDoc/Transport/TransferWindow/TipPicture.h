#pragma once

#include <string>

// The file-type picture of a finished download, after icons.ini's "PIC_CONFIG" in the
// program folder.
namespace tippicture {

// "folder" for a folder, else the name's extension with its dot, "unknown" without one.
std::wstring Key(const std::wstring& name, bool isFolder);
// programDir + "/images/PICON/" + the key's value (default "unknown.png", at most 259
// characters). Empty when programDir is empty or the value is no plain file name.
std::wstring Path(const std::wstring& programDir, const std::wstring& key);

}  // namespace tippicture
