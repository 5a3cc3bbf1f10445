#pragma once

#include <zlib.h>

// The zlib settings of every compressor of the library: default level, memory level 8,
// default strategy. windowBits 31 writes the gzip wrapper with header (which must outlive
// the stream's first deflate call), -15 raw deflate data. Z_OK, or zlib's error with the
// stream left unset.
int StartDeflate(z_stream* stream, int windowBits, gz_header* header);
