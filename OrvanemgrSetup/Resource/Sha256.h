#pragma once

#include <memory>
#include <string_view>

#include "Resource/ResourceFormat.h"

namespace setupres {

// An incremental SHA-256 over OpenSSL's EVP interface. One thread at a time.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  Digest Finish();

  static Digest Of(std::string_view bytes);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace setupres
