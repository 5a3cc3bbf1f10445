#pragma once

#include <string>

#include "plat/Export.h"

// Static tool functions of the service library: file and block digests, once values,
// GUIDs, text replacement, nested folders, HTTP status lines, and gzip of buffers and
// files. Digests are standard MD5 as upper-case hex. Every function stands alone and may
// run on any thread; failures are return values, never exceptions.
class ORVANE_EXPORT CToolsHelp {
 public:
  // Appends the 32 hex digits of the file's MD5 to the text in buffer (size characters,
  // terminator included). 0, or -1 (logged) for a null buffer or path or a size of 32 or
  // less, and -1 when the file cannot be read or the digits do not fit behind the text.
  static int MD5File(wchar_t* buffer, int size, const wchar_t* path);

  // The file, mapped read-only (never created): kind 1 gives Md5PartiallyMd5 of its bytes,
  // kind 2 their plain MD5. Empty for other kinds, a block size below 1, or a file that
  // cannot be mapped (missing or empty; logged).
  static std::string Md5CalFile(const std::wstring& path, int blockSize, int kind);
  // The MD5 of the joined MD5 texts of every block (the last one zero-filled to a whole
  // block). Empty for a block size below 1, a negative length or null bytes.
  static std::string Md5PartiallyMd5(const unsigned char* bytes, int length, int blockSize);
  // As Md5PartiallyMd5 over the text's ANSI code page bytes, keeping the first 6 bytes of
  // every digest: 12 hex digits. The middle argument is not used.
  static std::wstring Md5GuidMd5(const std::wstring& text, int unused, int blockSize);

  // The once value of signed requests, such as 409616.53422; takes 10 ms. Always 1.
  static int GetMD5_GUID(std::wstring& out);
  // A random GUID in braces, upper-case; false, out untouched, when no randomness is had.
  static bool NewGuid(std::wstring& out);

  // Replaces every occurrence, left to right; inserted text is never searched again. An
  // empty search text changes nothing.
  static void stringReplace(std::wstring& text, const std::wstring& find, const std::wstring& put);
  // Creates the folder before every '/' but the first ("/a/b/c" makes /a and /a/b; a
  // trailing '/' makes the last part a folder too). True when the last of them was newly
  // made: false when it already existed, could not be made, or there was none.
  static bool createMultipleDirectory(const std::wstring& path);
  // The decimal number between the first blank after "HTTP" and the next blank (its
  // leading digits, 0 when none); -1 without "HTTP" or without a blank after it.
  static int GetReturnCode(const std::wstring& statusLine);

  // gzip (operating-system byte 255) or, without the flag, raw deflate data of the input
  // into out; *outLength is the capacity on entry and the produced length on success. 0,
  // -1 for failure (also empty input), or the number of input bytes left when out filled.
  static int gzcompress(const unsigned char* in, unsigned long length, unsigned char* out,
                        unsigned long* outLength, bool gzip);
  // Inflates a whole gzip stream (gzdecompress) or a gzip or zlib stream (httpgzdecompress)
  // into out; *outLength as above. 0, or -1 when the stream is damaged, incomplete or does
  // not fit.
  static int gzdecompress(const unsigned char* in, unsigned long length, unsigned char* out,
                          unsigned long* outLength);
  static int httpgzdecompress(const unsigned char* in, unsigned long length, unsigned char* out,
                              unsigned long* outLength);
  // Whole files, read-only on the source side; the target is written under a temporary name
  // and renamed into place. An empty or missing source fails; a source that inflates to
  // more than 30 times its size does not decompress.
  static bool gzcompressFile(const std::wstring& source, const std::wstring& target);
  static bool gzDecompressFile(const std::wstring& source, const std::wstring& target);
};
