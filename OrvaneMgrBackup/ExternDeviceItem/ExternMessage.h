#pragma once

#include <string>

#include "plat/WinTypes.h"

// The window messages of the device photo backup.
enum ExternWindowMessage : plat::UINT {
  WM_SCAN_LOAD_THUMBNAILS = 1058,    // the photo view to itself: queue visible thumbnails
  WM_SCAN_SELECTION_CHANGED = 1082,  // the photo view to its dialog: a photo ticked or unticked
  WM_EXTERN_MESSAGE = 1112,          // l: a tagExternMessage the receiver frees
  WM_EXTERN_CLOSE = 1113,            // w 1: the device was removed (with a notice)
  WM_EXTERN_DEVICE_SCANNED = 4888,   // w: the scanned tagDeviceInfo, to the host's window
};

// What a device's backup item reports to its dialog (ExternMessageType below).
enum ExternMessageType : int {
  EXTERN_PROGRESS = 0,        // param1: percent done
  EXTERN_FILE_DONE = 1,       // param2: the uploaded photo's task key
  EXTERN_ENDED = 2,           // the run ended
  EXTERN_PAUSED = 3,
  EXTERN_RESUMED = 4,         // the continue request was handled
  EXTERN_CANCELLED = 5,
  EXTERN_REMOVED = 6,         // the device was removed
  EXTERN_COPYING = 7,         // folderName, folderIds ("parent id\folder id") set
  EXTERN_UPLOADING = 8,       // uploading started or restarted
  EXTERN_NETWORK = 9,         // param1: 1 network down, 0 up
  EXTERN_REPLACED = 10,       // another window took the device over
};

// The record of WM_EXTERN_MESSAGE, allocated by the item and freed by the receiving window
// (the message core frees one it cannot deliver).
struct tagExternMessage {
  int nType = 0;
  int param1 = 0;
  int param2 = 0;
  std::wstring folderName;  // EXTERN_COPYING: the display name of the device's cloud folder
  std::wstring folderIds;   // EXTERN_COPYING: parent folder id, '\', the folder's own id
};
