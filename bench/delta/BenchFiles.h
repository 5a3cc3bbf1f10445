#pragma once

#include <cstdint>
#include <string>

// The files of one benchmark run in a fresh folder, removed with the object: a random
// base file and a new file with about 1% of its blocks changed.
class BenchFiles {
 public:
  BenchFiles(std::int64_t size, std::int64_t blockLength);
  ~BenchFiles();
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  bool Ready() const { return ready_; }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::int64_t ChangedBlocks() const { return changed_; }

 private:
  bool Write(std::int64_t size, std::int64_t blockLength);

  std::string dir_;
  std::int64_t changed_ = 0;
  bool ready_ = false;
};
