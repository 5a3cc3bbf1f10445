/*
 * Unpacks an archive as a stream and hands its content to a sink, never holding a whole file in
 * memory. ReadArchive checks the magic, reports the totals and then loops over the records until
 * the end record. Its bytes come through Inflater, which pulls compressed chunks from the source
 * only when its inflated buffer is used up. Errors are errno values passed straight up, and the
 * first one ends the read.
 */
#include "Archive/ArchiveReader.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "Archive/ArchiveFormat.h"
#include "Archive/ArchivePath.h"
#include "Resource/ByteOrder.h"

namespace setuparchive {

namespace {

// The inflated stream, read a field at a time.
class Inflater {
 public:
  explicit Inflater(const ChunkSource& source) : source_(source) { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Exactly size bytes into *out; EBADMSG when the stream ends first.
  int Take(std::size_t size, std::string* out) {
    out->clear();
    // A field may straddle two refills, so it is gathered in parts.
    while (out->size() < size) {
      if (pos_ == plain_.size()) {
        if (int rc = Refill()) return rc;
      }
      const std::size_t part = std::min(size - out->size(), plain_.size() - pos_);
      out->append(plain_, pos_, part);
      pos_ += part;
    }
    return 0;
  }
  template <typename T>
  int TakeLe(T* value) {
    std::string bytes;
    if (int rc = Take(sizeof(T), &bytes)) return rc;
    std::size_t pos = 0;
    setupres::TakeLe(std::string_view(bytes), &pos, value);
    return 0;
  }
  // True when nothing follows: the stream ended and every inflated byte was taken.
  bool AtEnd() {
    if (pos_ < plain_.size()) return false;
    // One more refill is needed even when the buffer is empty: zlib may not have reached the
    // stream's end mark yet, and a source that merely ran dry also gives EBADMSG but leaves ended_
    // false.
    return Refill() == EBADMSG && ended_;
  }

 private:
  // Replaces the used-up buffer with up to 64 KiB of new plain bytes. After an error the buffer
  // may hold only filler, so callers must not read on.
  int Refill() {
    if (!ok_) return ENOMEM;
    plain_.assign(1 << 16, '\0');
    pos_ = 0;
    for (;;) {
      if (ended_) {
        plain_.clear();
        return EBADMSG;
      }
      if (stream_.avail_in == 0) {
        if (int rc = source_(&compressed_)) return rc;
        if (compressed_.empty()) return EBADMSG;
        stream_.next_in = reinterpret_cast<Bytef*>(compressed_.data());
        stream_.avail_in = static_cast<uInt>(compressed_.size());
      }
      stream_.next_out = reinterpret_cast<Bytef*>(plain_.data());
      stream_.avail_out = static_cast<uInt>(plain_.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) return EBADMSG;
      ended_ = status == Z_STREAM_END;
      const std::size_t got = plain_.size() - stream_.avail_out;
      // Input can be consumed without giving output, for example the stream's header or trailer;
      // the loop then goes on.
      if (got > 0) {
        plain_.resize(got);
        return 0;
      }
    }
  }

  const ChunkSource& source_;
  z_stream stream_{};
  bool ok_ = false;
  bool ended_ = false;
  std::string compressed_;
  std::string plain_;
  std::size_t pos_ = 0;
};

int ReadFileBody(Inflater& in, std::uint64_t size, IArchiveSink& sink) {
  std::string chunk;
  while (size > 0) {
    // A file of 150000 bytes arrives as 65536, 65536 and 18928. An empty one skips the loop and
    // still gets EndFile.
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 16));
    if (int rc = in.Take(part, &chunk)) return rc;
    if (int rc = sink.FileData(chunk)) return rc;
    size -= part;
  }
  return sink.EndFile();
}

// One record after its kind.
int ReadRecord(Inflater& in, std::uint8_t kind, IArchiveSink& sink) {
  std::uint32_t mode = 0;
  std::uint32_t length = 0;
  std::string path;
  if (int rc = in.TakeLe(&mode)) return rc;
  if (int rc = in.TakeLe(&length)) return rc;
  // Checked before Take, so that a damaged length cannot make it gather gigabytes.
  if (length > kMaxPathLength) return EBADMSG;
  if (int rc = in.Take(length, &path)) return rc;
  if (!IsSafeArchivePath(path)) return EBADMSG;
  // Drops set-id and sticky bits and write access for group and others: 0664 becomes 0644.
  mode &= 0755;
  if (kind == kFolder) return sink.Folder(path, mode);
  std::uint64_t size = 0;
  if (int rc = in.TakeLe(&size)) return rc;
  if (int rc = sink.BeginFile(path, mode, size)) return rc;
  return ReadFileBody(in, size, sink);
}

}  // namespace

int ReadArchive(const ChunkSource& source, IArchiveSink& sink) {
  Inflater in(source);
  std::string magic;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  if (int rc = in.Take(sizeof(kArchiveMagic), &magic)) return rc;
  if (std::memcmp(magic.data(), kArchiveMagic, sizeof(kArchiveMagic)) != 0) return EBADMSG;
  if (int rc = in.TakeLe(&files)) return rc;
  if (int rc = in.TakeLe(&bytes)) return rc;
  if (int rc = sink.Totals(files, bytes)) return rc;
  for (;;) {
    std::uint8_t kind = 0;
    if (int rc = in.TakeLe(&kind)) return rc;
    if (kind == kEnd) return in.AtEnd() ? 0 : EBADMSG;
    // ReadRecord treats whatever is not a folder as a file, so other kinds must stop here.
    if (kind != kFolder && kind != kFile) return EBADMSG;
    if (int rc = ReadRecord(in, kind, sink)) return rc;
  }
}

}  // namespace setuparchive
