// The mount table as the USB monitor reads it (proc(5) mountinfo; the kernel writes it, and
// a mount point or a device name holds what a user chose): the file loaded, each entry put
// back into a line of the kernel's form and read again to the same entry, and the mount
// point of each entry's device looked up.

#include <sys/sysmacros.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzTemp.h"
#include "Storage/MountTable.h"

namespace {

// The kernel's escape of a path field: blanks, tabs, line feeds and backslashes as "\ooo";
// here every white-space character, as the line's fields are split at each.
std::string Escape(const std::string& text) {
  static const char kDigits[] = "01234567";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == ' ' || (byte >= '\t' && byte <= '\r')) {
      out += '\\';
      out += kDigits[byte >> 6];
      out += kDigits[(byte >> 3) & 7];
      out += kDigits[byte & 7];
    } else {
      out += c;
    }
  }
  return out;
}

std::string LineOf(const periph::MountEntry& e) {
  return "36 35 " + std::to_string(e.major) + ":" + std::to_string(e.minor) + " " + Escape(e.root) + " " +
         Escape(e.mountPoint) + " rw,nosuid shared:1 - vfat " + Escape(e.source) + " rw";
}

bool Same(const periph::MountEntry& a, const periph::MountEntry& b) {
  return a.major == b.major && a.minor == b.minor && a.root == b.root && a.mountPoint == b.mountPoint &&
         a.source == b.source;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("mount_table");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  periph::MountTable table(fuzztemp::Write("mountinfo", data, size));
  if (!table.Load()) std::abort();
  for (const periph::MountEntry& entry : table.Entries()) {
    periph::MountEntry again;
    if (!periph::ParseMountLine(LineOf(entry), &again) || !Same(entry, again)) std::abort();
    const std::string point = table.MountPointOf(makedev(entry.major, entry.minor), entry.source);
    if (entry.root == "/" && point.empty()) std::abort();
  }
  return 0;
}
