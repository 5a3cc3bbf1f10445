#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace bench {

// Takes "NAME<number>" (name with its "=") out of the arguments, before Google Benchmark
// sees them; fallback when it is absent or not a number.
inline std::int64_t TakeOption(int& argc, char** argv, const char* name, std::int64_t fallback) {
  const std::size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) != 0) continue;
    std::int64_t value = fallback;
    try {
      value = std::stoll(argv[i] + length);
    } catch (const std::exception&) {
    }
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return value;
  }
  return fallback;
}

}  // namespace bench
