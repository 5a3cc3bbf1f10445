#pragma once

#include <string>

// What the settings dialog of the host and the download folder dialog of the file-manager
// module say when the folder the user picked is one this user may not write in (or cannot
// be made): the picked folder is not taken. The transfers' own failure text leads it.
inline std::wstring DownloadFolderRefusal(const std::wstring& folder) {
  return L"无权写入下载目录“" + folder + L"”，请选择其他目录";
}
