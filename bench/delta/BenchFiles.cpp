/*
 * Makes a pair of files, "base" and "new", in a fresh temporary directory, with about one block in
 * a hundred differing between them. The object owns the directory and deletes it when destroyed.
 */
#include "BenchFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class Random {
 public:
  std::uint64_t Next() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 7;
    x_ ^= x_ << 17;
    return x_;
  }

 private:
  // The state must not be zero, since shifts and XORs would then yield zero forever. Being fixed,
  // it makes the files repeatable.
  std::uint64_t x_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace

BenchFiles::BenchFiles(std::int64_t size, std::int64_t blockLength) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/deltasum-bench-XXXXXX";
  // mkdtemp fills in the X's in place; if it fails, dir_ stays empty and the destructor removes
  // nothing.
  if (!::mkdtemp(pattern.data())) return;
  dir_ = pattern;
  ready_ = Write(size, blockLength);
}

BenchFiles::~BenchFiles() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

// Both files in one pass, a block at a time; a changed block gets 8 bytes overwritten.
bool BenchFiles::Write(std::int64_t size, std::int64_t blockLength) {
  std::ofstream base(File("base"), std::ios::binary);
  std::ofstream changed(File("new"), std::ios::binary);
  Random random;
  std::vector<std::uint64_t> block(static_cast<std::size_t>(blockLength / 8));
  for (std::int64_t at = 0; at < size; at += blockLength) {
    for (std::uint64_t& word : block) word = random.Next();
    const char* bytes = reinterpret_cast<const char*>(block.data());
    base.write(bytes, blockLength);
    if (random.Next() % 100 == 0) {
      // Flipping all 64 bits guarantees a different word; base already has the original.
      block[random.Next() % block.size()] ^= ~std::uint64_t{0};
      ++changed_;
    }
    changed.write(bytes, blockLength);
  }
  return base.good() && changed.good();
}
