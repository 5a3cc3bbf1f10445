#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emu::push {

// Cuts what a client writes on the stream into the stream header, the stream end and whole
// top-level elements, however its writes were cut. Enough for the client's texts: an
// element ends with its start tag when that closes itself, else at the first end tag of its
// name. One connection, one thread.
class StanzaReader {
 public:
  static constexpr std::size_t kMaxPending = 64 * 1024;

  struct Piece {
    enum class Kind { Header, End, Element };
    Kind kind = Kind::Element;
    std::string name;
    std::string text;
  };

  // False for bytes that are no XML stream or more than kMaxPending bytes of an unfinished
  // piece.
  bool Add(std::string_view bytes, std::vector<Piece>& out);

 private:
  // The piece at the start of the buffer, taken; false while it is incomplete.
  bool Take(std::vector<Piece>& out, bool& bad);

  std::string buffer_;
};

}  // namespace emu::push
