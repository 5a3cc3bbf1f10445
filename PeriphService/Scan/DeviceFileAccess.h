#pragma once

#include <cstdint>
#include <string>

#include "PeriphService/DeviceRecords.h"

namespace periph {

// Copies a scanned file to target (the new file's full path), following no link on the
// volume. The copy is written in the target's folder under a temporary hidden name and
// renamed into place only when complete, never over an existing file; on failure nothing
// is left. The
// target keeps the source's modification time. False when the file cannot be located or
// read, the target exists, or writing fails.
bool CopyDeviceFile(const tagDeviceFile& file, const std::string& target);

// With data null: *size becomes the file's size. Otherwise reads up to *size bytes from the
// file's start into data and sets *size to the count read. False when the file cannot be
// located, opened or read.
bool LoadDeviceFile(const tagDeviceFile& file, std::uint64_t* size, std::uint8_t* data);

}  // namespace periph
