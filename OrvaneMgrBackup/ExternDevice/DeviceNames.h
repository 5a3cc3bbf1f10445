#pragma once

#include <string>

#include "PeriphService/DeviceRecords.h"

// Names and paths of a device's photo backup. Device labels, brands, identities and folder
// names come from the device: each becomes one safe component before it names a cloud
// folder or a cache folder.

// text as one component of a cloud or local path: the characters the service refuses in a
// name (\ / : * ? " < > | and control characters) become '_', and "." or ".." become "_" or
// "__", so it never leaves or names another folder.
std::wstring SafeNameComponent(const std::wstring& text);

// The device's cloud folder: "来自-" and "U盘" (type 1), "移动硬盘" (type 2) or "USB设备",
// then "-" and the label (else the brand) for types other than 2, "-" and the brand for
// type 2; each part made safe.
std::wstring GetDeviceDirName(const tagDeviceInfo& device);

// The folders from the volume's root down to folder (the fixed disk's label first), each
// made safe and followed by sep; empty for the volume's root.
std::wstring RelativeFolderPath(const tagDeviceFolder& folder, wchar_t sep);

// The cloud path of folder's items: "\" + remoteId + "\" + the relative path with '\'.
std::wstring GetRemoteDirPath(const tagDeviceFolder& folder, const std::wstring& remoteId);
// The cache folder of folder's files: deviceCache + "/" + the relative path with '/'.
std::wstring GetCacheDirPath(const tagDeviceFolder& folder, const std::wstring& deviceCache);
