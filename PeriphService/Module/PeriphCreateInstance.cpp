// The one export of libPeriphService.so.
#include "Module/ClassTable.h"
#include "PeriphService/PeriphObject.h"

plat::HRESULT PeriphCreateInstance(const wchar_t* clsid, void** object) {
  return periph::CreateByClassId(clsid, object);
}
