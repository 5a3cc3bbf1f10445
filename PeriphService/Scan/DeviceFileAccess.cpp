/*
 * Copies or reads the content of a scanned file. Both entry points turn the record into a location
 * with LocateFile and open it with OpenOnVolume, so a record whose path does not check out is
 * refused before its file is opened. A copy fills a temporary file, sets its mode and times and
 * then moves it into place; a load reads straight into the caller's buffer.
 */
#include "Scan/DeviceFileAccess.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Scan/SafeOpen.h"

namespace periph {

namespace {

bool CopyByReading(int from, int to) {
  std::vector<char> chunk(1 << 20);
  for (;;) {
    const ssize_t got = ::read(from, chunk.data(), chunk.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take less than asked, so the rest is sent again. With got 1048576 and a first
    // put of 1000000, the next write sends 48576 bytes from offset 1000000.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, chunk.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno != EINTR) return false;
      if (put > 0) done += put;
    }
  }
}

bool CopyContent(int from, int to) {
  for (;;) {
    // Null offsets make the kernel use and advance the descriptors' own positions, which is what
    // lets CopyByReading carry on midway. Zero means the end of the source.
    const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (moved == 0) return true;
    if (moved > 0) continue;
    if (errno == EINTR) continue;
    // Not offered between these file systems: plain reads and writes from where it stopped.
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) return CopyByReading(from, to);
    return false;
  }
}

// Puts the finished temporary file at target unless something is there already.
bool PlaceWithoutReplacing(const std::string& temporary, const std::string& target) {
  // Check and rename are one step here, so a file that appeared after the caller's lstat is not
  // overwritten.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link fails on an existing target too.
  if (::link(temporary.c_str(), target.c_str()) != 0) return false;
  ::unlink(temporary.c_str());
  return true;
}

}  // namespace

bool CopyDeviceFile(const tagDeviceFile& file, const std::string& target) {
  const std::optional<FileLocation> location = LocateFile(file);
  struct stat existing {};
  // lstat also finds a dangling link, which counts as an existing target.
  if (!location || target.empty() || ::lstat(target.c_str(), &existing) == 0) return false;
  const plat::UniqueFd source = OpenOnVolume(*location);
  if (!source.Valid()) return false;
  // Named apart from the target, so a target name of the longest length still fits.
  const std::size_t slash = target.rfind('/');
  // For "/data/b.txt" this gives "/data/.periph-copy-XXXXXX", in the same folder so the rename
  // stays within one file system. mkostemp fills in the X's in place, so the string then holds the
  // real name.
  std::string temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".periph-copy-XXXXXX";
  const plat::UniqueFd copy(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!copy.Valid()) return false;
  struct stat st {};
  bool done = CopyContent(source.Get(), copy.Get()) && ::fstat(source.Get(), &st) == 0 &&
              ::fchmod(copy.Get(), 0644) == 0;
  if (done) {
    // The times are set after the content, since writing would change them again. A failure to set
    // them does not fail the copy.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(copy.Get(), times);
    done = PlaceWithoutReplacing(temporary, target);
  }
  if (!done) ::unlink(temporary.c_str());
  return done;
}

bool LoadDeviceFile(const tagDeviceFile& file, std::uint64_t* size, std::uint8_t* data) {
  const std::optional<FileLocation> location = LocateFile(file);
  if (!location) return false;
  const plat::UniqueFd source = OpenOnVolume(*location);
  if (!source.Valid() || size == nullptr) return false;
  if (data == nullptr) {
    struct stat st {};
    if (::fstat(source.Get(), &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }
  std::uint64_t done = 0;
  // Stops at the end of the file or of the buffer, whichever comes first: with *size 100 and a
  // file of 40 bytes, the second read returns 0 and *size becomes 40.
  while (done < *size) {
    const ssize_t got = ::pread(source.Get(), data + done, static_cast<std::size_t>(std::min<std::uint64_t>(*size - done, 1 << 30)),
                                static_cast<off_t>(done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::uint64_t>(got);
  }
  *size = done;
  return true;
}

}  // namespace periph
