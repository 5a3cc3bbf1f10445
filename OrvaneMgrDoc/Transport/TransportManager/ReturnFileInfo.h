#pragma once

#include <cstdint>
#include <string>

// A downloaded file opened for editing, whose changes go back into its cloud folder.
struct ReturnFileInfo {
  std::uint64_t size = 0;       // after opening; set by AddReturnFileInfo
  std::int64_t lastWrite = 0;   // nanoseconds since 1970; set by AddReturnFileInfo
  std::wstring fileId;          // cloud id of the file
  std::wstring folderId;        // cloud id of the folder it goes back into
  std::wstring fileName;        // name of the local file
  std::wstring localFolder;     // local folder that holds it
  std::wstring shareId;         // id path of its shared folder; empty for the user's own files
};
