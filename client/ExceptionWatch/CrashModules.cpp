/*
 * Finds which mapped file holds an address and which ELF section of that file it falls in, working
 * with raw file calls and stack buffers. FindModule feeds /proc/self/maps line by line to
 * ModuleSearch, which fills ModuleAt with the path and load base. AppendSection subtracts that
 * base, walks the file's section headers and writes the result to CrashText, so FindModule has to
 * run first on the same address.
 */
#include "ExceptionWatch/CrashModules.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace crash {

namespace {

constexpr std::size_t kSectionNameLimit = 8;

// Reads lower-case hex digits and leaves p on the first character that is not one, so the caller
// can check the separator; with no digit the result is 0.
std::uintptr_t HexValue(const char*& p) {
  std::uintptr_t value = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') value = value * 16 + static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
    else return value;
  }
}

const char* SkipField(const char* p) {
  while (*p == ' ') ++p;
  while (*p && *p != ' ') ++p;
  return p;
}

// One line of the maps: "start-end perms offset dev inode   path".
struct MapsLine {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::uintptr_t offset = 0;
  const char* path = "";
};

bool ParseMapsLine(const char* line, MapsLine& out) {
  const char* p = line;
  out.start = HexValue(p);
  if (*p++ != '-') return false;
  out.end = HexValue(p);
  p = SkipField(p);  // perms
  while (*p == ' ') ++p;
  out.offset = HexValue(p);
  p = SkipField(SkipField(p));  // dev, inode
  while (*p == ' ') ++p;
  // The path runs to the end of the line, so spaces inside it are kept; an anonymous mapping gives
  // an empty path.
  out.path = p;
  return true;
}

// Follows the maps line by line; the mapping of a file at offset 0 gives its base for the
// lines of the same file after it.
class ModuleSearch {
 public:
  ModuleSearch(std::uintptr_t address, ModuleAt& module) : address_(address), module_(module) {}

  // True once the line holding the address was seen.
  bool Line(const char* line) {
    MapsLine entry;
    if (!ParseMapsLine(line, entry) || entry.path[0] != '/') return false;
    const std::size_t length = std::strlen(entry.path);
    if (length >= sizeof module_.path) return false;
    if (entry.offset == 0) {
      std::memcpy(baseOf_, entry.path, length + 1);
      base_ = entry.start;
    }
    if (address_ < entry.start || address_ >= entry.end) return false;
    module_.found = true;
    std::memcpy(module_.path, entry.path, length + 1);
    // With a file mapped at 0x7000 for offset 0 and at 0x9000 for offset 0x2000, address 0x9345
    // gives base 0x7000. The base is 0 when the last offset-0 mapping was of another file.
    module_.base = std::strcmp(baseOf_, entry.path) == 0 ? base_ : 0;
    return true;
  }

 private:
  const std::uintptr_t address_;
  ModuleAt& module_;
  char baseOf_[PATH_MAX] = {};
  std::uintptr_t base_ = 0;
};

bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The first allocated section holding rva; false when none does or the file is not a
// 64-bit ELF file.
bool FindSection(int fd, std::uintptr_t rva, Elf64_Shdr& section, Elf64_Shdr& names) {
  Elf64_Ehdr header{};
  if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
    return false;
  }
  // The section header at e_shstrndx describes the table of section names; the caller needs it to
  // turn sh_name into text.
  if (!ReadAt(fd, &names, sizeof names, header.e_shoff + std::uint64_t{header.e_shstrndx} * sizeof names)) {
    return false;
  }
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    if (!ReadAt(fd, &section, sizeof section, header.e_shoff + std::uint64_t{i} * sizeof section)) return false;
    // Testing the difference against sh_size, once rva >= sh_addr is known, avoids the overflow
    // that sh_addr + sh_size could have.
    if ((section.sh_flags & SHF_ALLOC) != 0 && rva >= section.sh_addr && rva - section.sh_addr < section.sh_size) {
      return true;
    }
  }
  return false;
}

}  // namespace

void FindModule(std::uintptr_t address, ModuleAt& module) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ModuleSearch search(address, module);
  char chunk[4096];
  char line[PATH_MAX + 128];
  std::size_t used = 0;
  bool found = false;
  ssize_t got = 0;
  while (!found && (got = ::read(fd, chunk, sizeof chunk)) > 0) {
    for (ssize_t i = 0; i < got && !found; ++i) {
      if (chunk[i] != '\n') {
        // Characters beyond the buffer are dropped up to the newline, with one byte kept for the
        // terminator.
        if (used < sizeof line - 1) line[used++] = chunk[i];
        continue;
      }
      line[used] = '\0';
      found = search.Line(line);
      used = 0;
    }
  }
  ::close(fd);
}

void AppendSection(const ModuleAt& module, std::uintptr_t address, CrashText& text) {
  if (!module.found || module.base == 0 || address < module.base) return;
  const int fd = ::open(module.path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const std::uintptr_t rva = address - module.base;
  Elf64_Shdr section{};
  Elf64_Shdr names{};
  char name[kSectionNameLimit + 1] = {};
  if (FindSection(fd, rva, section, names) &&
      ::pread(fd, name, kSectionNameLimit, static_cast<off_t>(names.sh_offset + section.sh_name)) > 0) {
    name[kSectionNameLimit] = '\0';
    text.Append("\tSection name: ");
    text.Append(name, ::strnlen(name, kSectionNameLimit));
    text.Append(" - offset(rva) : ");
    // With base 0x7000, address 0x9345 has rva 0x2345; in a section at sh_addr 0x2000 the offset
    // written is 345.
    text.AppendHex(rva - section.sh_addr, 0);
  }
  ::close(fd);
}

}  // namespace crash
