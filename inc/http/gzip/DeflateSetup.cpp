/*
 * Sets up a zlib deflate stream, and ends it again when the header cannot be attached, so that a
 * failure leaves nothing to release.
 */
#include "http/gzip/DeflateSetup.h"

int StartDeflate(z_stream* stream, int windowBits, gz_header* header) {
  *stream = z_stream{};
  int result = deflateInit2(stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  if (result != Z_OK || header == nullptr) return result;
  result = deflateSetHeader(stream, header);
  if (result != Z_OK) deflateEnd(stream);
  return result;
}
