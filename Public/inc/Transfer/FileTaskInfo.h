#pragma once

#include <memory>
#include <string>

#include "plat/WinTypes.h"

struct tagTaskInfo;

// The transfer record of one local file for the service library's upload and download
// calls: readOnly opens an existing file for reading (an upload); otherwise the file is
// opened for reading and writing, exclusively, and made when missing (a download target).
// The record carries state flag 0x8000 when the file did not open and 0x10 when its
// finished event could not be made; callers test them before they start a transfer.
std::unique_ptr<tagTaskInfo> NewFileTaskInfo(const std::wstring& localPath, bool readOnly, plat::DWORD attributes);
