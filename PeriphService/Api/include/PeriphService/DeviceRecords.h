#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records the device service hands to its client. The service makes, fills and frees
// them; the client reads them, may change only the bSelected word of a file, and hands a
// device back with FreeDevice. Both sides are built with the same toolchain (the records
// hold standard strings and vectors).

struct tagDiskInfo;
struct tagDeviceFolder;
struct tagDeviceFile;

// Values of the event a DeviceNotifyCallBack gets.
enum DeviceNotifyEvent : std::int32_t { DEVICE_ARRIVED = 0, DEVICE_REMOVED = 1 };
// Values of tagDeviceInfo::nScanState.
enum DeviceScanState : std::int32_t { SCAN_NONE = 0, SCAN_RUNNING = 1, SCAN_DONE = 2 };
// Values of tagDeviceInfo::nDeviceType.
enum DeviceType : std::int32_t { DEVICE_REMOVABLE = 1, DEVICE_FIXED = 2, DEVICE_UNCLASSIFIED = 3 };

// One volume of a plugged-in USB disk: what the client calls a device.
struct tagDeviceInfo {
  std::wstring strBrand;     // the disk's brand as shown to the user
  std::wstring strLabel;     // the volume label, "LABEL(sdb1)" where two would look alike
  std::wstring strPid;       // USB product id, hex digits
  std::wstring strVid;       // USB vendor id, hex digits
  std::wstring strDeviceId;  // disk serial "&" volume serial; the same when plugged in again
  std::wstring strRootPath;  // the volume's mount point
  std::int32_t reserved[4] = {};
  std::int32_t nFileCount = 0;    // files seen by the scan
  std::int32_t nFolderCount = 0;  // folders seen by the scan
  std::int32_t nMatchCount = 0;   // files the filter callback accepted
  std::vector<tagDeviceFolder*> vecRootFolders;  // the root folder, once a scan has ended
  std::int32_t nScanState = SCAN_NONE;
  std::int32_t bRemoved = 1;  // 0 once announced, 1 again when gone or monitoring stopped
  std::int32_t nDeviceType = DEVICE_UNCLASSIFIED;
  tagDiskInfo* pDisk = nullptr;
  std::int32_t reserved2 = 0;
};

// One physical USB disk. Only the monitor touches the three lists.
struct tagDiskInfo {
  std::wstring strPid;
  std::wstring strVid;
  std::wstring strSerial;      // the disk's serial number
  std::wstring strDevicePath;  // the disk's device path in the system's device tree
  std::int32_t nDiskNumber = -1;  // the disk's device number, -1 when not available
  std::int32_t bFound = 1;
  std::wstring strBrand;
  std::vector<tagDeviceInfo*> vecVolumes;         // the current volumes
  std::int32_t reserved = 0;
  std::vector<tagDeviceInfo*> vecNewVolumes;      // found by the last pass, not announced yet
  std::vector<tagDeviceInfo*> vecRemovedVolumes;  // gone since the last pass, not reported yet
};

// One folder of a scanned volume. On a fixed disk every path carries the volume label as
// an extra component right after the mount point; the real folder lies without it.
struct tagDeviceFolder {
  std::wstring strPath;
  std::vector<tagDeviceFile*> vecFiles;  // the files the filter accepted
  std::vector<tagDeviceFolder*> vecSubFolders;
  tagDeviceFolder* pParent = nullptr;  // null for the root
  tagDeviceInfo* pDevice = nullptr;
  std::int64_t llSeq = 0;  // sequence number within the scan
};

// One file. Times are seconds since 1970 (UTC based; shown in local time).
struct tagDeviceFile {
  std::wstring strName;  // without folder
  std::int64_t llSize = 0;
  std::int32_t bSelected = 1;  // the client's choice; 0 leaves the file out of its backup
  std::int64_t tmCreate = 0;
  std::int64_t tmLastWrite = 0;
  std::int64_t tmLastAccess = 0;
  tagDeviceFolder* pFolder = nullptr;
  std::int64_t llSeq = 0;  // sequence number, set when the filter accepted the file
  std::int32_t reserved = 0;
};

// The client's callbacks, passed to Init by reference; each component copies the record,
// so it need not outlive the call. A null callback is not called.
//
// - DeviceNotifyCallBack(device, event): DEVICE_ARRIVED when a volume appears (again after
//   a FreeDevice while present, or after StopMonitor and MonitorDevices); true starts a scan
//   of it. DEVICE_REMOVED when it is gone or monitoring stopped; the answer is ignored. On
//   the component's notification thread, one event at a time, in the order found.
// - DeviceFileFilterCallBack(file): during a scan, on the scan's thread, for every regular
//   file that is not hidden, folder by folder in listing order, depth first; true keeps it.
// - DeviceFilesCallBack(device): once when a scan has ended (also early, when the volume
//   went or the component is being destroyed), on the scan's thread, counts final.
//
// Callbacks must not block for long; they may call back into the service.
struct tagExternDeviceCallBack {
  std::uintptr_t reserved0 = 0;
  std::uintptr_t reserved1 = 0;
  void (*DeviceFilesCallBack)(tagDeviceInfo* pDevice) = nullptr;
  bool (*DeviceNotifyCallBack)(tagDeviceInfo* pDevice, const std::int32_t* pEvent) = nullptr;
  bool (*DeviceFileFilterCallBack)(tagDeviceFile* pFile) = nullptr;
  std::uintptr_t reserved2 = 1;
};
