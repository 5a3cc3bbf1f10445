#pragma once

#include <optional>
#include <string>

#include "http/curl/DownLoadUpLoadBase.h"
#include "http/curl/DownloadResume.h"

namespace plat::http {
class HttpRequest;
}

// A download into the task's file. It resumes at the task's bytes done: Prepare cuts the
// file there (nothing of an old tail stays), and the first block of the reply decides
// whether the reply continues the file, restarts it from 0, or is refused. Blocks are
// gathered and written a few hundred KiB at a time; the task's bytes done count what is in
// the file. The file never grows past the whole file's size (the task's total as its owner
// set it, else the end of the requested range): a reply that brings more (a broken server,
// or one without a length) is cut there and the transfer fails.
struct tagDownLoadCurl : tagDownLoadUpLoadBase {
  tagDownLoadCurl(plat::File* file, tagTaskInfo* task, void* owner)
      : tagDownLoadUpLoadBase(file, task, owner, KIND_DOWNLOAD) {}

  // Before sending: notes where the download starts, cuts the file to the bytes done, moves
  // to them, and takes the total from the header text while the task has none. false when
  // there is no task or the file could not be cut or moved.
  bool Prepare(const std::wstring& header);

  // The write function: the count taken, or 0 to end the transfer as failed.
  int WriteBlock(plat::http::HttpRequest* request, const char* data, unsigned int length);

 protected:
  bool Drain(plat::INT64 id) override;

 private:
  bool AcceptReply(const std::string& responseHeader, plat::INT64 id);
  bool Restart();
  void TakeLimit();
  // How many of length more bytes fit below the total size.
  unsigned int Fitting(unsigned int length) const;

  std::string m_pending;  // taken, not yet written

  ResumeStart m_start;
  std::optional<ResumeVerdict> m_verdict;  // decided at the first block
  plat::UINT64 m_end = 0;    // the whole file's size; 0 unknown
  plat::UINT64 m_taken = 0;  // where the next byte taken goes in the file
};
