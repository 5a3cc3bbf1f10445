#pragma once

#include <map>
#include <string>

#include "plat/Clock.h"

class CPendingDeletions;
class CStagedFiles;
class CViewClipboard;
class IViewDropHost;
struct StagedItems;

// What a view does when a copy of one of its staged files shows up in a local folder: the
// copy is deleted and the items behind its key are downloaded into that folder. Only names
// of staged files count; notices of the same key within 100 ms are one.
//
// View's thread only; everything handed in must outlive the object.
class CStagedFileNotice {
 public:
  static constexpr std::uint64_t kDebounceMs = 100;

  CStagedFileNotice(IViewDropHost& host, CStagedFiles& staged, CViewClipboard& clipboard, StagedItems& drag,
                    CPendingDeletions& deletions, plat::Clock& clock)
      : host_(host), staged_(staged), clipboard_(clipboard), drag_(drag), deletions_(deletions), clock_(clock) {}
  CStagedFileNotice(const CStagedFileNotice&) = delete;
  CStagedFileNotice& operator=(const CStagedFileNotice&) = delete;

  // A file was created at path; true when it started a download.
  bool OnCreated(const std::wstring& path);

 private:
  // False when the key was seen less than kDebounceMs ago.
  bool Accept(const std::wstring& key);

  IViewDropHost& host_;
  CStagedFiles& staged_;
  CViewClipboard& clipboard_;
  StagedItems& drag_;
  CPendingDeletions& deletions_;
  plat::Clock& clock_;
  std::map<std::wstring, std::uint64_t> seen_;  // key to the tick it was last accepted
};
