/*
 * Maps class ids to constructors, both for the facade's component map and for callers asking by
 * id. CreateByClassId gives the maker map to a new facade, which runs the makers only in its Init.
 */
#include "Module/ClassTable.h"

#include <new>

#include "PeriphService/PeriphObject.h"
#include "Usb/CUsbDeviceInterface.h"
#include "Wpd/CWPDDeviceInterface.h"
#include "plat/Text.h"

namespace periph {

std::map<std::wstring, ComponentMaker> DeviceComponents() {
  // The non-throwing new yields null when memory runs out, which the facade skips.
  return {
      {CLSID_UsbDeviceInterface, []() -> IDeviceInterface* { return new (std::nothrow) CUsbDeviceInterface(); }},
      {CLSID_WPDDeviceInterface, []() -> IDeviceInterface* { return new (std::nothrow) CWPDDeviceInterface(); }},
  };
}

plat::HRESULT CreateByClassId(const wchar_t* clsid, void** object) {
  if (object == nullptr) return plat::E_POINTER;
  *object = nullptr;
  if (clsid == nullptr) return plat::CLASS_E_CLASSNOTAVAILABLE;
  // No exception leaves this function: each becomes E_OUTOFMEMORY, with *object still null. The
  // casts fix which interface the void pointer stands for, so callers must read it back as that
  // one.
  try {
    if (plat::EqualsNoCase(clsid, CLSID_Interface)) {
      *object = static_cast<IInterface*>(new CInterface(DeviceComponents(), plat::SystemClock()));
    } else if (plat::EqualsNoCase(clsid, CLSID_UsbDeviceInterface)) {
      *object = static_cast<IUsbDeviceInterface*>(new CUsbDeviceInterface());
    } else if (plat::EqualsNoCase(clsid, CLSID_WPDDeviceInterface)) {
      *object = static_cast<IWPDDeviceInterface*>(new CWPDDeviceInterface());
    } else {
      return plat::CLASS_E_CLASSNOTAVAILABLE;
    }
  } catch (...) {
    return plat::E_OUTOFMEMORY;
  }
  return plat::S_OK;
}

}  // namespace periph
