#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace emu {

// A reply body read piece by piece as the connection takes it, instead of one held in
// memory. Read is called on the server's worker thread that sends the reply.
class ReplySource {
 public:
  virtual ~ReplySource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies the n bytes at offset (offset + n at most Size()); false when they cannot be read.
  virtual bool Read(std::uint64_t offset, char* buffer, std::size_t n) const = 0;
  // The body goes out in writes of at most this many bytes, PieceGapMs apart (0: in the
  // frame's own blocks), to play a peer whose answers arrive split.
  virtual std::size_t PieceBytes() const { return 0; }
  virtual int PieceGapMs() const { return 0; }
};

// A body in memory sent in pieces of pieceBytes, gapMs apart.
class PiecedSource : public ReplySource {
 public:
  PiecedSource(std::string body, std::size_t pieceBytes, int gapMs)
      : body_(std::move(body)), pieceBytes_(pieceBytes), gapMs_(gapMs) {}

  std::uint64_t Size() const override { return body_.size(); }
  bool Read(std::uint64_t offset, char* buffer, std::size_t n) const override;
  std::size_t PieceBytes() const override { return pieceBytes_; }
  int PieceGapMs() const override { return gapMs_; }

 private:
  std::string body_;
  std::size_t pieceBytes_;
  int gapMs_;
};

// size bytes of XML text made as they are read, never held: the opening of a service reply,
// then filler. Plays a server whose answer has no end worth reading.
class FillerSource : public ReplySource {
 public:
  explicit FillerSource(std::uint64_t size) : size_(size) {}

  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, char* buffer, std::size_t n) const override;

 private:
  std::uint64_t size_;
};

// A byte range of a file opened once: a file removed afterwards is still served whole.
class FileSource : public ReplySource {
 public:
  // The whole file at path; null when it cannot be opened.
  static std::shared_ptr<const FileSource> Open(const std::string& path);

  std::uint64_t Size() const override { return length_; }
  bool Read(std::uint64_t offset, char* buffer, std::size_t n) const override;
  // length bytes from first of this range (first + length at most Size()).
  std::shared_ptr<const FileSource> Slice(std::uint64_t first, std::uint64_t length) const;

 private:
  struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
  };

  FileSource(std::shared_ptr<const Descriptor> file, std::uint64_t first, std::uint64_t length)
      : file_(std::move(file)), first_(first), length_(length) {}

  std::shared_ptr<const Descriptor> file_;
  std::uint64_t first_;
  std::uint64_t length_;
};

}  // namespace emu
