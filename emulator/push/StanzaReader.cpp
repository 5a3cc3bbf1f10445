/*
 * Collects received bytes in a buffer and cuts finished pieces off its front. Add calls Take until
 * it meets an incomplete or bad piece; an incomplete one waits for the next bytes.
 */
#include "push/StanzaReader.h"

#include <algorithm>

namespace emu::push {

namespace {

std::string NameAt(const std::string& text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && text[end] != ' ' && text[end] != '>' && text[end] != '/' && text[end] != '\t' &&
         text[end] != '\r' && text[end] != '\n')
    ++end;
  return text.substr(from, end - from);
}

}  // namespace

bool StanzaReader::Add(std::string_view bytes, std::vector<Piece>& out) {
  buffer_.append(bytes);
  bool bad = false;
  while (Take(out, bad)) {
  }
  // Measured after the finished pieces are gone, so a large batch of complete elements passes.
  return !bad && buffer_.size() <= kMaxPending;
}

bool StanzaReader::Take(std::vector<Piece>& out, bool& bad) {
  // Drops text between elements; without a < the whole buffer goes.
  buffer_.erase(0, std::min(buffer_.find('<'), buffer_.size()));
  if (buffer_.size() < 2) return false;
  std::size_t end = buffer_.find(buffer_[1] == '?' ? "?>" : ">");
  if (end == std::string::npos) return false;
  // For <a/> the > is at 3 and end becomes 4, so end - 2 is the slash tested below.
  end += buffer_[1] == '?' ? 2 : 1;
  Piece piece;
  if (buffer_[1] == '/') {
    if (NameAt(buffer_, 2) != "stream:stream") return bad = true, false;
    piece.kind = Piece::Kind::End;
  } else if (buffer_[1] != '?') {
    piece.name = NameAt(buffer_, 1);
    if (piece.name == "stream:stream") {
      piece.kind = Piece::Kind::Header;
    } else if (buffer_[end - 2] != '/') {
      const std::string close = "</" + piece.name + ">";
      const std::size_t at = buffer_.find(close, end);
      if (at == std::string::npos) return false;
      end = at + close.size();
    }
    piece.text = buffer_.substr(0, end);
  }
  buffer_.erase(0, end);
  // An XML declaration has no text and is dropped here; the stream end has none either but must be
  // reported.
  if (!piece.text.empty() || piece.kind == Piece::Kind::End) out.push_back(std::move(piece));
  return true;
}

}  // namespace emu::push
