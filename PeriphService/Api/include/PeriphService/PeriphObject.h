#pragma once

#include "PeriphService/IInterface.h"
#include "plat/Export.h"

// The classes of libPeriphService.so, by their class ids.
inline constexpr wchar_t CLSID_Interface[] = L"{6908AB00-2FD1-4F73-9605-4A5E4E7AA442}";
inline constexpr wchar_t CLSID_UsbDeviceInterface[] = L"{6C3D8B97-3257-4F3E-95F7-240E5B43152C}";
inline constexpr wchar_t CLSID_WPDDeviceInterface[] = L"{F15DD279-1E40-4D9C-A7DF-65FBDF91652A}";

// The library's one export: makes an object of the class named by clsid (letter case
// ignored) and stores it in *object as the class's interface: an IInterface* for
// CLSID_Interface, an IUsbDeviceInterface* or IWPDDeviceInterface* for the components.
// The caller owns it and ends it with Release. S_OK; E_POINTER for a null object;
// CLASS_E_CLASSNOTAVAILABLE (and *object null) for any other class id; E_OUTOFMEMORY.
ORVANE_EXTERN_C plat::HRESULT PeriphCreateInstance(const wchar_t* clsid, void** object);

// The facade, typed: what the client makes.
inline plat::HRESULT CreatePeriphInterface(IInterface** facade) {
  return PeriphCreateInstance(CLSID_Interface, reinterpret_cast<void**>(facade));
}
