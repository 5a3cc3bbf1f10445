#include "core/Gzip.h"

#include <strings.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>

namespace emu {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct Coding {
  std::string_view name;
  bool admitted = true;  // weight above zero
};

// "gzip;q=0.5" -> {"gzip", true}; a weight that is not a number counts as 1.
Coding ParseCoding(std::string_view item) {
  auto semicolon = item.find(';');
  Coding coding{Trim(item.substr(0, semicolon))};
  if (semicolon == std::string_view::npos) return coding;
  std::string_view param = Trim(item.substr(semicolon + 1));
  if (!param.starts_with("q=") && !param.starts_with("Q=")) return coding;
  std::string weight(param.substr(2));
  char* end = nullptr;
  double q = std::strtod(weight.c_str(), &end);
  coding.admitted = end == weight.c_str() || q > 0.0;
  return coding;
}

// The smallest window (2^9 .. 2^15 bytes) that holds the whole of a body of that size, and
// a hash table scaled with it: zlib's defaults take some 256 KiB, which a small reply spends
// more time setting up and returning than compressing.
struct DeflateSizes {
  int windowBits = 9;
  int memLevel = 2;
};

DeflateSizes SizesFor(std::size_t bytes) {
  DeflateSizes sizes;
  while (sizes.windowBits < 15 && (std::size_t{1} << sizes.windowBits) < bytes) ++sizes.windowBits;
  sizes.memLevel = sizes.windowBits - 7;
  return sizes;
}

}  // namespace

// A coding named explicitly decides over "*".
bool AcceptsGzip(std::string_view acceptEncoding) {
  std::optional<bool> named;
  std::optional<bool> star;
  while (!acceptEncoding.empty()) {
    auto comma = acceptEncoding.find(',');
    Coding coding = ParseCoding(acceptEncoding.substr(0, comma));
    if (EqualsNoCase(coding.name, "gzip") || EqualsNoCase(coding.name, "x-gzip")) {
      named = named.value_or(false) || coding.admitted;
    } else if (coding.name == "*") {
      star = coding.admitted;
    }
    if (comma == std::string_view::npos) break;
    acceptEncoding.remove_prefix(comma + 1);
  }
  return named ? *named : star.value_or(false);
}

bool IsTextContent(std::string_view contentType) {
  std::string_view type = Trim(contentType.substr(0, contentType.find(';')));
  if (type.size() >= 5 && ::strncasecmp(type.data(), "text/", 5) == 0) return true;
  for (std::string_view suffix : {"/xml", "+xml", "/json", "+json"}) {
    if (type.size() > suffix.size() &&
        EqualsNoCase(type.substr(type.size() - suffix.size()), suffix)) {
      return true;
    }
  }
  return false;
}

bool GzipCompress(std::string_view data, std::string* out) {
  z_stream zs{};
  const DeflateSizes sizes = SizesFor(data.size());
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, sizes.windowBits + 16, sizes.memLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out->resize(deflateBound(&zs, data.size()));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out->data());
  zs.avail_out = static_cast<uInt>(out->size());
  int rc = deflate(&zs, Z_FINISH);
  out->resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace emu
