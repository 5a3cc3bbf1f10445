#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Reply.h"
#include "core/ReplySource.h"

namespace emu {

// An inclusive range of bytes; no last byte means to the end.
struct ByteRange {
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;
};

// Digits only, at most 18 of them; nullopt otherwise.
std::optional<std::uint64_t> ParseDecimal(std::string_view text);
// "a-[b]" with such numbers and b not below a; nullopt otherwise.
std::optional<ByteRange> ParseByteRange(std::string_view text);
// The same after "bytes=", as a Range header carries it.
std::optional<ByteRange> ParseRangeHeader(std::string_view header);
// The first byte such a header asks for: 0 without a header, -1 when it does not parse.
std::int64_t RangeStart(std::string_view header);

// 206 with bytes first..last and its Content-Range, last cut at the end of bytes; 416 when
// first is past the end. A first one beyond last gives an empty slice.
Reply SliceReply(const std::string& bytes, std::uint64_t first, std::optional<std::uint64_t> last);
// The same for a file, its slice read as it is sent.
Reply SliceReply(const std::shared_ptr<const FileSource>& file, std::uint64_t first, std::optional<std::uint64_t> last);

}  // namespace emu
