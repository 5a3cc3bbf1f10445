// The records of the flat API that the C client needs, made and read for it: they hold C++
// strings and vectors, so C cannot build or walk them itself. Test infrastructure only.
#include <string>

#include "server/src/aas/AasRecords.h"
#include "server/src/disk/CatalogListRecords.h"

#define C_RECORDS_API extern "C" __attribute__((visibility("default")))

// A password log-in (pin type "9") of account, and the record its reply fills.
C_RECORDS_API void* CRecordsLoginPara(const wchar_t* account, const wchar_t* password) {
  auto* para = new ThirdPartyAasLoginPara;
  para->strAccount = account;
  para->strPassword = password;
  para->strPintype = L"9";
  return para;
}

C_RECORDS_API void* CRecordsLoginRsp() { return new ThirdPartyAasLoginRsp; }

C_RECORDS_API void CRecordsFreeLogin(void* para, void* rsp) {
  delete static_cast<ThirdPartyAasLoginPara*>(para);
  delete static_cast<ThirdPartyAasLoginRsp*>(rsp);
}

// A listing of account's folder catalogId, and the record the listing fills.
C_RECORDS_API void* CRecordsDiskParam(const wchar_t* account, const wchar_t* catalogId) {
  auto* param = new tagGetDiskParam;
  param->MSISDN = account;
  param->catalogID = catalogId;
  return param;
}

C_RECORDS_API void* CRecordsDiskRet() { return new tagGetDiskRet; }

C_RECORDS_API int CRecordsDiskCount(const void* ret) {
  const auto* page = static_cast<const tagGetDiskRet*>(ret);
  return static_cast<int>(page->catalogList.size() + page->contentList.size());
}

// Folders first, then files, in the listing's order; isFolder says which.
C_RECORDS_API const wchar_t* CRecordsDiskName(const void* ret, int index, int* isFolder) {
  const auto* page = static_cast<const tagGetDiskRet*>(ret);
  const std::size_t at = static_cast<std::size_t>(index);
  *isFolder = at < page->catalogList.size();
  if (*isFolder) return page->catalogList[at].catalogName.c_str();
  return page->contentList[at - page->catalogList.size()].contentName.c_str();
}

C_RECORDS_API void CRecordsFreeDisk(void* param, void* ret) {
  delete static_cast<tagGetDiskParam*>(param);
  delete static_cast<tagGetDiskRet*>(ret);
}
