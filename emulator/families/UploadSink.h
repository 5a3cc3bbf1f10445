#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/BlockWorker.h"
#include "core/BodySink.h"
#include "core/Md5Stream.h"
#include "families/TaskClaims.h"
#include "families/TransferTasks.h"

namespace emu::transfer {

// The body of one upload data request, written into its task's partial body as it arrives.
// Body bytes the task holds already (a range that starts below them) are passed over, bytes
// past the file's size are not written, and the MD5 of the partial body goes on from the
// bytes held. Past the first block, blocks are written and digested by two threads of their
// own while the next one is read. A refused request's sink only reads and digests the body.
// The task's claim is held until the sink goes; a body cut off goes to the keeper at its end.
class UploadSink : public BodySink {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  using Keeper = std::function<void(UploadSink& cutOff)>;

  // A refused request: status is the reply's HTTP status.
  static std::shared_ptr<UploadSink> Refused(int status);
  // An admitted request of task ranging from start (at most held.bytes). bodyBytes: the
  // body's length when the head gives it (-1 otherwise); keepBytes: the bytes of the body
  // kept (-1: all; a test's cut), the rest read and dropped.
  UploadSink(UploadTask task, std::int64_t start, std::int64_t bodyBytes, HeldBody held, std::int64_t keepBytes,
             TaskClaims::Held claim, Keeper keeper);
  ~UploadSink() override;
  UploadSink(const UploadSink&) = delete;
  UploadSink& operator=(const UploadSink&) = delete;

  bool Add(const char* data, std::size_t n) override;
  void End(bool whole) override;
  std::uint64_t Size() const override { return received_; }
  std::string Md5() const override { return bodyMd5_; }

  // After End: 0 for an admitted request, else its refusal.
  int Refusal() const { return refusal_; }
  const UploadTask& Task() const { return task_; }
  std::int64_t Start() const { return start_; }
  // The body's bytes kept (all but those past a test's cut).
  std::uint64_t Kept() const;
  // The bytes the partial body holds now; the body reached past the file's size; the first
  // failure to write it (an errno value).
  std::int64_t HeldNow() const { return held_ + static_cast<std::int64_t>(written_); }
  bool TooLong() const;
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }
  // The MD5 of the HeldNow() bytes; the sink no longer has it.
  std::unique_ptr<Md5Stream> TakeDigest() { return std::move(fileDigest_); }

 private:
  explicit UploadSink(int refusal) : refusal_(refusal) {}

  // The part of body bytes [at, at + n) that goes into the file: past the bytes held, within
  // the bytes kept and the file's size.
  struct Part {
    std::size_t from = 0;
    std::size_t n = 0;
  };
  Part FilePart(std::uint64_t at, std::size_t n) const;
  std::uint64_t Limit() const;
  // One block in order, on the writing thread and on the digest thread (or inline).
  int WriteBlock(const std::string& block);
  void DigestBlock(const std::string& block);
  void Flush();

  int refusal_ = 0;
  UploadTask task_;
  std::int64_t start_ = 0;
  std::int64_t held_ = 0;  // bytes held when the request came
  std::int64_t keep_ = -1;
  int fd_ = -1;
  std::string path_;
  TaskClaims::Held claim_;
  Keeper keeper_;
  bool separateDigests_ = true;  // the body's MD5 is not the partial body's
  std::unique_ptr<Md5Stream> fileDigest_;
  Md5Stream bodyDigest_;
  std::string bodyMd5_;

  std::string block_;
  std::uint64_t received_ = 0;
  std::uint64_t writeAt_ = 0;   // body offset of the next block written
  std::uint64_t digestAt_ = 0;  // and digested
  std::uint64_t written_ = 0;   // file bytes written past held_
  int error_ = 0;
  std::unique_ptr<BlockWorker> writer_;
  std::unique_ptr<BlockWorker> hasher_;
};

}  // namespace emu::transfer
