#pragma once

#include <limits.h>

#include <cstdint>

#include "ExceptionWatch/CrashText.h"

namespace crash {

// The file mapped at an address, as /proc/self/maps names it.
struct ModuleAt {
  bool found = false;
  char path[PATH_MAX] = {};
  std::uintptr_t base = 0;  // where the file's start is mapped; 0 when unknown
};

// Looks the address up in /proc/self/maps. Async-signal-safe (open, read, close).
void FindModule(std::uintptr_t address, ModuleAt& module);

// Appends "\tSection name: <name> - offset(rva) : <hex>" for the first allocated section of
// the module's ELF file that holds the address (the name cut to 8 characters, the offset of
// the address within the section); nothing when the file cannot be read or no section
// holds it. Async-signal-safe (open, pread, close).
void AppendSection(const ModuleAt& module, std::uintptr_t address, CrashText& text);

}  // namespace crash
