#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/BlockWorker.h"
#include "core/Md5Stream.h"
#include "core/Request.h"

namespace emu {

// Takes a request body piece by piece as the connection delivers it: up to kWholeBytes in
// memory, a larger one in a new file of the spool folder. Past that size the body goes on in
// blocks of kWholeBytes, each written to the file and digested (MD5) by a thread of its own
// (BlockWorker) while the next one is read. One request, one thread.
class BodyReceiver {
 public:
  static constexpr std::size_t kWholeBytes = std::size_t{1} << 20;

  explicit BodyReceiver(std::string spoolDir) : dir_(std::move(spoolDir)) {}
  ~BodyReceiver();  // ends the workers, removes a file not handed over
  BodyReceiver(const BodyReceiver&) = delete;
  BodyReceiver& operator=(const BodyReceiver&) = delete;

  // false when the spool file cannot be made or written (Error() says why).
  bool Add(const char* data, std::size_t n);
  // Hands the body over: request->body, or request->bodyFile for a large one. 0 or an errno.
  int Finish(Request* request);
  int Error() const { return error_; }

 private:
  bool Spill();
  bool Flush();
  int EndWorkers();

  std::string dir_;
  std::string memory_;  // the whole body while it is small, then the block being filled
  int fd_ = -1;
  std::string path_;
  std::uint64_t written_ = 0;
  Md5Stream md5_;  // fed by hasher_'s thread until it ends
  std::unique_ptr<BlockWorker> writer_;
  std::unique_ptr<BlockWorker> hasher_;
  int error_ = 0;
};

}  // namespace emu
