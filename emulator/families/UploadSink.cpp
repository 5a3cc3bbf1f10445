/*
 * Writes an upload's body into a partly held file and keeps the MD5s up to date. Add gathers bytes
 * into a block; a full one makes Flush start two workers, which run WriteBlock and DigestBlock and
 * cut the same file part out of each block. Each worker counts its own body offset, so both must
 * get the blocks in the order received. End finishes the workers before it closes the descriptor
 * and reads the digests.
 */
#include "families/UploadSink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace emu::transfer {

std::shared_ptr<UploadSink> UploadSink::Refused(int status) {
  return std::shared_ptr<UploadSink>(new UploadSink(status));
}

UploadSink::UploadSink(UploadTask task, std::int64_t start, std::int64_t bodyBytes, HeldBody held,
                       std::int64_t keepBytes, TaskClaims::Held claim, Keeper keeper)
    : task_(std::move(task)),
      start_(start),
      held_(held.bytes),
      keep_(keepBytes),
      fd_(std::exchange(held.fd, -1)),
      path_(std::move(held.path)),
      claim_(std::move(claim)),
      keeper_(std::move(keeper)),
      fileDigest_(std::move(held.digest)) {
  // A fresh file's digest is the body's, unless the body is cut or may reach past the file.
  separateDigests_ = !(held_ == 0 && start_ == 0 && keep_ < 0 && bodyBytes >= 0 && bodyBytes <= task_.size);
}

// The workers' callbacks use this object and fd_, so both finish before the descriptor is closed.
UploadSink::~UploadSink() {
  if (writer_) writer_->Finish();
  if (hasher_) hasher_->Finish();
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t UploadSink::Kept() const {
  return keep_ < 0 ? received_ : std::min<std::uint64_t>(received_, static_cast<std::uint64_t>(keep_));
}

bool UploadSink::TooLong() const { return Kept() > static_cast<std::uint64_t>(task_.size - start_); }

std::uint64_t UploadSink::Limit() const {
  const auto fileEnd = static_cast<std::uint64_t>(task_.size - start_);
  return keep_ < 0 ? fileEnd : std::min(fileEnd, static_cast<std::uint64_t>(keep_));
}

// Needs start_ <= held_, as the difference is cast to unsigned. With held_ 100, start_ 60, size
// 200 and no cut, body bytes [0, 64) give {40, 24}: the first 40 are in the file already.
UploadSink::Part UploadSink::FilePart(std::uint64_t at, std::size_t n) const {
  const std::uint64_t from = std::max(at, static_cast<std::uint64_t>(held_ - start_));
  const std::uint64_t to = std::min(at + n, Limit());
  if (to <= from) return {};
  return {static_cast<std::size_t>(from - at), static_cast<std::size_t>(to - from)};
}

bool UploadSink::Add(const char* data, std::size_t n) {
  received_ += n;
  if (refusal_) {
    bodyDigest_.Add(data, n);
    return true;
  }
  if (error_) return false;
  block_.append(data, n);
  if (block_.size() >= kBlockBytes) Flush();
  return error_ == 0;
}

void UploadSink::Flush() {
  if (!writer_) {
    writer_ = std::make_unique<BlockWorker>("emu-upload", [this](const std::string& block) { return WriteBlock(block); });
    hasher_ = std::make_unique<BlockWorker>("emu-upload-md5", [this](const std::string& block) {
      DigestBlock(block);
      return 0;
    });
  }
  // A failed write shows up here only at a later block, or else from Finish in End.
  if ((error_ = writer_->Error()) != 0) return;
  auto block = std::make_shared<const std::string>(std::move(block_));
  writer_->Push(block);
  hasher_->Push(std::move(block));
  block_ = std::string();
  // Add checks the size after appending, so a block can overshoot; the extra 64 KiB takes such a
  // chunk without reallocating.
  block_.reserve(kBlockBytes + (64 << 10));
}

int UploadSink::WriteBlock(const std::string& block) {
  const Part part = FilePart(writeAt_, block.size());
  writeAt_ += block.size();
  // pwrite may write less than asked; written_ moves with each piece, so the next one lands right
  // behind it.
  for (std::size_t put = 0; put < part.n;) {
    const ssize_t n = ::pwrite(fd_, block.data() + part.from + put, part.n - put,
                               static_cast<off_t>(held_ + static_cast<std::int64_t>(written_)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    put += static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  return 0;
}

void UploadSink::DigestBlock(const std::string& block) {
  const Part part = FilePart(digestAt_, block.size());
  digestAt_ += block.size();
  fileDigest_->Add(block.data() + part.from, part.n);
  if (separateDigests_) bodyDigest_.Add(block.data(), block.size());
}

void UploadSink::End(bool whole) {
  if (refusal_) {
    bodyMd5_ = bodyDigest_.Finish();
    return;
  }
  if (writer_) {
    if (!block_.empty() && !error_) Flush();
    const int rc = writer_->Finish();
    hasher_->Finish();
    error_ = error_ ? error_ : rc;
  } else if (!block_.empty()) {
    error_ = WriteBlock(block_);
    DigestBlock(block_);
  }
  block_ = std::string();
  if (::close(fd_) != 0 && !error_) error_ = errno;
  fd_ = -1;
  // Comes before the keeper, which may move fileDigest_ out with TakeDigest.
  bodyMd5_ = separateDigests_ ? bodyDigest_.Finish() : fileDigest_->Peek();
  if (!whole && keeper_) keeper_(*this);
}

}  // namespace emu::transfer
