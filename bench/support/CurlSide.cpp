/*
 * Replays recorded requests through the curl tool. Each phase fills Request values from the
 * models, Run writes them as one config file and starts one curl on it, and the next phase reads
 * the replies that curl left in the side's folder. The models must therefore be filled first, and
 * the phases cannot be reordered: an upload's data needs the address and task id from its
 * announcement's reply. Preparation scopes surround the work done in this process and end before a
 * child is started.
 */
#include "CurlSide.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "ServiceBench.h"

namespace {

// Looks for the bare opening tag anywhere in the body; a tag written with attributes does not
// match.
bool HasRoot(const support::JournalEntry& entry, const std::string& root) {
  return entry.body.find("<" + root + ">") != std::string::npos;
}

// The path tells whether a slot is filled, since a filled slot may well have an empty body.
bool Empty(const support::JournalEntry& entry) { return entry.path.empty(); }

// The headers with name's value replaced (compared without case), or added.
std::vector<std::pair<std::string, std::string>> WithHeader(std::vector<std::pair<std::string, std::string>> headers,
                                                            const std::string& name, const std::string& value) {
  for (auto& [key, text] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) {
      text = value;
      return headers;
    }
  }
  // Reached only when no header had the name, so an existing header keeps its place and its
  // spelling.
  headers.emplace_back(name, value);
  return headers;
}

// The end of a byte range is inclusive: 4096 bytes give "bytes=0-4095".
std::string WholeRange(std::uint64_t size) { return "bytes=0-" + std::to_string(size - 1); }

}  // namespace

void RequestModels::Take(const std::vector<support::JournalEntry>& journal) {
  for (const support::JournalEntry& entry : journal) {
    // The path tests come last and so win over the body tests: file data that happens to contain
    // one of these tags is still filed as data.
    support::JournalEntry* slot = nullptr;
    if (HasRoot(entry, "createCatalogExt")) slot = &folder;
    if (HasRoot(entry, "pcUploadFileRequest")) slot = &announce;
    if (HasRoot(entry, "downloadRequest")) slot = &downloadAnnounce;
    if (entry.path.find("/transfer/upload/") != std::string::npos) slot = &uploadData;
    if (entry.path.find("/transfer/download/") != std::string::npos) slot = &downloadData;
    if (slot != nullptr && Empty(*slot)) {
      *slot = entry;
      slot->body.clear();  // data bodies are big; the service bodies are kept below
      // A body of 65536 bytes or more leaves the slot's body empty, while its path, method and
      // headers are kept.
      if (entry.body.size() < 65536) slot->body = entry.body;
    }
  }
}

bool RequestModels::CanUpload() const { return !Empty(folder) && !Empty(announce) && !Empty(uploadData); }

bool RequestModels::Complete() const { return CanUpload() && !Empty(downloadAnnounce) && !Empty(downloadData); }

CurlSide::CurlSide(const support::Emulator& emulator, std::string folder)
    : emulator_(emulator), folder_(std::move(folder)) {}

// Only the scheme and path come from the model; host and port are those of the emulator in use
// now.
std::string CurlSide::UrlOf(const support::JournalEntry& model) const {
  return (model.scheme == "https" ? emulator_.HttpsBase() : emulator_.HttpBase()) + model.path;
}

CurlSide::Request CurlSide::ServiceRequest(const support::JournalEntry& model, const std::string& body,
                                           const std::string& output) const {
  Request request;
  request.url = UrlOf(model);
  request.method = model.method;
  request.headers = bench::ServiceHeaders(model);
  request.body = body;
  request.output = output;
  // curl asks for compression itself and decodes the reply, so the saved file is plain text that
  // ElementText can search. ServiceHeaders has already dropped the recorded accept-encoding.
  request.compressed = true;
  return request;
}

