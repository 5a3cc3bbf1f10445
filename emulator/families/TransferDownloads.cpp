// Downloads: download addresses with tickets, the data with ranges, the incremental
// announcements with the block summaries of cloud copies, and the servlet's range download.
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "core/AtomicFile.h"
#include "core/Auth.h"
#include "core/Base64.h"
#include "core/ByteRange.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "deltasum/DeltaSum.h"
#include "families/DiskCodes.h"
#include "families/DiskWire.h"
#include "families/DiskXml.h"
#include "families/ShareOpening.h"
#include "families/TransferService.h"

namespace emu::transfer {

namespace {

using disk::ChildText;
using disk::Element;
using disk::Wrap;

// The whole body, or with "Range: bytes=a-[b]" 206 and the slice (416 past the end or when
// the range does not parse); read from the file as it is sent.
Reply Ranged(const std::shared_ptr<const FileSource>& file, const std::string& range) {
  // An empty file has no byte a range could name, so "bytes=0-" on it gets 200 and an empty body,
  // not 416.
  if (range.empty() || file->Size() == 0) return SourceReply(200, file);
  std::optional<ByteRange> slice = ParseRangeHeader(range);
  return slice ? SliceReply(file, slice->first, slice->last) : StatusReply(416);
}

// An empty text gives no ids and a trailing comma adds none, but "7,,9" gives "7", "" and "9".
std::vector<std::string> SplitIds(const std::string& text) {
  std::vector<std::string> ids;
  std::istringstream in(text);
  for (std::string id; std::getline(in, id, ',');) ids.push_back(id);
  return ids;
}

// Both announcements use this record: an upload passes its task id, a download an empty one. The
// chunkSize told to the client must stay the block length that Summary uses, or the client would
// cut its blocks differently from the summary.
std::string SyncRecordXml(const disk::File& file, const std::string& taskId, const std::string& url,
                          const std::string& summary) {
  return Wrap("syncUlDlRsp", Element("contentID", file.id) + Element("contentName", file.name) +
                                 Element("taskID", taskId) + Element("redirectionUrl", url) +
                                 Element("fileSize", file.size) + Element("chunkSize", kChunkSize) +
                                 Element("fileCheckSumList", summary) + Element("fileEtag", file.etag) +
                                 Element("fileVersion", file.version));
}

// The whole file when it is asked for or no range is named, else the bytes of the ranges in
// order; nullopt when the body does not parse or a range passes the end.
std::optional<Reply> RangesOf(const std::shared_ptr<const FileSource>& file, const std::string& body) {
  disk::RequestBody request;
  if (!request.Load(body)) return std::nullopt;
  pugi::xml_node root = request.Node();
  std::vector<std::string> ranges = disk::ChildItems(root, "diffRangeList", "diffRange");
  // A completed of "1" wins even when ranges are listed as well. The whole file goes out as a
  // source, while ranges are gathered in memory first.
  if (ChildText(root, "completed") == "1" || ranges.empty()) return SourceReply(200, file);
  std::string out;
  for (const std::string& text : ranges) {
    std::optional<ByteRange> slice = ParseByteRange(text);
    // Each range needs an explicit end, and the end is inclusive: for a file of 100 bytes 99 is
    // the highest allowed.
    if (!slice || !slice->last || *slice->last >= file->Size()) return std::nullopt;
    // The ranges 0-9 and 20-29 give 20 bytes, the second slice starting at 10 in the output.
    // Ranges are not merged or sorted, so overlapping ones repeat their bytes.
    const std::size_t at = out.size(), length = *slice->last - slice->first + 1;
    out.resize(at + length);
    if (!file->Read(slice->first, out.data() + at, length)) return std::nullopt;
  }
  return BytesReply(200, std::move(out));
}

}  // namespace

// Answers for files outside the account's own tree. A failed read of the row counts as not opened,
// so the caller sees a plain no.
bool TransferService::Opens(const std::string& account, const std::string& id) {
  std::optional<disk::File> file;
  return !disk_.State().Rows().LoadFile(id, &file) && file && !file->deleted &&
         shared::SharerOfFile(disk_.State(), account, *file).has_value();
}

Reply TransferService::DownloadRequest(const disk::DiskCall& call) {
  std::optional<disk::DiskTree> tree;
  if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
  std::vector<std::string> urls;
  for (const std::string& id : SplitIds(ChildText(call.fields, "contentID"))) {
    // The account's own tree is asked first and the shares only when it lacks the file. One id
    // that fails both ends the whole request with no addresses.
    if (!tree->FindFile(id) && !Opens(call.account, id)) return ServiceReply(disk::kFileMissing);
    std::string ticket;
    if (tasks_.AddTicket(call.account, id, &ticket)) return disk::DiskResult(disk::kStoreFailed);
    // The ticket is stored for this account and id. Download gets both parts of the address back
    // and asks TicketOwner for the account.
    urls.push_back(call.wire.base + kServiceBasePath + "/transfer/download/" + id + "?ticket=" + ticket);
  }
  if (urls.empty()) return ServiceReply(disk::kBadRequest);
  // A single id gets its bare address as the text of String; two or more are put in item elements
  // first, so the form of the reply depends on the count.
  if (urls.size() == 1) return ServiceReply(0, Element("String", urls.front()));
  std::string items;
  for (const std::string& url : urls) items += Element("item", url);
  return ServiceReply(0, Element("String", items));
}

Reply TransferService::Download(const Request& request) {
  const std::string& id = request.matches.at(0);
  std::string owner;
  // A request with an Authorization header stands or falls by it: when it does not authenticate,
  // the owner stays empty and the reply is 401, even if the address carries a valid ticket.
  if (!request.Header("Authorization").empty()) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (session) owner = session->account.account;
  } else {
    owner = tasks_.TicketOwner(request.Param("ticket"), id);
  }
  if (owner.empty()) return StatusReply(401);
  std::optional<disk::File> file;
  if (disk_.State().Rows().LoadFile(id, &file)) return StatusReply(500);
  // The ticket or session only names the account; the right to the file is checked here at each
  // download. A ticket for a shared file therefore stops working once the share no longer opens
  // it.
  if (!file || file->deleted || (file->owner != owner && !shared::SharerOfFile(disk_.State(), owner, *file)))
    return StatusReply(404);
  std::shared_ptr<const FileSource> body = disk_.State().Blobs().Open(file->digest);
  if (!body) return StatusReply(500);
  return Ranged(body, request.Header("Range"));
}

