#pragma once

#include <string>
#include <string_view>

namespace emu {

// True when an Accept-Encoding value admits gzip ("gzip", "x-gzip" or "*", not with q=0).
bool AcceptsGzip(std::string_view acceptEncoding);

// True for content types worth compressing: text/*, XML and JSON.
bool IsTextContent(std::string_view contentType);

// The gzip (RFC 1952) form of data; false only when zlib fails.
bool GzipCompress(std::string_view data, std::string* out);

}  // namespace emu
