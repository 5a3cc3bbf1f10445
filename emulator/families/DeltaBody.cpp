/*
 * Rebuilds a complete file from a multipart body whose parts either carry new bytes or name a
 * range of the base copy. Reader cuts what it has read off the front of body_ and appends each
 * part's content to file_, whose size is also the position where the next part must start. Parts
 * therefore have to come in file order, without gaps or overlaps. The first rule broken sets the
 * error text and no file is returned, not even a partial one.
 */
#include "families/DeltaBody.h"

#include <cstdint>
#include <map>

namespace emu::transfer {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Compared byte for byte, so the odd spellings and the range "0--1" must stay as they are.
constexpr std::string_view kEmptyList =
    "Context-Type: application/octect-stream;\r\nContent-Transfer-Encoding: 8bit\r\nRange:bytes=0--1\r\nClientSrv:0\r\n";

struct Span {
  std::int64_t first = 0;
  std::int64_t length = 0;
};

// "first-last" with last >= first - 1, both small enough to hold a file.
std::optional<Span> ParseSpan(std::string_view text) {
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits) -> std::optional<std::int64_t> {
    // At most 12 digits keeps stoll from throwing and leaves the later sums far below the 64-bit
    // limit.
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    return std::stoll(std::string(digits));
  };
  std::optional<std::int64_t> first = number(text.substr(0, dash));
  std::optional<std::int64_t> last = number(text.substr(dash + 1));
  // Both ends are inclusive: "0-99" has length 100, and "5-4" is an allowed empty span.
  if (!first || !last || *last < *first - 1) return std::nullopt;
  return Span{*first, *last - *first + 1};
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Walks the body; every step either advances or records why it cannot.
class Reader {
 public:
  Reader(std::string_view body, std::string_view boundary, std::string_view base, std::string* error)
      : body_(body), delimiter_("--" + std::string(boundary)), base_(base), error_(error) {}

  // Good for one call per Reader, since Walk uses up body_ and the result is moved out of file_.
  std::optional<std::string> Run() {
    if (!Walk()) return std::nullopt;
    return std::move(file_);
  }

 private:
  bool Walk() {
    if (!Take(delimiter_) || !Take(kCrLf)) return Fail("no opening delimiter");
    // An empty file is matched as a whole because it would fail as a normal part: its headers have
    // no empty line after them, and ParseSpan refuses "0--1".
    if (body_ == std::string(kEmptyList) + delimiter_ + "--") return true;
    while (true) {
      if (!Part()) return false;
      if (!Take(delimiter_)) return Fail("a part is not followed by the delimiter");
      // The body must end right after the closing "--"; even a final line end is refused.
      if (Take("--")) return body_.empty() || Fail("bytes after the end");
      if (!Take(kCrLf)) return Fail("a delimiter without its line end");
    }
  }

  bool Take(std::string_view text) {
    if (!body_.starts_with(text)) return false;
    body_.remove_prefix(text.size());
    return true;
  }

  bool Fail(const char* why) {
    *error_ = why;
    return false;
  }

  // The header lines of a part up to the empty line.
  bool Headers(std::map<std::string, std::string, std::less<>>* headers) {
    while (!Take(kCrLf)) {
      const std::size_t end = body_.find(kCrLf);
      // The colon is sought within this line only. The first one splits it, so a value may contain
      // more, and a repeated name keeps its last value.
      const std::size_t colon = body_.substr(0, end).find(':');
      if (end == std::string_view::npos || colon == std::string_view::npos) return Fail("a broken header");
      (*headers)[std::string(body_.substr(0, colon))] = std::string(Trimmed(body_.substr(colon + 1, end - colon - 1)));
      body_.remove_prefix(end + 2);
    }
    return true;
  }

  bool Part() {
    std::map<std::string, std::string, std::less<>> headers;
    if (!Headers(&headers)) return false;
    const std::string& range = headers["Range"];
    std::optional<Span> target = range.starts_with("bytes=") ? ParseSpan(range.substr(6)) : std::nullopt;
    // After a part "bytes=0-99" file_ holds 100 bytes, so the next range must start at 100. A
    // missing Range header reads as empty text and fails here too.
    if (!target || target->first != static_cast<std::int64_t>(file_.size())) return Fail("a part out of place");
    const std::string& kind = headers["ClientSrv"];
    if (kind == "1") return Copy(*target);
    if (kind == "0") return Bytes(*target);
    return Fail("a part of unknown kind");
  }

  bool Copy(const Span& target) {
    const std::size_t end = body_.find(delimiter_);
    const std::string_view xml = body_.substr(0, end);
    const std::size_t open = xml.find("<srcRange>");
    const std::size_t close = xml.find("</srcRange>");
    if (end == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos ||
        close < open) {
      return Fail("a copy part without its source");
    }
    std::optional<Span> source = ParseSpan(xml.substr(open + 10, close - open - 10));
    // Source and target must be equally long: source 200-299 fits target 0-99 and needs a base of
    // at least 300 bytes. This check also keeps the substr below within the base.
    if (!source || source->length != target.length || source->first + source->length > std::int64_t(base_.size())) {
      return Fail("a copy part beyond the cloud copy");
    }
    file_.append(base_.substr(static_cast<std::size_t>(source->first), static_cast<std::size_t>(source->length)));
    // The delimiter itself is left for Walk to take.
    body_.remove_prefix(end);
    return true;
  }

  bool Bytes(const Span& target) {
    const auto length = static_cast<std::size_t>(target.length);
    // The bytes are measured by the range, not by searching for the delimiter, so they may contain
    // it. The size is tested first because substr throws past the end; the closing line end is
    // consumed but not added to the file.
    if (body_.size() < length || !body_.substr(length).starts_with(kCrLf)) return Fail("a short bytes part");
    file_.append(body_.substr(0, length));
    body_.remove_prefix(length + kCrLf.size());
    return true;
  }

  std::string_view body_;
  const std::string delimiter_;
  const std::string_view base_;
  std::string* error_;
  std::string file_;
};

}  // namespace

std::optional<std::string> RebuildFromDelta(std::string_view body, std::string_view boundary, std::string_view base,
                                            std::string* error) {
  return Reader(body, boundary, base, error).Run();
}

}  // namespace emu::transfer
