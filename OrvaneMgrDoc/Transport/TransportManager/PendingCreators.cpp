// A creation operation whose items this build cannot make yet: refused and logged.
#include "CmdManager/TaskEvent.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

bool Refuse(const wchar_t* operation) {
  TMGR_LOG(CLog::kError, operation, L"暂不支持创建此类任务项！");
  return false;
}

}  // namespace

bool CTransportManager::CreateIncUploadFileTaskItem(const TaskEvent&) {
  return Refuse(L"CTransportManager::CreateIncUploadFileTaskItem");
}
