#pragma once

#include <string>

// Inflates a reply body that its headers say is compressed.
class CCheckAndGUnzip {
 public:
  // headers: the reply's header block ("Name: value" lines), or null or empty when there
  // are none. With headers, one named Content-Encoding (any case) must carry "gzip" or
  // "deflate" (exactly so) in its value, else 0 and a log line. The gzip or zlib stream in
  // compressed is then inflated and appended to out: 1 when the whole stream was there,
  // else 0 with out unchanged. Any thread.
  static int GetUnZipString(std::string& out, const std::string& compressed, const wchar_t* headers);
};
