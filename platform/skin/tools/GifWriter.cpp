/*
 * Builds an animated GIF in memory as one byte string. EncodeGif brings the frames to one pixel
 * layout, counts their colours into a shared palette and writes the header, the colour table and
 * the loop block. Frame then turns each picture's pixels into palette indexes through one Indexer,
 * whose cache carries over between frames, and Compress packs them as LZW codes with a fresh
 * CodeWriter.
 */
#include "GifWriter.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace skintools {
namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kMaxCode = 4095;
constexpr int kPaletteSize = 256;  // index 0 is the transparent colour

// GIF stores 16-bit numbers low byte first: 300 is written as 0x2C, 0x01.
void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

bool Opaque(QRgb pixel) { return qAlpha(pixel) >= 128; }

QRgb Rgb(QRgb pixel) { return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

int Distance(QRgb a, QRgb b) {
  const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
  return r * r + g * g + bl * bl;
}

// Palette entries 1..255: the colours of the opaque pixels, the most frequent first.
std::vector<QRgb> Palette(const std::vector<QImage>& frames) {
  std::map<QRgb, int> counts;
  for (const QImage& frame : frames) {
    for (int y = 0; y < frame.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x)
        if (Opaque(line[x])) ++counts[Rgb(line[x])];
    }
  }
  std::vector<std::pair<int, QRgb>> byCount;
  // Negated counts make the ascending sort put the most frequent colour first; equal counts are
  // ordered by colour value, so the result is repeatable.
  for (const auto& [colour, count] : counts) byCount.emplace_back(-count, colour);
  std::sort(byCount.begin(), byCount.end());
  std::vector<QRgb> palette;
  for (std::size_t i = 0; i < byCount.size() && palette.size() < kPaletteSize - 1; ++i)
    palette.push_back(byCount[i].second);
  return palette;
}

// Maps pixels to file indexes. It keeps a reference to the palette, which must outlive it.
class Indexer {
 public:
  explicit Indexer(const std::vector<QRgb>& palette) : palette_(palette) {}
  unsigned char Of(QRgb pixel) {
    if (!Opaque(pixel)) return 0;
    const QRgb colour = Rgb(pixel);
    const auto known = cache_.find(colour);
    if (known != cache_.end()) return known->second;
    // The palette has an entry here, since an opaque pixel was counted when it was built. Strict
    // comparison gives a tie to the earlier, more frequent colour.
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette_.size(); ++i)
      if (Distance(palette_[i], colour) < Distance(palette_[best], colour)) best = i;
    return cache_[colour] = static_cast<unsigned char>(best + 1);
  }

 private:
  const std::vector<QRgb>& palette_;
  std::unordered_map<QRgb, unsigned char> cache_;
};

// Variable-width codes, least significant bit first, cut into sub-blocks of 255 bytes.
class CodeWriter {
 public:
  void Write(int code, int width) {
    // Fewer than 8 bits wait between calls and a code has at most 12, so bits_ never holds more
    // than 19.
    bits_ |= static_cast<unsigned long>(code) << used_;
    used_ += width;
    while (used_ >= 8) {
      bytes_ += static_cast<char>(bits_ & 0xFF);
      bits_ >>= 8;
      used_ -= 8;
    }
  }
  // Call once, after the last code: the leftover bits are padded with zeros to a full byte but
  // stay in bits_. 600 bytes become blocks of 255, 255 and 90, then the zero length that ends the
  // data.
  std::string Blocks() {
    if (used_ > 0) bytes_ += static_cast<char>(bits_ & 0xFF);
    std::string out;
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, bytes_.size() - at);
      out += static_cast<char>(n);
      out.append(bytes_, at, n);
    }
    return out + '\0';
  }

 private:
  unsigned long bits_ = 0;
  int used_ = 0;
  std::string bytes_;
};

// LZW: current is the code of the longest run matched so far, or -1 before the first pixel. The
// table maps a code and the following index to the code of the longer run. Codes 0..255 are the
// indexes themselves, 256 clears and 257 ends, so the first new entry is 258.
std::string Compress(const std::vector<unsigned char>& indexes) {
  CodeWriter writer;
  std::map<std::pair<int, unsigned char>, int> table;
  int width = kMinCodeSize + 1;
  int next = kClearCode + 1;
  writer.Write(kClearCode, width);
  int current = -1;
  for (unsigned char index : indexes) {
    if (current < 0) {
      current = index;
      continue;
    }
    const auto found = table.find({current, index});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    writer.Write(current, width);
    table[{current, index}] = ++next;
    // The reader's table is one entry behind, so codes widen only once entry 512 exists, not at
    // 511.
    if (next >= (1 << width)) ++width;
    // Codes may not exceed 12 bits, so a full table is announced at the old width and both sides
    // start again with nine bits.
    if (next == kMaxCode) {
      writer.Write(kClearCode, width);
      table.clear();
      width = kMinCodeSize + 1;
      next = kClearCode + 1;
    }
    current = index;
  }
  if (current >= 0) writer.Write(current, width);
  writer.Write(kClearCode, width);
  writer.Write(kClearCode + 1, kMinCodeSize + 1);
  return writer.Blocks();
}

std::string Frame(const QImage& frame, Indexer& indexer, int delayCs) {
  std::string out = "\x21\xF9\x04";
  out += static_cast<char>((2 << 2) | 1);  // restore to the background, transparent index
  Put16(out, delayCs);
  // The transparent index, 0 as Indexer::Of returns it, and then the end of the control block.
  out += '\0';
  out += '\0';
  out += '\x2C';
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, frame.width());
  Put16(out, frame.height());
  out += '\0';
  std::vector<unsigned char> indexes;
  for (int y = 0; y < frame.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = 0; x < frame.width(); ++x) indexes.push_back(indexer.Of(line[x]));
  }
  out += static_cast<char>(kMinCodeSize);
  return out + Compress(indexes);
}

}  // namespace

std::string EncodeGif(const std::vector<QImage>& frames, int delayCs) {
  if (frames.empty()) return {};
  std::vector<QImage> straight;
  for (const QImage& frame : frames) {
    if (frame.size() != frames.front().size()) return {};
    // Undoes premultiplied alpha as well, so that half-transparent edge pixels are counted with
    // their real colour.
    straight.push_back(frame.convertToFormat(QImage::Format_ARGB32));
  }
  const std::vector<QRgb> palette = Palette(straight);
  std::string out = "GIF89a";
  Put16(out, straight.front().width());
  Put16(out, straight.front().height());
  out += static_cast<char>(0xF7);  // a global table of 256 colours
  out += '\0';
  out += '\0';
  // Entry 0 and the entries beyond the palette stay black; the table must have its full 768 bytes
  // whatever the number of colours.
  std::string table(kPaletteSize * 3, '\0');
  for (std::size_t i = 0; i < palette.size(); ++i) {
    table[(i + 1) * 3] = static_cast<char>(qRed(palette[i]));
    table[(i + 1) * 3 + 1] = static_cast<char>(qGreen(palette[i]));
    table[(i + 1) * 3 + 2] = static_cast<char>(qBlue(palette[i]));
  }
  out += table;
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  // A loop count of 0 means endless.
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  Indexer indexer(palette);
  for (const QImage& frame : straight) out += Frame(frame, indexer, delayCs);
  return out + '\x3B';
}

}  // namespace skintools