// Three steps: create the folder, read its catalogID out of the reply, then upload into that id. A
// reply without the id ends the upload before any file is announced.
bool CurlSide::UploadFolder(const std::string& name, const std::string& parentId, const std::vector<LocalFile>& files) {
  const std::string reply = File("folder.reply.xml");
  std::vector<Request> folder;
  {
    // The scope closes before Run, which opens its own; if the two overlapped, the same time would
    // be counted twice.
    const bench::Preparation::Scope preparing(preparation_);
    std::string body = bench::ReplaceElement(models_.folder.body, "newCatalogName", name);
    body = bench::ReplaceElement(body, "parentCatalogID", parentId);
    folder.push_back(ServiceRequest(models_.folder, body, reply));
  }
  if (!Run("folder", folder)) return false;
  std::string folderId;
  {
    const bench::Preparation::Scope preparing(preparation_);
    folderId = bench::ElementText(bench::ReadText(reply), "catalogID");
  }
  return !folderId.empty() && UploadFiles(files, folderId);
}

// md5sum prints one line per file in the order of its arguments, so line i belongs to files[i].
// The child runs outside the preparation scope, which covers only reading its output.
bool CurlSide::TakeDigests(std::vector<LocalFile>& files) {
  // The "--" keeps a path that starts with a dash from being taken as an option.
  std::vector<std::string> argv = {"md5sum", "--"};
  for (const LocalFile& file : files) argv.push_back(file.path);
  const std::string output = File("digests.txt");
  const ChildRun run = RunChild(argv, output);
  const bench::Preparation::Scope preparing(preparation_);
  std::istringstream lines(bench::ReadText(output));
  for (LocalFile& file : files) {
    std::string line;
    // A digest is the line's first 32 characters; a missing or shorter line means md5sum gave none
    // for this file.
    if (!std::getline(lines, line) || line.size() < 32) return false;
    file.digest = line.substr(0, 32);
    // md5sum prints lower case; the announcements and the comparison in Download use upper case.
    for (char& c : file.digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return run.ok;
}

std::vector<CurlSide::Request> CurlSide::Announcements(const std::vector<LocalFile>& files,
                                                       const std::string& parentId) {
  const bench::Preparation::Scope preparing(preparation_);
  std::vector<Request> announcements;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const LocalFile& file = files[i];
    std::string body = bench::ReplaceElement(models_.announce.body, "contentName", file.name);
    for (const char* size : {"contentSize", "totalSize"})
      body = bench::ReplaceElement(body, size, std::to_string(file.size));
    body = bench::ReplaceElement(body, "digest", file.digest);
    body = bench::ReplaceElement(body, "parentCatalogID", parentId);
    // The index gives each reply a file of its own, which DataRequests later finds through the
    // request's output.
    announcements.push_back(
        ServiceRequest(models_.announce, body, File("announce-" + std::to_string(i) + ".reply.xml")));
  }
  return announcements;
}

// files and announcements run in parallel: the reply to announcements[i] supplies the address for
// files[i]. Run must have completed the announcements first.
bool CurlSide::DataRequests(const std::vector<LocalFile>& files, const std::vector<Request>& announcements,
                            std::vector<Request>& data) {
  const bench::Preparation::Scope preparing(preparation_);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string reply = bench::ReadText(announcements[i].output);
    const std::string url = bench::ElementText(reply, "redirectionUrl");
    const std::string task = bench::ElementText(reply, "uploadTaskID");
    if (url.empty() || task.empty()) return false;
    Request request;
    request.url = url;
    request.method = "POST";
    // The recorded upload's headers are the base, and those that depend on the file or its task
    // are overwritten, so no value of the recorded transfer stays in them.
    Headers headers = WithHeader(bench::ServiceHeaders(models_.uploadData), "Content-Type", "name=" + files[i].name);
    headers = WithHeader(headers, "contentSize", std::to_string(files[i].size));
    headers = WithHeader(headers, "Range", WholeRange(files[i].size));
    request.headers = WithHeader(headers, "UploadtaskID", task);
    request.uploadFile = files[i].path;
    request.output = "/dev/null";
    data.push_back(request);
  }
  return true;
}

