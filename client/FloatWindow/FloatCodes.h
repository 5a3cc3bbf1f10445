#pragma once

#include "PlugInContract/DropRecord.h"
#include "plat/msg/Messages.h"

// Numbers the floating drop window shares with the application and the file-manager module.
namespace floatcode {

// Messages to the window.
inline constexpr plat::UINT kMsgTransferSummary = 2823;  // w: TransferSummary* (the window frees it)
inline constexpr plat::UINT kMsgAcceptDrops = 1297;      // w: 1 accept file drops, 0 hand them on
// Posted to itself by a drop, handled once the drop was answered: w a record it frees.
inline constexpr plat::UINT kMsgDropped = 1298;

// Notify codes to the file-manager module; l points to a DroppedFiles valid for the call.
inline constexpr int kUploadToRoot = 2821;   // w 0: upload into the cloud root folder
inline constexpr int kUploadDropped = 1296;  // w 1: a drop the window refused; the module checks it

// The tray menu opened from this window.
inline constexpr int kTrayMenuKind = 4;
inline constexpr int kTrayMenuKindOther = 5;

// Window user-data words of windows the double-click hide leaves visible.
inline constexpr plat::LONG_PTR kFloatUserData = 20150202;
inline constexpr plat::LONG_PTR kDeviceScanUserData = 20150203;

// Usage events.
inline constexpr const wchar_t* kUsageUpload = L"Mgr.SuspengsionDlg.Upload";
inline constexpr const wchar_t* kUsageOpenMgr = L"Mgr.SuspengsionDlg.OpenMgr";
inline constexpr const wchar_t* kUsageExtra = L"type:1";

}  // namespace floatcode
