/*
 * Makes the plug object for callers, turning any exception into null.
 */
#include "PlugInterface/CPlugInterface.h"

ORVANE_EXTERN_C IPlugInterface* CreatePlugInterface() {
  try {
    return new CPlugInterface();
  } catch (...) {
    return nullptr;
  }
}
