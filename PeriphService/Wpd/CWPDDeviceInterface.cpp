/*
 * Sets up logging for the portable-device component; Init ignores its argument.
 */
#include "Wpd/CWPDDeviceInterface.h"

#include "DeviceLog/Log.h"

namespace periph {

plat::HRESULT CWPDDeviceInterface::Init(plat::VARIANT) {
  UseExternDeviceLog();
  return plat::S_OK;
}

}  // namespace periph
