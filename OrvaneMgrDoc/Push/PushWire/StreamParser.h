#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the stream reader found: the server's stream header, its stream end, or one whole
// top-level element (a stanza) with its name and its bytes.
struct StreamItem {
  enum class Kind { StreamOpen, StreamEnd, Stanza };
  Kind kind = Kind::Stanza;
  std::string name;  // the stanza's element name, as written (prefix included)
  std::string text;  // the stanza's bytes, from its "<" to its last ">"
};

// Reads an XMPP stream as it arrives, over a buffer of its own: bytes go in as they were
// received, however the reads cut them, and every item that became whole comes out once, in
// order. A stanza split across reads waits in the buffer for its end; several in one read
// all come out. Declarations, comments and the blanks between stanzas are skipped. The
// stream header stands alone; the stanzas are the elements directly inside it (or at the
// top, for a server that sends none).
//
// One connection's stream, one thread at a time; Reset for the next connection.
class StreamParser {
 public:
  // A stanza, or a piece of markup, that has not ended within this many bytes is an error.
  static constexpr std::size_t kMaxStanzaBytes = std::size_t{1} << 20;

  // Appends bytes and adds the items that became whole to out. False on an error (markup
  // that is not XML, an end tag that does not close the element open, a stanza over the
  // limit): the stream
  // cannot be read on and the connection must be dropped; the parser stays failed until
  // Reset.
  bool Feed(std::string_view bytes, std::vector<StreamItem>& out);
  void Reset();

  // Bytes held for an item not yet whole.
  std::size_t Pending() const { return buffer_.size(); }

 private:
  enum class Step { Done, NeedMore, Failed };

  Step NextMarkup(std::vector<StreamItem>& out);
  Step SkipPast(std::string_view terminator);
  Step Tag(std::vector<StreamItem>& out);
  Step EndTag(std::size_t close, std::vector<StreamItem>& out);
  void Consume(std::size_t upTo);

  std::string buffer_;   // from the first byte not consumed
  std::size_t pos_ = 0;  // the next byte to read in buffer_
  std::size_t stanzaStart_ = std::string::npos;  // in buffer_, while a stanza is open
  std::vector<std::string> open_;  // the elements open in the current stanza, itself first
  bool failed_ = false;
};
