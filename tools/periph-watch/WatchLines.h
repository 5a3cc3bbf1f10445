#pragma once

#include <string>

#include "PeriphService/DeviceRecords.h"
#include "Storage/UsbStorage.h"

// The lines periph-watch prints, UTF-8, without line end.

// "arrived  /media/u/DATA  id=… label="DATA(sdb1)" brand=闪迪 vid=0781 pid=5567 removable"
// or "removed  …" with the same fields.
std::string VolumeLine(std::int32_t event, const tagDeviceInfo& device);

// "scanned  /media/u/DATA  folders=3 files=120 pictures=80"
std::string ScanLine(const tagDeviceInfo& device);

// "/dev/sdb  serial=… vendor=0781 product=5567  SanDisk Cruzer_Blade  removable  volumes:
// sdb1 at /media/u/DATA, sdb2 not mounted"
std::string DiskLine(const periph::UsbDiskView& disk);

// True for the names of picture files (.jpg, .jpeg, .png, .gif, .bmp, .tif, .tiff, .heic,
// .webp; case ignored).
bool IsPictureName(const std::wstring& name);
