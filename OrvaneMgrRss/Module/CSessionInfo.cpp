#include "Module/CSessionInfo.h"

CSessionInfo& CSessionInfo::Get() {
  static CSessionInfo* session = new CSessionInfo;  // read until the process ends
  return *session;
}
