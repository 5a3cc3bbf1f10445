#pragma once

#include <string>

#include "http/curl/DownLoadUpLoadBase.h"
#include "http/gzip/GzipString.h"

namespace plat::http {
class HttpRequest;
}

// An upload from the task's file, from its bytes done to the end of the file, plain or
// gzip-compressed on the fly (the task's compressed flag). Reads shrink while the
// slow-down factor is above 0.
struct tagCurlUpLoad : tagDownLoadUpLoadBase {
  tagCurlUpLoad(plat::File* file, tagTaskInfo* task, void* owner);

  // Before sending: the total from the header text, else the file's size, while the task
  // has none; the file moved to the bytes done. false when there is no task or the file
  // could not be measured or moved.
  bool Prepare(const std::wstring& header);

  // The read function: the count given, 0 at the end of the body, below 0 to fail the
  // transfer (stopped or closed -1, compression -2, read -3).
  int ReadBlock(plat::http::HttpRequest* request, char* buffer, unsigned int size);

 private:
  unsigned int ChunkSize(unsigned int size) const;
  int ReadPlain(plat::INT64 id, char* buffer, unsigned int chunk);
  int ReadCompressed(plat::INT64 id, char* buffer, unsigned int chunk);

  CGzipString m_gzip;
};