// files is taken by value because TakeDigests writes into it. The digests must be there before
// Announcements copies them into the bodies.
bool CurlSide::UploadFiles(std::vector<LocalFile> files, const std::string& parentId) {
  if (!TakeDigests(files)) return false;
  const std::vector<Request> announcements = Announcements(files, parentId);
  if (!Run("announce", announcements)) return false;
  std::vector<Request> data;
  return DataRequests(files, announcements, data) && Run("data", data);
}

bool CurlSide::Download(const std::string& contentId, std::uint64_t size, const std::string& target,
                        const std::string& digest) {
  const std::string reply = File("download.reply.xml");
  std::vector<Request> address;
  {
    const bench::Preparation::Scope preparing(preparation_);
    const std::string body = bench::ReplaceElement(models_.downloadAnnounce.body, "contentID", contentId);
    address.push_back(ServiceRequest(models_.downloadAnnounce, body, reply));
  }
  if (!Run("address", address)) return false;
  Request request;
  {
    const bench::Preparation::Scope preparing(preparation_);
    // The download address is the text of the reply's first "String" element.
    request.url = bench::ElementText(bench::ReadText(reply), "String");
    request.method = "GET";
    request.headers = WithHeader(bench::ServiceHeaders(models_.downloadData), "Range", WholeRange(size));
    request.output = target;
  }
  if (request.url.empty() || !Run("download", {request})) return false;
  // Only the path matters to TakeDigests, so the name stays empty. The digest passed in has to be
  // upper case to compare equal.
  std::vector<LocalFile> received = {{target, {}, size, {}}};
  return TakeDigests(received) && received.front().digest == digest;
}

// Reading the peak also resets it to 0, so the next call covers only the curl runs made in
// between.
double CurlSide::TakePeakMiB() { return std::exchange(peakMiB_, 0); }

bool CurlSide::Run(const std::string& name, const std::vector<Request>& requests) {
  std::vector<std::string> argv = {"curl", "-sS", "--no-progress-meter"};
  {
    // Ends before curl starts, so curl's own run is not counted as preparation.
    const bench::Preparation::Scope preparing(preparation_);
    std::ostringstream config;
    for (const Request& r : requests) {
      // "next" begins a fresh set of options for the following transfer, which is why the transfer
      // options are written again for each request.
      if (&r != &requests.front()) config << "next\n";
      config << bench::CurlTransferOptions(emulator_) << "url = " << bench::CurlQuoted(r.url)
             << "\nrequest = " << bench::CurlQuoted(r.method) << "\n";
      if (r.compressed) config << "compressed\n";
      for (const auto& [header, value] : r.headers)
        config << "header = " << bench::CurlQuoted(header + ": " + value) << "\n";
      if (!r.body.empty()) config << "data-binary = " << bench::CurlQuoted(r.body) << "\n";
      // "Expect:" without a value removes that header, so curl sends the data without waiting for
      // a 100 Continue. upload-file alone would send PUT; the request line above sets the recorded
      // or chosen method.
      if (!r.uploadFile.empty())
        config << "header = \"Expect:\"\nupload-file = " << bench::CurlQuoted(r.uploadFile) << "\n";
      config << "output = " << bench::CurlQuoted(r.output) << "\n";
    }
    const std::string path = File(name + ".curl");
    std::ofstream(path) << config.str();
    if (parallel_ > 1) argv.insert(argv.end(), {"--parallel", "--parallel-max", std::to_string(parallel_)});
    argv.insert(argv.end(), {"-K", path});
  }
  const ChildRun run = RunChild(argv);
  // The highest single process counts, not the sum: runs of 12 and 9 MiB leave 12.
  peakMiB_ = std::max(peakMiB_, run.peakMiB);
  return run.ok;
}
