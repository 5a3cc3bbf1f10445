#pragma once

#include <vector>

#include "deltasum/DeltaRecord.h"
#include "plat/Export.h"

// The exports of libdeltasum. Paths are UTF-8; inputs are opened read-only and must be
// regular files. No export throws, logs or prints, keeps state between calls or starts a
// thread; every call may run on any thread beside the others.
//
// A summary is a sequence of 20-byte records, one per block of the base file: the block's
// rolling hash (little-endian 32-bit) and its MD5, a short last block padded with 0x03.
// Deltas describe new files below 2 GiB against bases below 2 GiB; larger files give -1.

// Writes the summary of `srcPath` with blocks of `blockLength` bytes to `summaryPath`
// (created or truncated). 1 when written completely; 0 when a read or a write failed (the
// partial summary is left); -1 for a null path, a block length of 0, a source that can't be
// opened, a summary that can't be created, or a block buffer that can't be allocated.
ORVANE_EXTERN_C int CreateSummaryFile(const char* srcPath, unsigned int blockLength, const char* summaryPath);

// The MD5 of the whole file into `digest`. 0 on success; -1 for a null pointer, a
// `digestSize` other than 16, a file that can't be opened or read, or one of 4 GiB or more.
// Nothing is written to `digest` on failure. An empty file has the MD5 of no bytes.
ORVANE_EXTERN_C int MD5File(unsigned char* digest, int digestSize, const char* path);

// Computes the delta of `newPath` against `summaryPath` and replaces the contents of
// `records` with it (merged runs). Mode 0 describes the new file in order, every byte
// once; mode 1 describes every base block. `baseSize` is the size of the base file; it
// gives the length of its last block. `blockLength` must be a positive multiple of 16 up
// to 1 MiB and equal the summary's. 0 on success; -1 otherwise, with `records` empty.
ORVANE_EXTERN_C int Diff2V(unsigned int mode, const char* summaryPath, int baseSize, const char* newPath,
                           std::vector<DeltaRecord>& records, int blockLength);

// As Diff2V, but writes the records to `outPath` as text lines "type,offset,length\r\n".
// A base size of 0 is refused. On failure no output file is made, except when writing it
// fails, which leaves a partial file and gives -1.
ORVANE_EXTERN_C int Diff2(unsigned int mode, const char* summaryPath, int baseSize, const char* newPath,
                          const char* outPath, int blockLength);

// The version-1 delta: aligns `newPath` with the base blocks of a summary made with
// 4096-byte blocks and writes lines "1,a-b,c-d\r\n" (a stretch and its counterpart) and
// "0,a-a,b-b\r\n" (a stretch without one), inclusive byte ranges; with layout 0 the
// new-file range comes first, with any other layout the base range. 1 when written; 0
// when no block matched (no file is made); -1 for a null path, a file that can't be
// opened, read or written, files too large for the alignment, or a failed allocation.
ORVANE_EXTERN_C int Diff(int layout, const char* summaryPath, unsigned int baseSize, const char* newPath,
                         const char* outPath);
