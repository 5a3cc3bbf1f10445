/*
 * Compresses a file into gzip chunks on demand, or one buffer in a single call. CompressData tops
 * input_ up from the source, runs deflate and repeats until the output is full or the stream ends;
 * FinishChunk then keeps the untaken input for the next call. The zlib stream, the buffered input
 * and the finishing and failure marks carry over between calls, so the chunks of one object must
 * be joined in the order they were pulled.
 */
#include "http/gzip/GzipString.h"

#include <cstring>

#include "http/gzip/DeflateSetup.h"
#include "plat/File.h"
#include "server/src/log/Log.h"

CGzipString::CGzipString(plat::File* source, const std::wstring& name)
    : CZipStringBase(deflateEnd), source_(source), name_(name) {}

void CGzipString::SetSource(plat::File* source, const std::wstring& name) {
  // Input buffered from the old source stays and is compressed ahead of the new one. finishing_ is
  // not reset, so a source set after the end adds nothing.
  source_ = source;
  name_ = name;
}

int CGzipString::InitStream(unsigned char* out, unsigned capacity) {
  if (!ready_) {
    const int result = StartDeflate(&stream_, 31, &header_);
    if (result != Z_OK) return result;
    ready_ = true;
  }
  std::memset(out, 0, capacity);
  stream_.next_out = out;
  stream_.avail_out = capacity;
  return Z_OK;
}

// Tops the input buffer up from the source; true also at the end of the file.
bool CGzipString::ReadMore() {
  std::size_t done = 0;
  if (source_ == nullptr ||
      source_->Read(input_ + buffered_, sizeof input_ - buffered_, &done) != plat::ERROR_SUCCESS) {
    return false;
  }
  buffered_ += static_cast<unsigned>(done);
  return true;
}

int CGzipString::Deflate(int flush) {
  stream_.next_in = input_;
  stream_.avail_in = buffered_;
  return deflate(&stream_, flush);
}

int CGzipString::Fail(int code) {
  failure_ = code;
  return code;
}

// The output is full or the stream finished: report the chunk and keep what deflate left
// of the input for the next call.
int CGzipString::FinishChunk(int flush, int result, unsigned long inBefore, unsigned long outBefore,
                             unsigned* consumed, unsigned* produced) {
  const bool noneTaken = buffered_ > 0 && stream_.avail_in == buffered_;
  // Source and destination can overlap, hence memmove. If deflate took 700 of 1,024 bytes, 324
  // move to the front and the next read has room for 700.
  std::memmove(input_, stream_.next_in, stream_.avail_in);
  buffered_ = stream_.avail_in;
  if (flush == Z_FINISH && result == Z_STREAM_END) ended_ = true;
  *consumed = static_cast<unsigned>(stream_.total_in - inBefore);
  *produced = static_cast<unsigned>(stream_.total_out - outBefore);
  return noneTaken ? 1 : 0;
}

int CGzipString::CompressData(unsigned char* out, unsigned capacity, unsigned* consumed, unsigned* produced) {
  *consumed = *produced = 0;
  if (failure_ != 0) return failure_;
  if (ended_ || out == nullptr || capacity == 0) return 0;
  const int setup = InitStream(out, capacity);
  if (setup != Z_OK) {
    QS_LOG(LOG_ERROR, "CGzipString::CompressData", L"初始化zstream失败,返回值[%d]", setup);
    return Fail(-3);
  }
  const unsigned long inBefore = stream_.total_in, outBefore = stream_.total_out;
  for (;;) {
    if (!finishing_ && !ReadMore()) {
      QS_LOG(LOG_ERROR, "CGzipString::CompressData", L"读取文件内容失败，失败信息;[%s]", name_.c_str());
      return Fail(-1);
    }
    // An empty buffer after a read is the end of the file. A full buffer makes the read ask for
    // zero bytes, but buffered_ is then 1,024, so that is not mistaken for the end.
    finishing_ = finishing_ || buffered_ == 0;
    const int flush = finishing_ ? Z_FINISH : Z_SYNC_FLUSH;
    const int result = Deflate(flush);
    if (result != Z_OK && result != Z_STREAM_END) {
      QS_LOG(LOG_ERROR, "CGzipString::CompressData", L"压缩失败，deflate返回值是[%d] [%s]", result, name_.c_str());
      return Fail(-2);
    }
    // Room left after a sync flush means that deflate took the whole input, so the buffer can be
    // refilled from its start.
    if (stream_.avail_out > 0 && flush != Z_FINISH) {
      buffered_ = 0;
      continue;
    }
    return FinishChunk(flush, result, inBefore, outBefore, consumed, produced);
  }
}

int CGzipString::GetNextChunk(unsigned char* out, unsigned capacity, unsigned* consumed, unsigned* produced) {
  plat::INT64 position = 0;
  const bool havePosition = source_ != nullptr && source_->Position(&position) == plat::ERROR_SUCCESS;
  if (CompressData(out, capacity, consumed, produced) >= 0) return 1;
  if (out != nullptr) std::memset(out, 0, capacity);
  *consumed = *produced = 0;
  // The source returns to where it was, but failure_ stays set, so a further pull from this object
  // fails too.
  if (havePosition) source_->Seek(position, plat::SeekOrigin::Begin);
  return 0;
}

int CGzipString::CompressBuffer(unsigned char* out, unsigned capacity, const unsigned char* in, unsigned length,
                                unsigned* produced) {
  z_stream stream;
  gz_header header{};
  if (StartDeflate(&stream, 31, &header) != Z_OK) return 0;
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = length;
  stream.next_out = out;
  stream.avail_out = capacity;
  int result = deflate(&stream, Z_SYNC_FLUSH);
  // Finishing succeeds only as Z_STREAM_END; Z_OK here means that out is too small for the rest.
  if (result == Z_OK) result = deflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END;
  if (complete) *produced = static_cast<unsigned>(stream.total_out);
  deflateEnd(&stream);
  return complete ? 1 : 0;
}
