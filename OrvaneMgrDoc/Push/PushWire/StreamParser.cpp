/*
 * Cuts the received bytes into stream items by scanning tags, without building a tree. Feed
 * appends the bytes and repeats NextMarkup until a piece is incomplete or wrong; NextMarkup skips
 * declarations, comments and CDATA through SkipPast and leaves tags to Tag and EndTag.
 * stanzaStart_ holds the state: npos between stanzas, else the offset where the open stanza
 * begins, with its unclosed elements in open_. Both offsets index buffer_, so Consume must shift
 * them when it erases the front.
 */
#include "Push/PushWire/StreamParser.h"

namespace {

constexpr char kStreamElement[] = "stream:stream";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// The name at the start of text (a tag's, after its "<" or "</").
std::string_view LeadingName(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsNameEnd(text[end])) ++end;
  return text.substr(0, end);
}

// Where the tag that starts at `open` ends (its ">", quoted values skipped); npos while it
// has not arrived whole; `bad` for a "<" outside quotes.
std::size_t TagEnd(const std::string& buffer, std::size_t open, bool& bad) {
  // Holds the quote that opened the value, so the other kind is plain text inside it. In <a
  // b="x>y"> the ">" at 7 is skipped and 10 is returned.
  char quote = 0;
  for (std::size_t i = open + 1; i < buffer.size(); ++i) {
    const char c = buffer[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    } else if (c == '<') {
      bad = true;
      return std::string::npos;
    }
  }
  return std::string::npos;
}

}  // namespace

bool StreamParser::Feed(std::string_view bytes, std::vector<StreamItem>& out) {
  if (failed_) return false;
  buffer_.append(bytes);
  Step step = Step::Done;
  while (step == Step::Done) step = NextMarkup(out);
  // An open stanza is kept from its "<", however far pos_ has moved on, because its text is cut
  // from the buffer once it closes.
  Consume(stanzaStart_ == std::string::npos ? pos_ : stanzaStart_);
  // Measured after Consume: one read may bring more than the limit in whole stanzas, as only the
  // bytes still held count. Items found before a failure stay in out.
  if (step == Step::Failed || buffer_.size() > kMaxStanzaBytes) failed_ = true;
  return !failed_;
}

void StreamParser::Reset() {
  buffer_.clear();
  pos_ = 0;
  stanzaStart_ = std::string::npos;
  open_.clear();
  failed_ = false;
}

// Text between markup is skipped (blanks between stanzas) or kept with its stanza.
StreamParser::Step StreamParser::NextMarkup(std::vector<StreamItem>& out) {
  const std::size_t open = buffer_.find('<', pos_);
  if (open == std::string::npos) {
    pos_ = buffer_.size();
    return Step::NeedMore;
  }
  pos_ = open;
  const std::string_view rest = std::string_view(buffer_).substr(open);
  // A lone "<" does not tell the kind of markup yet; pos_ stays on it for the next Feed.
  if (rest.size() < 2) return Step::NeedMore;
  if (rest[1] == '?') return SkipPast("?>");
  if (rest[1] != '!') return Tag(out);
  if (StartsWith(rest, "<!--")) return SkipPast("-->");
  if (StartsWith(rest, "<![CDATA[")) return stanzaStart_ == std::string::npos ? Step::Failed : SkipPast("]]>");
  // The arguments are swapped on purpose: rest may be a cut-off opener. "<!-" waits for more
  // bytes, "<!D" fails.
  const bool prefix = StartsWith("<!--", rest) || StartsWith("<![CDATA[", rest);
  return prefix ? Step::NeedMore : Step::Failed;
}

StreamParser::Step StreamParser::SkipPast(std::string_view terminator) {
  const std::size_t at = buffer_.find(terminator, pos_ + 2);
  if (at == std::string::npos) return Step::NeedMore;
  pos_ = at + terminator.size();
  return Step::Done;
}

StreamParser::Step StreamParser::Tag(std::vector<StreamItem>& out) {
  bool bad = false;
  const std::size_t close = TagEnd(buffer_, pos_, bad);
  if (bad) return Step::Failed;
  if (close == std::string::npos) return Step::NeedMore;
  if (buffer_[pos_ + 1] == '/') return EndTag(close, out);
  const std::string name(LeadingName(std::string_view(buffer_).substr(pos_ + 1, close - pos_ - 1)));
  if (name.empty()) return Step::Failed;
  const bool selfClosing = buffer_[close - 1] == '/';
  const std::size_t start = pos_;
  pos_ = close + 1;
  if (stanzaStart_ != std::string::npos) {
    // A self-closing element has no end tag to pop it, so it is not pushed.
    if (!selfClosing) open_.push_back(name);
    return Step::Done;
  }
  // The header opens no stanza; otherwise all that follows would be held as its content until the
  // stream ended.
  if (name == kStreamElement) {
    out.push_back({StreamItem::Kind::StreamOpen, name, buffer_.substr(start, pos_ - start)});
    if (selfClosing) out.push_back({StreamItem::Kind::StreamEnd, name, {}});
  } else if (selfClosing) {
    out.push_back({StreamItem::Kind::Stanza, name, buffer_.substr(start, pos_ - start)});
  } else {
    stanzaStart_ = start;
    open_.assign(1, name);
  }
  return Step::Done;
}

StreamParser::Step StreamParser::EndTag(std::size_t close, std::vector<StreamItem>& out) {
  // A view into buffer_, valid below because only Consume erases bytes, after the loop in Feed.
  const std::string_view name = LeadingName(std::string_view(buffer_).substr(pos_ + 2, close - pos_ - 2));
  pos_ = close + 1;
  if (stanzaStart_ == std::string::npos) {
    if (name != kStreamElement) return Step::Failed;
    out.push_back({StreamItem::Kind::StreamEnd, std::string(name), {}});
    return Step::Done;
  }
  if (name != open_.back()) return Step::Failed;
  open_.pop_back();
  // For <a><b></b></a> open_ is a, then a b, then a, then empty; only the last step gives an item.
  if (!open_.empty()) return Step::Done;
  out.push_back({StreamItem::Kind::Stanza, std::string(name), buffer_.substr(stanzaStart_, pos_ - stanzaStart_)});
  stanzaStart_ = std::string::npos;
  return Step::Done;
}

// upTo is at most pos_, so nothing wraps below zero: with stanzaStart_ 40 and pos_ 90, they become
// 0 and 50.
void StreamParser::Consume(std::size_t upTo) {
  if (upTo == 0) return;
  buffer_.erase(0, upTo);
  pos_ -= upTo;
  if (stanzaStart_ != std::string::npos) stanzaStart_ -= upTo;
}
