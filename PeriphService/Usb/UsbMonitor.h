#pragma once

#include "Usb/UsbCore.h"

namespace periph {

// One pass of the monitor while it watches: lists the USB disks (outside the lock), then
// under the lock adds new disks, finds each disk's mounted volumes, drops disks without
// any, and posts an arrival for each new volume and a removal for each one gone. A volume
// is the same while its id (disk serial "&" volume serial) and its mount point stay; a
// volume without file-system id gets the disk serial "&" a running number of the pass.
// A pass whose listing fails changes nothing.
void RefreshDevices(UsbCore& core);

// One pass while monitoring is stopped: every disk is dropped and each of its volumes
// posted as removed.
void ReportAllRemoved(UsbCore& core);

}  // namespace periph
