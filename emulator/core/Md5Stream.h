#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace emu {

// MD5 of bytes that arrive in pieces. One thread at a time.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;

  void Add(const char* data, std::size_t n);
  // Adds what the descriptor reads from its start to its end; false when it cannot be read.
  bool AddFile(int fd);
  // Upper-case hexadecimal of everything added so far; the stream goes on.
  std::string Peek() const;
  // Upper-case hexadecimal of everything added; the stream is spent afterwards.
  std::string Finish();

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> context_;
};

// Upper-case hexadecimal MD5 of what a descriptor reads from its start; empty when it
// cannot be read.
std::string Md5OfFile(int fd);

}  // namespace emu
