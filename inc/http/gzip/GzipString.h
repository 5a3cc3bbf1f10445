#pragma once

#include <string>

#include "http/gzip/ZipStringBase.h"

namespace plat {
class File;
}

// Compresses a file into a gzip stream (no name, no comment, time 0) that is pulled chunk
// by chunk: the file is read in pieces of at most 1,024 bytes, each followed by a sync
// flush, and the stream is finished at the end of the file. One thread at a time; the
// source is not owned and must stay open while chunks are pulled (closing it makes the
// next pull fail).
class CGzipString : public CZipStringBase {
 public:
  // source may be null until SetSource; name appears only in log lines.
  CGzipString(plat::File* source, const std::wstring& name);
  ~CGzipString() = default;

  // Reads from source from now on; the stream goes on where it was.
  void SetSource(plat::File* source, const std::wstring& name);

  // Fills out with compressed bytes until it is full or the stream is finished; consumed
  // is the number of file bytes the stream took in, produced the bytes written. 0 done
  // (also once the stream has ended, or for no output room, with nothing produced), 1
  // output filled before any buffered input was taken, -1 read error, -2 deflate error, -3
  // stream set-up error. After a failure the stream is broken (its input cannot be taken
  // back) and every later call returns the same code. Once the end of the file was seen the
  // stream is finished: bytes appended to the file later are not read.
  int CompressData(unsigned char* out, unsigned capacity, unsigned* consumed, unsigned* produced);

  // CompressData for the upload read function: 1 success, 0 failure. A failed pull clears
  // out, reports nothing consumed or produced and moves the source back to where it was.
  int GetNextChunk(unsigned char* out, unsigned capacity, unsigned* consumed, unsigned* produced);

  // Compresses one buffer into a complete gzip stream of its own. 1 and produced set when
  // the whole stream fitted into capacity, else 0.
  static int CompressBuffer(unsigned char* out, unsigned capacity, const unsigned char* in, unsigned length,
                            unsigned* produced);

 private:
  int InitStream(unsigned char* out, unsigned capacity);
  bool ReadMore();
  int Deflate(int flush);
  int Fail(int code);
  int FinishChunk(int flush, int result, unsigned long inBefore, unsigned long outBefore, unsigned* consumed,
                  unsigned* produced);

  plat::File* source_;
  std::wstring name_;
  gz_header header_{};
  unsigned char input_[1024];
  unsigned buffered_ = 0;
  bool finishing_ = false;  // the end of the file was seen; every deflate call finishes
  int failure_ = 0;
};
