#pragma once

#include <string>
#include <vector>

#include "deltasum/DeltaRecord.h"

// The multipart body of an incremental upload, which the servlet upload posts unchanged as
// multipart/mixed. Its spellings ("Context-Type", "octect"), spacing and line ends are the
// service's and are reproduced byte for byte.

// The boundary parameter of the request; delimiter lines inside the body are "--" + it.
inline constexpr char kMultipartBoundary[] = "-----------------------7d9950509b4";

// Writes the body for a mode-0 delta (Diff2V) of the local file: one part per record, in
// order. A copy record (type 1) becomes an XML part naming the range of the new file it
// fills ("Range:bytes=a-b", a counting the bytes of the records before it) and the range of
// the cloud copy to take (<srcRange>); any other type becomes a binary part with "Range:
// bytes=" and the local file's bytes at the record's offset. Ranges are 32-bit decimals.
// Paths are UTF-8; the body file is created or truncated.
//
// 0 when the body was written whole. -1, with no body file left behind, when the local file
// cannot be opened, the body file cannot be created or written, a record has a negative
// offset or length or a range past 2^31 - 1, or the local file holds fewer bytes than a
// record takes from it (the body would carry bytes the file does not have).
int CreateUploadXmlFile(const std::vector<DeltaRecord>& records, const std::string& localPath,
                        const std::string& bodyPath);

// The bytes the body carries from the local file: the lengths of the records of type 0.
int GetDiffDataSize(const std::vector<DeltaRecord>& records);