Reply TransferService::Thumbnail(const Request& request) {
  std::optional<disk::File> file;
  if (disk_.State().Rows().LoadFile(request.matches.at(0), &file)) return StatusReply(500);
  // The type is judged by the file's name, not its bytes, so a renamed file can gain or lose its
  // thumbnail.
  if (!file || file->deleted || disk::ContentTypeOf(file->name) != "1") return StatusReply(404);
  std::shared_ptr<const FileSource> bytes = disk_.State().Blobs().Open(file->digest);
  return bytes ? SourceReply(200, std::move(bytes)) : StatusReply(500);
}

Reply TransferService::Media(const Request& request) {
  std::optional<disk::File> file;
  if (disk_.State().Rows().LoadFile(request.matches.at(0), &file)) return StatusReply(500);
  // The type is read before the check for a missing row, so the empty string stands in there;
  // reading file->name without a row would be undefined.
  const std::string type = file ? disk::ContentTypeOf(file->name) : std::string();
  if (!file || file->deleted || (type != "2" && type != "3")) return StatusReply(404);
  std::shared_ptr<const FileSource> body = disk_.State().Blobs().Open(file->digest);
  if (!body) return StatusReply(500);
  return Ranged(body, request.Header("Range"));
}

// One task per file: the servlet upload names no file.
Reply TransferService::SyncUploadFile(const disk::DiskCall& call) {
  // The file pointers taken below point into this tree, which has to live until the records are
  // built.
  std::optional<disk::DiskTree> tree;
  if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
  std::size_t count = 0;
  std::string records;
  for (pugi::xml_node info : call.fields.child("uploadFileInfoList").children("uploadContentInfo")) {
    const disk::File* file = tree->FindFile(ChildText(info, "updateContentID"));
    const std::string size = ChildText(info, "contentSize");
    // At most 18 digits keep std::stoll from throwing: 999999999999999999 fits in 64 bits, whose
    // signed maximum has 19 digits. An empty size is refused because std::stoll throws on it too.
    if (!file || size.empty() || size.size() > 18 || size.find_first_not_of("0123456789") != std::string::npos) {
      return ServiceReply(disk::kBadRequest);
    }
    // The task keeps the existing file's parent, name, id and digest, together with the new size
    // the client announced.
    UploadTask task{UploadTasks::NewId(), 0, call.account, true, file->parent, file->name, file->id,
                    std::stoll(size), file->digest, 0, false};
    // Saved before its address goes into the reply, as the address carries nothing but the task's
    // id.
    if (tasks_.Save(task)) return disk::DiskResult(disk::kStoreFailed);
    const std::string url = call.wire.base + kServiceBasePath + "/transfer/upload/" + task.id;
    records += SyncRecordXml(*file, task.id, url, Summary(file->digest));
    ++count;
  }
  return ServiceReply(0, Wrap("syncUploadFileRes", disk::List("syncUploadRspList", count, records)));
}

