#pragma once

#include <cstddef>
#include <string>

// The digest of block digests: the MD5 of every whole block of blockSize bytes, and of the
// last part filled up with zeros to a whole block, each as upper-case hex of its first
// keepBytes bytes, joined; the result is the first keepBytes bytes of the MD5 of that text,
// as upper-case hex. Empty input digests the empty text. blockSize must be positive.
std::string BlockDigest(const unsigned char* data, std::size_t size, std::size_t blockSize, std::size_t keepBytes);

// The plain MD5 of any number of bytes, as 16 bytes.
void Md5Of(const unsigned char* data, std::size_t size, unsigned char (&digest)[16]);
