#pragma once

#include <map>
#include <string>

#include "Facade/CInterface.h"
#include "plat/ComTypes.h"

namespace periph {

// The device components the facade makes, by class id: the USB storage component and the
// portable-device component. Compiled in; nothing is read from a user's settings.
std::map<std::wstring, ComponentMaker> DeviceComponents();

// Makes the object of a class id (case ignored) as the class's interface, as
// PeriphCreateInstance answers.
plat::HRESULT CreateByClassId(const wchar_t* clsid, void** object);

}  // namespace periph
