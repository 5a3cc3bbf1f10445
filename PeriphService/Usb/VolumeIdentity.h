#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PeriphService/DeviceRecords.h"

namespace periph {

// The volume serial as the volume id writes it: a FAT or exFAT "1234-ABCD" and the low
// 32 bits of an NTFS serial ("0123456789ABCDEF") as an unsigned decimal number, as the
// volume information reports them; any other file-system id as it is.
std::wstring VolumeSerialText(const std::string& fsUuid);

// The brand word of a vendor name: its text up to the first blank or '_'.
std::wstring BrandWord(const std::string& vendor);

// The name shown for a brand word: the Chinese name of the first row of the brand table
// equal to it ignoring case, else the word unchanged.
std::wstring TranslateBrand(const std::wstring& brand);

// Tells alike labels of one disk apart: each new volume whose label begins another new or
// current volume's label (an empty label begins every label) gets its kernel name in
// parentheses appended, in the order of the list. newVolumes pairs each record with its
// kernel name ("sdb1").
void DistinguishLabels(const std::vector<std::pair<tagDeviceInfo*, std::wstring>>& newVolumes,
                       const std::vector<tagDeviceInfo*>& currentVolumes);

}  // namespace periph
