#pragma once

#include <string>

// The two texts of a bind (1027) or a change of cloud folder (1031).
struct BackupDirRequest {
  std::wstring localPath;
  std::wstring parentId;  // the cloud parent folder
};
