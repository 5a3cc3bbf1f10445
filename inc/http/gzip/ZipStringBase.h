#pragma once

#include <zlib.h>

// The zlib stream record that a streaming compressor or inflater owns. The derived class
// sets the stream up on first use and marks it ready; the record is then ended with the
// function its kind needs (deflateEnd or inflateEnd) when the object goes.
class CZipStringBase {
 public:
  CZipStringBase(const CZipStringBase&) = delete;
  CZipStringBase& operator=(const CZipStringBase&) = delete;

 protected:
  using EndFunction = int (*)(z_streamp);

  explicit CZipStringBase(EndFunction end) : end_(end) {}
  ~CZipStringBase() {
    if (ready_) end_(&stream_);
  }

  z_stream stream_{};
  bool ready_ = false;  // set up; ended with the object
  bool ended_ = false;  // the stream has reached its end (Z_STREAM_END)

 private:
  EndFunction end_;
};
