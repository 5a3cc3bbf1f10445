// The gzip functions of CToolsHelp.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string_view>

#include "http/gzip/DeflateSetup.h"
#include "plat/FileSystem.h"
#include "text/CodePage.h"
#include "toolsHelp/MappedFile.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

// zlib counts in 32 bits: hand it the next piece of what is left.
uInt Piece(unsigned long total, unsigned long done) {
  // done must not exceed total, or the unsigned difference would wrap round to a huge piece.
  return static_cast<uInt>(std::min<unsigned long>(total - done, UINT_MAX));
}

// Takes the matching end function, so that zlib's state is released before the error is returned.
int Fail(z_stream& stream, int (*end)(z_streamp)) {
  end(&stream);
  return -1;
}

// Deflates everything without flushing while output room is left; then finishes.
int Compress(z_stream& stream, unsigned long length, unsigned long capacity, unsigned long* produced) {
  // The caller sets next_in and next_out once and zlib moves them on; only the avail counts are
  // renewed here, from the running totals. The loop ends when the input is used up or the output
  // is full.
  while (stream.total_in < length && stream.total_out < capacity) {
    stream.avail_in = Piece(length, stream.total_in);
    stream.avail_out = Piece(capacity, stream.total_out);
    if (deflate(&stream, Z_NO_FLUSH) != Z_OK) return Fail(stream, deflateEnd);
  }
  if (stream.total_in < length) {
    // If 300 of 1000 input bytes were taken when the output filled up, the result is 700. It is
    // capped at INT_MAX to stay positive in an int.
    const unsigned long left = length - stream.total_in;
    deflateEnd(&stream);
    return static_cast<int>(std::min<unsigned long>(left, INT_MAX));
  }
  int result = Z_OK;
  // With Z_FINISH, Z_OK means that more output is pending, so the call repeats with fresh room.
  // Once the capacity is used up deflate reports Z_BUF_ERROR, which ends the loop and counts as
  // failure.
  while (result == Z_OK) {
    stream.avail_out = Piece(capacity, stream.total_out);
    result = deflate(&stream, Z_FINISH);
  }
  if (result != Z_STREAM_END) return Fail(stream, deflateEnd);
  if (deflateEnd(&stream) != Z_OK) return -1;
  *produced = stream.total_out;
  return 0;
}

int Inflate(const unsigned char* in, unsigned long length, unsigned char* out, unsigned long* outLength,
            int windowBits) {
  if (in == nullptr || out == nullptr || outLength == nullptr) return -1;
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return -1;
  stream.next_in = const_cast<unsigned char*>(in);
  stream.next_out = out;
  int result = Z_OK;
  // Z_OK means progress, so the loop goes on. A stream that is cut short or an output that is full
  // leaves inflate nothing to do; it then returns Z_BUF_ERROR instead of looping forever.
  while (result == Z_OK) {
    stream.avail_in = Piece(length, stream.total_in);
    stream.avail_out = Piece(*outLength, stream.total_out);
    result = inflate(&stream, Z_NO_FLUSH);
  }
  // inflateEnd stands first in the condition so that it runs whatever the result was. On failure
  // *outLength keeps the capacity.
  if (inflateEnd(&stream) != Z_OK || result != Z_STREAM_END) return -1;
  *outLength = stream.total_out;
  return 0;
}

using BufferFunction = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

// Maps the source, runs fn into a buffer of capacity(size) bytes and writes what it made to
// the target.
bool ConvertFile(const std::wstring& source, const std::wstring& target, unsigned long (*capacity)(std::size_t),
                 BufferFunction fn) {
  MappedFile file;
  if (!file.Open(WideToUtf8(source))) return false;
  // length carries the capacity into fn and comes back as the number of bytes made, which is what
  // gets written.
  unsigned long length = capacity(file.Size());
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[length]);
  if (!out || fn(file.Data(), file.Size(), out.get(), &length) != 0) return false;
  return plat::AtomicWriteFile(WideToUtf8(target), std::string_view(reinterpret_cast<const char*>(out.get()), length)) ==
         plat::ERROR_SUCCESS;
}

// Room for data that does not shrink, plus the gzip framing: 1000 bytes get 1124.
unsigned long CompressedCapacity(std::size_t size) { return static_cast<unsigned long>(size * 1.1 + 24); }
// 1000 compressed bytes get room for 30,000; a larger result does not fit and makes Inflate fail.
unsigned long InflatedCapacity(std::size_t size) { return static_cast<unsigned long>(size) * 30; }

// Fixes the gzip flag so that gzcompress fits the four-parameter BufferFunction type, which
// gzdecompress fits as it is.
int GzipCompress(const unsigned char* in, unsigned long length, unsigned char* out, unsigned long* outLength) {
  return CToolsHelp::gzcompress(in, length, out, outLength, true);
}

}  // namespace

int CToolsHelp::gzcompress(const unsigned char* in, unsigned long length, unsigned char* out, unsigned long* outLength,
                           bool gzip) {
  if (in == nullptr || length == 0 || out == nullptr || outLength == nullptr) return -1;
  z_stream stream;
  // Lives in this frame until Compress returns, so a pointer to it stays valid for the whole run
  // of the stream.
  gz_header header{};
  header.os = 255;
  // The window is 15 bits in both cases: 31 is 15 + 16 for a gzip wrapper, and -15 asks for raw
  // deflate data without one.
  if (StartDeflate(&stream, gzip ? 31 : -15, gzip ? &header : nullptr) != Z_OK) return -1;
  stream.next_in = const_cast<unsigned char*>(in);
  stream.next_out = out;
  return Compress(stream, length, *outLength, outLength);
}

int CToolsHelp::gzdecompress(const unsigned char* in, unsigned long length, unsigned char* out,
                             unsigned long* outLength) {
  // 31 is 15 + 16, which makes zlib accept gzip streams only.
  return Inflate(in, length, out, outLength, 31);
}

int CToolsHelp::httpgzdecompress(const unsigned char* in, unsigned long length, unsigned char* out,
                                 unsigned long* outLength) {
  // 47 is 15 + 32, which makes zlib tell gzip from zlib by the stream's header.
  return Inflate(in, length, out, outLength, 47);
}

bool CToolsHelp::gzcompressFile(const std::wstring& source, const std::wstring& target) {
  return ConvertFile(source, target, CompressedCapacity, GzipCompress);
}

bool CToolsHelp::gzDecompressFile(const std::wstring& source, const std::wstring& target) {
  return ConvertFile(source, target, InflatedCapacity, gzdecompress);
}
