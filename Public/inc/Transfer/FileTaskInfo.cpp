/*
 * Builds the transfer record for a local file, turning readOnly into 1 or 0.
 */
#include "Transfer/FileTaskInfo.h"

#include "server/src/task/TaskInfo.h"

std::unique_ptr<tagTaskInfo> NewFileTaskInfo(const std::wstring& localPath, bool readOnly, plat::DWORD attributes) {
  return std::make_unique<tagTaskInfo>(localPath, 0, readOnly ? 1 : 0, attributes);
}
