#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Tool/FileMd5.h"

struct evp_md_ctx_st;

// An MD5 over a file's bytes from its start, taken in as many steps as the caller likes:
// each step reads on from where the last one ended, so a file that is still being written
// can be digested as it grows and only its tail is left once it is complete. The caller
// answers for the bytes already read not changing afterwards (Reset starts over when they
// may have). Reads pread(2) in 1 MiB steps unless a reader is given. One thread at a time.
class FileMd5Stream {
 public:
  explicit FileMd5Stream(IFileReadAt* reader = nullptr);
  ~FileMd5Stream();
  FileMd5Stream(const FileMd5Stream&) = delete;
  FileMd5Stream& operator=(const FileMd5Stream&) = delete;

  // The bytes read so far.
  std::uint64_t Offset() const { return offset_; }

  // Reads the file on from Offset() up to end (nothing when end is not past it). 0; -1 when
  // the file cannot be opened or is no regular file, a read fails or the file ends before
  // end; -2 when stop (may be null) was found set before a step. The steps read before a
  // failure or a stop count.
  int ReadTo(const std::wstring& path, std::uint64_t end, const std::atomic<bool>* stop);
  // The same on an open descriptor.
  int ReadTo(int fd, std::uint64_t end, const std::atomic<bool>* stop);

  // The digest of the bytes read; the stream starts over empty either way. false when the
  // digest could not be made.
  bool Take(Md5Digest& digest);

  // Forgets the bytes read.
  void Reset();

 private:
  bool Started();

  IFileReadAt* reader_;
  evp_md_ctx_st* ctx_ = nullptr;
  std::vector<unsigned char> buffer_;  // kept from step to step: no fresh pages per step
  bool started_ = false;
  std::uint64_t offset_ = 0;
};
