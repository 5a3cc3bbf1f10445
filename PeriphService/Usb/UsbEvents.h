#pragma once

#include "Usb/UsbCore.h"

namespace periph {

// The notification thread's body: delivers the queued events one by one, oldest first,
// through DeviceNotity, and ends once it is asked to stop and the queue is empty.
void DeliverDeviceEvents(UsbCore& core, plat::StopSignal& stop);

// One event: logs it and calls the client's notify callback (never under the lock); an
// arrival the client accepts starts a scan of the volume on a worker of its own.
void DeviceNotity(UsbCore& core, tagDeviceInfo* device, std::int32_t event);

// The scan of a volume on the calling (worker) thread: walks it once, attaches the tree
// unless the volume went meanwhile, sets the counts and the scan state 2, logs the totals
// and calls the files callback.
void ScanDeviceFiles(UsbCore& core, tagDeviceInfo* device);

}  // namespace periph
