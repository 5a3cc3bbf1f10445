#include "AutoBackup/CAutoBackup.h"
#include "PlugInContract/CreateObject.h"
#include "plat/Export.h"

// The backup module: type 2 answers the library's one object and stores the account and
// the catalogue-ID prefix (zero-terminated wide strings, null read as empty). Any other
// type leaves *out null and answers 0.
ORVANE_EXTERN_C int CreateObject(int type, IModule** out, const void* first, const void* second) {
  if (out == nullptr) return 0;
  *out = nullptr;
  if (type != kModuleBackup) return 0;
  CAutoBackup& module = CAutoBackup::GetInstance();
  module.SetLogin(static_cast<const wchar_t*>(first), static_cast<const wchar_t*>(second));
  *out = &module;
  return 1;
}
