/*
 * Builds a program file with resources in one forward pass. AppendResources creates a temporary
 * file, and WriteAllParts fills it with the program, the items, the index and the trailer. Each
 * item's size and digest come out of the copy itself, so the index can be written only after the
 * items.
 */
#include "Resource/ResourceWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Resource/ByteOrder.h"
#include "Resource/ResourceFormat.h"
#include "Resource/Sha256.h"
#include "Resource/WriteAll.h"
#include "plat/UniqueFd.h"

namespace setupres {

namespace {

// Appends the file's bytes to out; its size and digest.
int CopyFile(const std::string& path, int out, std::uint64_t* size, Digest* digest) {
  // Each chunk is hashed and written from the same buffer, so the digest describes the bytes that
  // went out even if the source changes meanwhile. size and digest are complete only when 0 is
  // returned.
  plat::UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return errno;
  Sha256 sha;
  std::string chunk(1 << 20, '\0');
  *size = 0;
  for (;;) {
    const ssize_t got = ::read(in.Get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
    sha.Add(bytes);
    if (int rc = WriteAll(out, bytes)) return rc;
    *size += static_cast<std::uint64_t>(got);
  }
  *digest = sha.Finish();
  return 0;
}

// Field order and widths must match what ResourceReader::ParseIndex takes; a change here needs the
// same change there.
std::string IndexEntry(const ResourceEntry& entry) {
  std::string out;
  PutLe(out, static_cast<std::uint32_t>(entry.type.size()));
  out += entry.type;
  PutLe(out, entry.number);
  PutLe(out, entry.mode);
  PutLe(out, entry.offset);
  PutLe(out, entry.size);
  out.append(reinterpret_cast<const char*>(entry.sha256.data()), entry.sha256.size());
  return out;
}

int WriteAllParts(const std::string& program, const std::vector<ResourceSource>& items, int out) {
  // Running position in the output. A program of 1000 bytes with items of 50 and 20 gives entry
  // offsets 1000 and 1050, and the index starts at 1070.
  std::uint64_t offset = 0;
  Digest ignored{};
  if (int rc = CopyFile(program, out, &offset, &ignored)) return rc;
  std::string index;
  for (const ResourceSource& item : items) {
    ResourceEntry entry{item.type, item.number, item.mode, offset, 0, {}};
    if (int rc = CopyFile(item.file, out, &entry.size, &entry.sha256)) return rc;
    offset += entry.size;
    index += IndexEntry(entry);
  }
  std::string trailer(kResourceMagic, sizeof(kResourceMagic));
  PutLe(trailer, offset);
  PutLe(trailer, static_cast<std::uint64_t>(index.size()));
  const Digest digest = Sha256::Of(index);
  trailer.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  if (int rc = WriteAll(out, index)) return rc;
  return WriteAll(out, trailer);
}

}  // namespace

int AppendResources(const std::string& program, const std::vector<ResourceSource>& items, const std::string& out) {
  const std::string temp = out + ".part";
  ::unlink(temp.c_str());
  // O_EXCL makes the open fail if the name reappears after the unlink.
  plat::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
  if (!fd.Valid()) return errno;
  int rc = WriteAllParts(program, items, fd.Get());
  // The umask may have cut the mode given to open; fchmod sets it exactly.
  if (rc == 0 && ::fchmod(fd.Get(), 0755) != 0) rc = errno;
  fd.Reset();
  // rename replaces out in one step, so a failure up to here leaves an existing out as it was.
  if (rc == 0 && std::rename(temp.c_str(), out.c_str()) != 0) rc = errno;
  if (rc != 0) ::unlink(temp.c_str());
  return rc;
}

}  // namespace setupres
