/*
 * Packs a folder tree into one compressed archive file. ListTree first collects every entry,
 * because the header carries the file count and byte total ahead of the records. WriteEntries then
 * sends header, records and end mark through Deflater, which writes the compressed bytes to a
 * temporary file. Only a complete archive is renamed to the final name.
 */
#include "Archive/ArchiveWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Archive/ArchiveFormat.h"
#include "Archive/ArchivePath.h"
#include "Resource/ByteOrder.h"
#include "Resource/WriteAll.h"
#include "plat/UniqueFd.h"

namespace setuparchive {

namespace {

namespace fs = std::filesystem;

struct TreeEntry {
  std::string path;  // relative
  bool folder = false;
  std::uint32_t mode = 0;
  std::uint64_t size = 0;
};

// Works depth first. A folder is added before the call that lists its children, which gives the
// order the format asks for.
int ListTree(const fs::path& root, const fs::path& folder, std::vector<TreeEntry>* entries, std::string* problem) {
  std::vector<fs::path> children;
  std::error_code error;
  for (const fs::directory_entry& child : fs::directory_iterator(folder, error)) children.push_back(child.path());
  if (error) return error.value();
  // Directory iteration has no fixed order; sorting makes the output repeatable.
  std::sort(children.begin(), children.end());
  for (const fs::path& child : children) {
    struct stat info {};
    // lstat looks at a link itself, so a link is refused below and not followed.
    if (::lstat(child.c_str(), &info) != 0) return errno;
    const std::string relative = fs::relative(child, root).generic_string();
    if (!(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) || !IsSafeArchivePath(relative)) {
      *problem = child.string();
      return EINVAL;
    }
    const bool isFolder = S_ISDIR(info.st_mode);
    // The size noted here goes into the record head, and AddFile later packs exactly that many
    // bytes. Folders count as 0, which keeps them out of the byte total.
    entries->push_back({relative, isFolder, static_cast<std::uint32_t>(info.st_mode & 0755),
                        isFolder ? 0 : static_cast<std::uint64_t>(info.st_size)});
    if (isFolder) {
      if (int rc = ListTree(root, child, entries, problem)) return rc;
    }
  }
  return 0;
}

// Deflates what it is given into the file.
class Deflater {
 public:
  explicit Deflater(int fd) : fd_(fd) { ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  int Add(std::string_view bytes) { return Run(bytes, Z_NO_FLUSH); }
  int Finish() { return Run({}, Z_FINISH); }

 private:
  // Feeds one piece to zlib and writes out whatever it yields, which may be nothing until later
  // input or Finish.
  int Run(std::string_view bytes, int flush) {
    if (!ok_) return ENOMEM;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    std::string out(1 << 16, '\0');
    int status = Z_OK;
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(out.data());
      stream_.avail_out = static_cast<uInt>(out.size());
      status = deflate(&stream_, flush);
      // Other codes need no test: a repeat call with nothing left to do gives Z_BUF_ERROR, which
      // is harmless and ends the loop when not finishing.
      if (status == Z_STREAM_ERROR) return EIO;
      if (int rc = setupres::WriteAll(fd_, std::string_view(out.data(), out.size() - stream_.avail_out))) return rc;
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return 0;
  }

  int fd_;
  z_stream stream_{};
  bool ok_ = false;
};

// The field order must match ReadRecord. For the file "a/b" the head takes 1 + 4 + 4 + 3 + 8 = 20
// bytes; a folder of that name takes 12, having no size.
std::string RecordHead(const TreeEntry& entry) {
  std::string head;
  setupres::PutLe(head, static_cast<std::uint8_t>(entry.folder ? kFolder : kFile));
  setupres::PutLe(head, entry.mode);
  setupres::PutLe(head, static_cast<std::uint32_t>(entry.path.size()));
  head += entry.path;
  if (!entry.folder) setupres::PutLe(head, entry.size);
  return head;
}

int AddFile(Deflater& deflater, const std::string& path, std::uint64_t size) {
  // O_NOFOLLOW makes the open fail if the file was replaced by a link after the listing.
  plat::UniqueFd in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.Valid()) return errno;
  std::string chunk(1 << 20, '\0');
  while (size > 0) {
    // Capped by the bytes still due, so data added to the file since the listing is left out and
    // the next record starts where the reader expects it.
    const ssize_t got = ::read(in.Get(), chunk.data(), std::min<std::uint64_t>(size, chunk.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // the file shrank while it was packed
    if (int rc = deflater.Add(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return rc;
    size -= static_cast<std::uint64_t>(got);
  }
  return 0;
}

int WriteEntries(const fs::path& root, const std::vector<TreeEntry>& entries, int fd) {
  Deflater deflater(fd);
  std::string header(kArchiveMagic, sizeof(kArchiveMagic));
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  for (const TreeEntry& entry : entries) {
    files += entry.folder ? 0 : 1;
    bytes += entry.size;
  }
  setupres::PutLe(header, files);
  setupres::PutLe(header, bytes);
  if (int rc = deflater.Add(header)) return rc;
  for (const TreeEntry& entry : entries) {
    if (int rc = deflater.Add(RecordHead(entry))) return rc;
    if (!entry.folder) {
      if (int rc = AddFile(deflater, (root / entry.path).string(), entry.size)) return rc;
    }
  }
  std::string end;
  setupres::PutLe(end, static_cast<std::uint8_t>(kEnd));
  if (int rc = deflater.Add(end)) return rc;
  // Must come last: it flushes what zlib still holds and writes the stream's end, without which
  // ReadArchive rejects the archive.
  return deflater.Finish();
}

}  // namespace

int WriteArchive(const std::string& folder, const std::string& out, std::string* problem) {
  std::vector<TreeEntry> entries;
  if (int rc = ListTree(folder, folder, &entries, problem)) return rc;
  const std::string temp = out + ".part";
  ::unlink(temp.c_str());
  // O_EXCL refuses an existing file, which is why a leftover temporary file is removed first.
  plat::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.Valid()) return errno;
  int rc = WriteEntries(folder, entries, fd.Get());
  fd.Reset();
  // The rename replaces an earlier archive in one step; on failure that archive stays as it was.
  if (rc == 0 && std::rename(temp.c_str(), out.c_str()) != 0) rc = errno;
  if (rc != 0) ::unlink(temp.c_str());
  return rc;
}

}  // namespace setuparchive
