/*
 * Computes the expected seeded MD5 by shifting OpenSSL's context words between MD5_Init and the
 * first update; the define must precede the OpenSSL header to silence its deprecation warnings.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "SeededMd5Oracle.h"

#include <openssl/md5.h>

#include "codec/HexDigest.h"

namespace servicetest {

std::string SeededMd5Oracle(std::uint32_t seed, const std::string& bytes) {
  MD5_CTX context;
  unsigned char digest[MD5_DIGEST_LENGTH];
  MD5_Init(&context);
  // Unsigned products and sums wrap modulo 2^32, as MD5 words do.
  context.A += 11u * seed;
  context.B += 71u * seed;
  context.C += 37u * seed;
  context.D += 97u * seed;
  MD5_Update(&context, bytes.data(), bytes.size());
  MD5_Final(digest, &context);
  return UpperHex(digest, sizeof digest);
}

}  // namespace servicetest