Reply TransferService::SyncDownloadFile(const disk::DiskCall& call) {
  std::optional<disk::DiskTree> tree;
  if (int rc = disk_.State().Load(call.account, &tree)) return disk::DiskResult(rc);
  std::size_t count = 0;
  std::string records;
  // Files are looked up in the account's own tree alone; shared ones are refused, in line with
  // ServletDownload, which serves only the owner.
  for (pugi::xml_node info : call.fields.child("downloadFileInfoList").children("liteFileVerInfo")) {
    const disk::File* file = tree->FindFile(ChildText(info, "contentID"));
    if (!file) return ServiceReply(disk::kBadRequest);
    // No ticket is added to this address, unlike those of DownloadRequest: ServletDownload
    // authenticates the request by its header.
    const std::string url = call.wire.base + kServiceBasePath + "/transfer/servlet-download/" + file->id;
    records += SyncRecordXml(*file, "", url, Summary(file->digest));
    ++count;
  }
  return ServiceReply(0, Wrap("syncDownloadFileRes", disk::List("syncDownloadRspList", count, records)));
}

Reply TransferService::ServletDownload(const Request& request) {
  std::optional<Session> session = Authenticate(request, accounts_);
  // Only the service form of the Authorization is taken here, while Download accepts whichever
  // form authenticates.
  if (!session || session->form != AuthForm::Service) return StatusReply(401);
  std::optional<disk::File> file;
  if (disk_.State().Rows().LoadFile(request.matches.at(0), &file)) return StatusReply(500);
  if (!file || file->deleted || file->owner != session->account.account) return StatusReply(404);
  std::shared_ptr<const FileSource> bytes = disk_.State().Blobs().Open(file->digest);
  if (!bytes) return StatusReply(500);
  // An unreadable body and a range past the end both come back as nullopt, so both give 416.
  std::optional<Reply> ranges = RangesOf(bytes, request.body);
  return ranges ? std::move(*ranges) : StatusReply(416);
}

// The cloud copy's block summary in Base64; empty for an empty file or when it cannot be
// made (the client then uploads the whole file).
std::string TransferService::Summary(const std::string& digest) {
  std::string path = blobDir_ + "/summary-XXXXXX";
  // mkstemp replaces the X's inside path itself, so afterwards path names the new file. The unique
  // name keeps summaries made at the same time on several workers apart.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  ::close(fd);
  std::string summary;
  // The summary is written by path, which is why the descriptor is closed beforehand. Any result
  // but 1 leaves the summary empty, and the temporary file is removed either way.
  if (CreateSummaryFile(disk_.State().Blobs().PathOf(digest).c_str(), kChunkSize, path.c_str()) == 1) {
    ReadWholeFile(path, &summary);
  }
  ::unlink(path.c_str());
  return Base64Encode(summary);
}

}  // namespace emu::transfer
