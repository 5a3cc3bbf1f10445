#pragma once

#include "PeriphService/DeviceRecords.h"

namespace periph {

// Frees a folder with every file and folder below it (no recursion, so any depth).
void FreeFolderTree(tagDeviceFolder* folder);

// Frees a volume record with its folder trees; its disk is left alone.
void FreeDeviceRecord(tagDeviceInfo* device);

}  // namespace periph
