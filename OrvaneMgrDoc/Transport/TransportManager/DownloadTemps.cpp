// The temporary files a deleted download item leaves behind.
#include <string>
#include <vector>

#include "Database/CUserDB.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportDownloadTask/DownloadFiles.h"
#include "Transport/TransportDownloadTask/DownloadNames.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/DownloadSource.h"

namespace {

// path lies in root (an absolute folder ending in '/') and neither names a "." or ".."
// component.
bool IsPlainPathIn(const std::wstring& path, const std::wstring& root) {
  // The comparison includes the root's final slash, so "/data/ab/x" does not count as lying in
  // "/data/a/". The size test refuses "/" alone as a root.
  if (root.size() < 2 || root.front() != L'/' || path.compare(0, root.size(), root) != 0) return false;
  std::size_t begin = 0;
  // The bound is inclusive so that a path ending in '/' yields one last empty part; begin then
  // passes the size and the loop ends.
  while (begin <= path.size()) {
    std::size_t end = path.find(L'/', begin);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring part = path.substr(begin, end - begin);
    if (part == L"." || part == L"..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace

// Has to run while the item's rows still exist, since the destination folder and the unfinished
// elements are read from them. If either read fails, no file is removed.
void CTransportManager::RemoveDownloadTemps(int taskItemId) {
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = taskItemId;
  if (!TaskItemTable().GetById(item) || item.UPLOAD != 0 || item.DES_PATH.empty()) return;
  const std::wstring root = LocalFolderPath(item.DES_PATH);
  std::vector<tagTaskElementInfo> rows;
  if (!TaskElementTable().GetNotDeletedByTaskItem(rows, taskItemId)) return;
  for (const tagTaskElementInfo& row : rows) {
    if (row.UPLOAD != 0 || row.IS_DIRECTORY != 0 || row.TASK_STATE == TASK_STATE_DONE) continue;
    const std::wstring temp = TempDownloadPath(row.ELEMENT_PATH, row.ELEMENT_ID);
    // The element's folder must lie under the item's own destination, so a row that points
    // elsewhere removes nothing.
    if (temp.empty() || !IsPlainPathIn(row.ELEMENT_PATH, root)) continue;
    if (RemoveFile(temp))
      TMGR_LOG(CLog::kInfo, L"CTransportManager::DelTaskItem", L"删除任务项的下载临时文件：%d，%s", taskItemId, temp);
  }
}
