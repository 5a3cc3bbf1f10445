#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setupres {

// One item to append: its type and number, the mode its unpacked copy gets, and the file
// that holds its bytes.
struct ResourceSource {
  std::string type;
  std::uint32_t number = 0;
  std::uint32_t mode = 0644;
  std::string file;
};

// Writes out as the program followed by the items, their index and the trailer
// (ResourceFormat.h), through a temporary file renamed into place, mode 0755. A program that
// carries resources already keeps them before the new ones only as bytes: its own index is
// no longer found, so give a bare program. 0 or an errno value.
int AppendResources(const std::string& program, const std::vector<ResourceSource>& items, const std::string& out);

}  // namespace setupres
