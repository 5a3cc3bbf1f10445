#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Preparation.h"
#include "support/Emulator.h"

// The engine's requests as the emulator recorded them, one of each kind: the models of the
// requests curl sends.
struct RequestModels {
  support::JournalEntry folder;            // creation of a cloud folder
  support::JournalEntry announce;          // announcement of an upload
  support::JournalEntry uploadData;        // an upload's data
  support::JournalEntry downloadAnnounce;  // request of a download address
  support::JournalEntry downloadData;      // a download's data

  // Keeps the first entry of each kind the journal holds that is still missing.
  void Take(const std::vector<support::JournalEntry>& journal);
  bool Complete() const;
  // The models an upload of a folder of files needs: folder, announcement and data.
  bool CanUpload() const;
};

// One local file to upload, with the digest its announcement carries.
struct LocalFile {
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  std::string digest;
};

// The curl tool sending the engine's requests, each phase (folder, announcements, data) in
// one curl process that reuses its connections; files and replies in a folder of its own.
// One transfer after the other, or up to a number of them at once (--parallel). What this
// process does between the curl runs (bodies, config files, the replies read back) is
// counted apart as the side's preparation.
class CurlSide {
 public:
  CurlSide(const support::Emulator& emulator, std::string folder);

  RequestModels& Models() { return models_; }
  // 0 or 1: one transfer at a time; more: up to that many at once, each on a connection of
  // its own (curl --parallel --parallel-max N), for later runs.
  void SetParallel(int transfers) { parallel_ = transfers; }
  // Creates the cloud folder under parentId, then uploads the files into it. Their digests,
  // which the announcements carry, are taken in the run by md5sum, as the engine takes them.
  bool UploadFolder(const std::string& name, const std::string& parentId, const std::vector<LocalFile>& files);
  bool UploadFiles(std::vector<LocalFile> files, const std::string& parentId);
  // Downloads the content into target, then takes its MD5 with md5sum, as the engine checks
  // a download against the digest the listing gave; true when the digest is digest.
  bool Download(const std::string& contentId, std::uint64_t size, const std::string& target, const std::string& digest);
  // The highest peak memory of a curl process since the last call, in MiB.
  double TakePeakMiB();
  // This process's preparation of the requests since the last call.
  bench::Preparation::Spent TakePreparation() { return preparation_.Take(); }

 private:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Request {
    std::string url;
    std::string method;
    Headers headers;
    std::string body;        // sent as it is (data-binary, from the config); a service body starts with '<'
    std::string uploadFile;  // streamed (upload-file)
    std::string output;
    bool compressed = false;
  };

  // A service request shaped like model with body, its reply going to output.
  Request ServiceRequest(const support::JournalEntry& model, const std::string& body, const std::string& output) const;
  std::string UrlOf(const support::JournalEntry& model) const;
  // The files' digests from one md5sum process; false when it failed.
  bool TakeDigests(std::vector<LocalFile>& files);
  // The files' announcements into parentId, with their digests.
  std::vector<Request> Announcements(const std::vector<LocalFile>& files, const std::string& parentId);
  // The data requests to the addresses the announcements' replies gave; false when a reply
  // gave none.
  bool DataRequests(const std::vector<LocalFile>& files, const std::vector<Request>& announcements,
                    std::vector<Request>& data);
  // Runs the requests in one curl process; true when every one succeeded.
  bool Run(const std::string& name, const std::vector<Request>& requests);
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  const support::Emulator& emulator_;
  std::string folder_;
  RequestModels models_;
  int parallel_ = 0;
  double peakMiB_ = 0;
  bench::Preparation preparation_;
};
