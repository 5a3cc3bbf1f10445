#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bench {

// Takes "NAME<text>" (name with its "=") out of the arguments, before Google Benchmark
// sees them; fallback when it is absent.
inline std::string TakeTextOption(int& argc, char** argv, const char* name, const std::string& fallback) {
  const std::size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) != 0) continue;
    const std::string value = argv[i] + length;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return value;
  }
  return fallback;
}

// Takes "NAME<number>" out of the arguments the same way; fallback when it is absent or not
// a number.
inline std::int64_t TakeOption(int& argc, char** argv, const char* name, std::int64_t fallback) {
  const std::string text = TakeTextOption(argc, argv, name, {});
  try {
    return text.empty() ? fallback : std::stoll(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

// The sizes of the transfer benchmarks: many small files and one big file.
struct TransferSizes {
  int files = 2000;
  std::size_t smallBytes = 4096;
  std::uint64_t bigBytes = std::uint64_t{1024} << 20;
};

// Takes --files= and --small-kib= out of the arguments; the big file keeps its default.
inline TransferSizes TakeTransferSizes(int& argc, char** argv) {
  TransferSizes sizes;
  sizes.files = static_cast<int>(TakeOption(argc, argv, "--files=", sizes.files));
  sizes.smallBytes = static_cast<std::size_t>(TakeOption(argc, argv, "--small-kib=", 4)) << 10;
  return sizes;
}

// Seconds of wall time since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
