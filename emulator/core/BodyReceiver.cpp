/*
 * Collects a request body in memory and moves it to a spool file once it passes kWholeBytes. From
 * then on each full block is shared by two workers, one writing the file and one computing the
 * MD5. Errors stick in error_ and end further adding.
 */
#include "core/BodyReceiver.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "core/BodyFile.h"

namespace emu {

namespace {

int WriteAll(int fd, const std::string& block) {
  for (std::size_t put = 0; put < block.size();) {
    const ssize_t n = ::write(fd, block.data() + put, block.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    put += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

BodyReceiver::~BodyReceiver() {
  // The workers must end before the close, because the writer still uses the descriptor.
  EndWorkers();
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
}

bool BodyReceiver::Add(const char* data, std::size_t n) {
  if (error_) return false;
  memory_.append(data, n);
  // A body of exactly kWholeBytes stays in memory; one more byte starts the file.
  if (memory_.size() <= kWholeBytes) return true;
  if (fd_ < 0 && !Spill()) return false;
  return memory_.size() < kWholeBytes || Flush();
}

int BodyReceiver::Finish(Request* request) {
  if (error_) return error_;
  if (fd_ < 0) {
    request->body = std::move(memory_);
    return 0;
  }
  if (!memory_.empty() && !Flush()) return error_;
  // Joining comes first: it reports write errors of the last blocks and leaves md5_ free to be
  // finished on this thread.
  if (int rc = EndWorkers()) return error_ = rc;
  const int rc = ::close(fd_) == 0 ? 0 : errno;
  // Marks the file as handed over, so the destructor neither closes nor removes it.
  fd_ = -1;
  request->bodyFile = std::make_shared<BodyFile>(std::move(path_), written_, md5_.Finish());
  return rc;
}

bool BodyReceiver::Spill() {
  path_ = dir_ + "/body-XXXXXX";
  fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  writer_ = std::make_unique<BlockWorker>("emu-spool", [fd = fd_](const std::string& block) { return WriteAll(fd, block); });
  hasher_ = std::make_unique<BlockWorker>("emu-md5", [this](const std::string& block) {
    md5_.Add(block.data(), block.size());
    return 0;
  });
  return true;
}

bool BodyReceiver::Flush() {
  // Shows failures of earlier blocks only; this block's own result comes later.
  if ((error_ = writer_->Error()) != 0) return false;
  auto block = std::make_shared<const std::string>(std::move(memory_));
  written_ += block->size();
  writer_->Push(block);
  hasher_->Push(std::move(block));
  memory_ = std::string();
  // Leaves room for the piece that carries a block past kWholeBytes.
  memory_.reserve(kWholeBytes + (64 << 10));
  return true;
}

int BodyReceiver::EndWorkers() {
  int rc = writer_ ? writer_->Finish() : 0;
  if (hasher_) hasher_->Finish();
  return rc;
}

}  // namespace emu
