// Uploads: the announcement, the server-side tasks, and the bytes of whole files and of
// incremental deltas.
#include <map>
#include <optional>
#include <string_view>

#include "core/Auth.h"
#include "core/BodyFile.h"
#include "core/ByteRange.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DeltaBody.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/TransferService.h"

namespace emu::transfer {

namespace {

using disk::ChildText;
using disk::Element;
using disk::Wrap;

// A size of -1 stands for one that is absent or unreadable, which differs from an announced empty
// file of size 0.
struct Announced {
  std::string name;
  std::int64_t size = -1;
  std::string digest;
};

// Text that ParseDecimal does not take gives -1. A number of 2^63 or more turns negative in the
// cast, so a caller that refuses sizes below 0 refuses it too.
std::int64_t ParseSize(const std::string& text) {
  const std::optional<std::uint64_t> size = ParseDecimal(text);
  return size ? static_cast<std::int64_t>(*size) : -1;
}

// Digests are compared as upper-case text. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string NewContentXml(const disk::File& file, bool needed) {
  return Wrap("newContent", Element("contentID", file.id) + Element("contentName", file.name) +
                                Element("isNeedUpload", needed ? "1" : "0") + Element("fileEtag", file.etag) +
                                Element("fileVersion", file.version) + Element("overridenFlag", "0"));
}

// The boundary parameter of a multipart Content-Type, without its quotes.
std::string BoundaryOf(const std::string& contentType) {
  const std::size_t at = contentType.find("boundary=");
  if (at == std::string::npos) return {};
  std::string boundary = contentType.substr(at + 9);
  // Quotes go only as a pair; the length check keeps a lone quote from counting as both its ends.
  if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') boundary = boundary.substr(1, boundary.size() - 2);
  return boundary;
}

// Needs at least one file, since the task id comes from the first. The upload address is given
// while some file is unfinished and is empty once all are done. A done file reports its full size
// as progress.
std::string TaskInfoXml(const std::vector<UploadTask>& files, const std::string& url) {
  bool open = false;
  std::string infos;
  for (const UploadTask& t : files) {
    open = open || !t.done;
    infos += Wrap("fileUploadInfo", Element("fName", t.name) + Element("pgs", t.done ? t.size : t.received) +
                                        Element("contentID", t.content));
  }
  return Wrap("uploadTaskInfo", Element("taskID", files.front().id) + Element("uploadURL", open ? url : "") +
                                    Wrap("fileUploadInfos", infos));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The file name of a data request's "Content-Type: name=NAME", or of its extended form
// "name*=UTF-8''PERCENT-ENCODED" (RFC 8187), which carries blanks at the ends whole.
std::optional<std::string> UploadName(const std::string& contentType) {
  constexpr std::string_view kPlain = "name=";
  constexpr std::string_view kExtended = "name*=UTF-8''";
  if (contentType.starts_with(kPlain)) return contentType.substr(kPlain.size());
  if (!contentType.starts_with(kExtended)) return std::nullopt;
  std::string name;
  for (std::size_t i = kExtended.size(); i < contentType.size(); ++i) {
    if (contentType[i] != '%') {
      name += contentType[i];
      continue;
    }
    const int high = i + 2 < contentType.size() ? HexValue(contentType[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(contentType[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    name += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return name;
}

// A file the server already holds by its digest, and an empty one, land at once; any other
// is listed at its announced size with the digest of no content (a new name) or as it was
// (a name in use) until its bytes arrive.
int Announce(disk::DiskService& service, const std::string& owner, const std::string& parent, const Announced& file,
                              disk::File* stored, bool* needed) {
  std::string held;
  // An empty file needs no lookup, as held is still empty and is its whole body. For the others
  // the blob's length must equal the announced size too, so a digest sent with a wrong size does
  // not pass as already held.
  if (file.size == 0 || (disk::DiskBlobs::IsDigest(file.digest) && service.State().Blobs().Get(file.digest, &held) &&
                         static_cast<std::int64_t>(held.size()) == file.size)) {
    return service.State().PutFile(owner, parent, file.name, held, stored);
  }
  *needed = true;
  std::optional<disk::File> existing;
  if (int rc = service.State().FileNamed(owner, parent, file.name, &existing)) return rc;
  // A new name gets an entry now, so that the task has a content id to point to. For a name in use
  // the existing entry is handed back unchanged, and its id becomes the task's content.
  if (!existing) return service.State().PutAnnounced(owner, parent, file.name, file.size, stored);
  *stored = std::move(*existing);
  return 0;
}

}  // namespace

// Resolves the target folder, then enters the announced files one by one and answers which of them
// still need their bytes. Files that need them become tasks under one shared id, and the client
// sends them to the one address returned.
Reply TransferService::PcUploadFileRequest(const disk::DiskCall& call) {
  std::string parent = ChildText(call.fields, "parentCatalogID");
  if (parent.empty()) parent = disk::kRootId;
  // A named new folder is made under the given parent, or taken as it is when it exists, so
  // repeating the announcement goes to the same folder.
  if (const std::string folderName = ChildText(call.fields, "newCatalogName"); !folderName.empty()) {
    disk::Folder folder;
    if (int rc = disk_.State().CreateFolder(call.account, parent, folderName, "0", disk::NameClash::UseExisting,
                                            &folder)) {
      return disk::DiskResult(rc);
    }
    parent = folder.id;
  }
  const std::string taskId = UploadTasks::NewId();
  std::int64_t slot = 0;
  std::size_t count = 0;
  std::string contents;
  for (pugi::xml_node info : call.fields.child("uploadContentList").children("uploadContentInfo")) {
    const Announced file{ChildText(info, "contentName"), ParseSize(ChildText(info, "contentSize")),
                         Upper(ChildText(info, "digest"))};
    if (file.size < 0) return ServiceReply(disk::kBadRequest);
    disk::File stored;
    bool needed = false;
    UploadTask task{taskId, slot, call.account, false, parent, file.name, {}, file.size, file.digest, 0, false};
    // A failed Save is turned into kStoreFailed, so that rc holds a disk code and never the
    // store's own.
    const int rc = disk_.State().Atomically([&] {  // the file's entry and its task together
      if (int announced = Announce(disk_, call.account, parent, file, &stored, &needed)) return announced;
      task.content = stored.id;
      return needed && tasks_.Save(task) ? disk::kStoreFailed : 0;
    });
    // A full disk has its own code for uploads, so it is picked out before the general mapping.
    if (rc == disk::kDiskFull) return ServiceReply(disk::kUploadDiskFull);
    if (rc) return disk::DiskResult(rc);
    // Slots count the files that need bytes. Of three files whose second is already held, the
    // first gets slot 0 and the third slot 1, and slot ends at 2. If it stays 0 no task row was
    // saved, and the answer carries neither task id nor address.
    slot += needed ? 1 : 0;
    contents += NewContentXml(stored, needed);
    ++count;
  }
  const std::string url = slot > 0 ? call.wire.base + kServiceBasePath + "/transfer/upload/" + taskId : "";
  return ServiceReply(0, Wrap("uploadResult", Element("uploadTaskID", slot > 0 ? taskId : "") +
                                                  Element("redirectionUrl", url) +
                                                  disk::List("newContentIDList", count, contents)));
}

// Reads the tasks of the given ids, or all of the owner's when ids is empty, settles the claims on
// the owner's unfinished ones and reads again, because the first read may be out of date by then.
// Tasks found by id may belong to another account, so callers must check the owner of each.
int TransferService::Settled(const std::vector<std::string>& ids, const std::string& owner,
                             std::vector<UploadTask>* tasks) {
  const auto read = [&] {
    tasks->clear();
    int rc = ids.empty() ? tasks_.ForOwner(owner, tasks) : 0;
    // After the first failure the remaining ids are passed over and that code is kept.
    for (const std::string& id : ids) rc = rc ? rc : tasks_.ForTask(id, tasks);
    return rc;
  };
  if (int rc = read()) return rc;
  for (const UploadTask& t : *tasks) {
    if (!t.done && t.owner == owner) tasks_.Claims().Settle(UploadTasks::ClaimKey(t));
  }
  return read();
}

Reply TransferService::SyncUploadTaskInfo(const disk::DiskCall& call) {
  std::vector<std::string> ids;
  for (pugi::xml_node task : call.fields.child("taskList").children("liteTaskInfo")) ids.push_back(ChildText(task, "taskID"));
  std::vector<UploadTask> found;
  if (Settled(ids, call.account, &found)) return disk::DiskResult(disk::kStoreFailed);
  std::map<std::string, std::vector<UploadTask>> byTask;
  std::vector<std::string> order;
  for (UploadTask& t : found) {
    if (t.owner != call.account) continue;
    // The map sorts by id, so order remembers the sequence in which the ids first appeared.
    // Indexing creates an empty group, which is how a new id is noticed, and the push below fills
    // it; TaskInfoXml therefore never gets an empty group.
    if (byTask[t.id].empty()) order.push_back(t.id);
    byTask[t.id].push_back(std::move(t));
  }
  std::string array;
  for (const std::string& id : order) {
    array += TaskInfoXml(byTask[id], call.wire.base + kServiceBasePath + "/transfer/upload/" + id);
  }
  return ServiceReply(0, Wrap("array", array));
}

// Without a fileName all the caller's files in the task go. An unknown task, or one of another
// account, removes nothing and still answers success.
Reply TransferService::DelUploadTask(const disk::DiskCall& call) {
  std::vector<UploadTask> found;
  if (Settled({ChildText(call.fields, "taskID")}, call.account, &found)) return disk::DiskResult(disk::kStoreFailed);
  const std::string name = ChildText(call.fields, "fileName");
  for (const UploadTask& t : found) {
    // Remove stands last in the condition, so it runs only for rows that passed the owner and name
    // checks.
    if (t.owner == call.account && (name.empty() || t.name == name) && tasks_.Remove(t)) {
      return disk::DiskResult(disk::kStoreFailed);
    }
  }
  return ServiceReply(0);
}

// Sends multipart/mixed requests to the delta path and all others to UploadData. OpenUpload makes
// the same test on the head, and the two must agree: a delta has no sink, and UploadData answers
// 500 without one.
Reply TransferService::Upload(const Request& request) {
  if (!request.Header("Content-Type").starts_with("multipart/mixed")) return UploadData(request);
  std::string loaded;  // a delta is rebuilt in memory
  if (request.bodyFile && !request.bodyFile->ReadAll(&loaded)) return disk::DiskResult(disk::kStoreFailed);
  return UploadDelta(request, request.bodyFile ? loaded : request.body, request.matches.at(0));
}

// Decides from the head alone whether a data request may write, returning 0 or the HTTP status to
// refuse with. On 0 the caller owns the claim, and task and start describe the file under that
// claim.
int TransferService::Admit(const Request& head, std::optional<UploadTask>* task, std::int64_t* start,
                           TaskClaims::Held* claim) {
  std::optional<Session> session = Authenticate(head, accounts_);
  if (!session || session->form != AuthForm::Upload) return 401;
  const std::string& taskId = head.matches.at(0);
  const std::optional<std::string> name = UploadName(head.Header("Content-Type"));
  // This first lookup is needed to build the claim key, which contains the slot; its byte count is
  // not relied on.
  if (!name || tasks_.Find(taskId, *name, task)) return 400;
  if (!*task || (*task)->owner != session->account.account) return 404;
  *claim = tasks_.Claims().Take(UploadTasks::ClaimKey(**task));
  if (!*claim) return 409;
  // Find fills task only on a match, so without the reset a row removed in the meantime would
  // still seem to be there.
  task->reset();  // read again: the bytes held as the request before left them
  if (tasks_.Find(taskId, *name, task)) return 400;
  if (!*task) return 404;
  if ((*task)->done) return 409;
  *start = RangeStart(head.Header("Range"));
  // With 500 bytes received, starts from 0 to 500 are accepted and 501 gets 416, as it would leave
  // a gap. A negative start is refused the same way.
  return *start < 0 || *start > (*task)->received ? 416 : 0;
}

// A range that starts below the bytes held goes on from them (the bytes before are the
// service's already); one past them, or a body longer than the rest of the file, is refused.
std::shared_ptr<BodySink> TransferService::OpenUpload(const Request& head) {
  // With no sink returned, the body reaches Upload through the request itself.
  if (head.Header("Content-Type").starts_with("multipart/mixed")) return nullptr;  // a delta, read whole
  std::optional<UploadTask> task;
  std::int64_t start = 0;
  TaskClaims::Held claim;
  if (const int refused = Admit(head, &task, &start, &claim)) return UploadSink::Refused(refused);
  // Under a Content-Encoding the header counts encoded bytes, which say nothing about the file's
  // size, so the length is treated as unknown.
  const std::int64_t length = head.Header("Content-Encoding").empty() ? ParseSize(head.Header("Content-Length")) : -1;
  // For a file of 1000 bytes and a start of 400, a length of 600 just fits and 601 is refused
  // before any byte is written.
  if (length >= 0 && start + length > task->size) return UploadSink::Refused(400);
  HeldBody held;
  if (tasks_.OpenHeld(*task, &held)) return UploadSink::Refused(500);
  // Admit compared the start with the row, but the file can be shorter. With 500 received, 300 on
  // disk and a start of 400, Admit agrees and this check refuses.
  if (start > held.bytes) return UploadSink::Refused(416);
  // The exchange gives a value set in cut_ to a single upload and leaves -1 for those after it.
  // The claim moves into the sink, so the file stays claimed beyond this call. The callback uses
  // this service, which must outlive the sink; a cut upload has no reply, so Keep's status is
  // dropped there.
  return std::make_shared<UploadSink>(std::move(*task), start, length, std::move(held), cut_.exchange(-1),
                                      std::move(claim), [this](UploadSink& cutOff) { Keep(cutOff, true); });
}

Reply TransferService::UploadData(const Request& request) {
  // The sink is the one OpenUpload made. Its refusal was decided at the head and is turned into a
  // reply here.
  auto* sink = dynamic_cast<UploadSink*>(request.sink.get());
  if (!sink) return StatusReply(500);
  if (sink->Refusal()) return StatusReply(sink->Refusal());
  const int status = Keep(*sink, false);
  return status == 200 ? ServiceReply(0) : StatusReply(status);
}

// Bytes that do not make the announced file (a digest that differs) are no use to a resume:
// the task starts again from none. The partial body is stored by a link, never read again.
int TransferService::Keep(UploadSink& sink, bool cut) {
  UploadTask task = sink.Task();
  if (sink.Error()) return 500;  // the next request cuts the partial body back to the bytes held
  if (sink.TooLong()) return 400;
  LogUpload(task.name, "data", sink.Start(), sink.Kept(), cut);
  const std::int64_t held = sink.HeldNow();
  std::unique_ptr<Md5Stream> digest = sink.TakeDigest();
  if (held < task.size) {
    // The row comes first: if it cannot be saved the MD5 is not kept, and the next OpenHeld
    // computes it anew from the file, cut back to the old count.
    if (tasks_.SaveHeld(task, held)) return 500;
    tasks_.KeepDigest(task, held, std::move(digest));
    return 200;
  }
  const std::string md5 = digest->Finish();
  if (!task.digest.empty() && md5 != task.digest) {
    // The body and its kept MD5 go before the count is set to 0. Should the count fail to save,
    // OpenHeld still starts from 0, because it takes the smaller of count and file size.
    tasks_.DropBody(task);
    return tasks_.SaveHeld(task, 0) ? 500 : 400;
  }
  // The partial body must still be at its path while PutFile runs; Finish drops it only after
  // success, so a failed store leaves it for another try.
  const int rc = Finish(task, md5, [&](const Place& place, disk::File* stored) {
    return disk_.State().PutFile(place.owner, place.parent, place.name, disk::BodyOnDisk{sink.Path(), held, md5},
                                 stored);
  });
  return rc == 0 ? 200 : rc == disk::kStoreFailed ? 500 : 400;
}

// Rebuilds the whole file from the delta and a base blob, then finishes the task as a whole upload
// does. For a delta task the digest field names the base to load, not the result.
Reply TransferService::UploadDelta(const Request& request, const std::string& body, const std::string& taskId) {
  std::vector<UploadTask> found;
  if (tasks_.ForTask(taskId, &found)) return disk::DiskResult(disk::kStoreFailed);
  if (found.empty() || !found.front().delta || found.front().done) return ServiceReply(disk::kBadRequest);
  UploadTask& task = found.front();
  // The header must be the exact decimal text of the body's length: for 512 bytes "512" passes and
  // "0512" does not.
  if (request.Header("X-Content-Size") != std::to_string(body.size())) return ServiceReply(disk::kBadRequest);
  LogUpload(task.name, "delta", 0, body.size());
  std::string base;
  if (!disk_.State().Blobs().Get(task.digest, &base)) return ServiceReply(disk::kFileMissing);
  std::string error;
  std::optional<std::string> rebuilt = RebuildFromDelta(body, BoundaryOf(request.Header("Content-Type")), base, &error);
  // The announced size is what the rebuilt file is checked against here, since the task has no
  // digest of the result.
  if (!rebuilt || static_cast<std::int64_t>(rebuilt->size()) != task.size) return ServiceReply(disk::kBadRequest);
  if (int rc = Finish(task, *rebuilt)) return disk::DiskResult(rc);
  // Finish works on the task by reference, so content is by now the id of the stored file.
  return ServiceReply(0, Wrap("syncUploadRsp", Element("contentID", task.content)));
}

// The file takes the bytes as its new body where it now lies (where it was announced, when
// it is gone); a whole upload must match its announced digest.
int TransferService::Complete(UploadTask& task, const std::string& md5, const PutBody& put) {
  // Deltas are exempt because their digest belongs to the base, which differs from the result
  // whenever the file changed.
  if (!task.delta && !task.digest.empty() && md5 != task.digest) return disk::kBadRequest;
  std::optional<disk::File> current;
  if (disk_.State().Rows().LoadFile(task.content, &current)) return disk::kStoreFailed;
  // A file moved or renamed since the announcement gets its bytes at its present place. One that
  // is deleted, missing or owned by another account falls back to the announced folder and name.
  const bool live = current && !current->deleted && current->owner == task.owner;
  disk::File stored;
  if (int rc = put({task.owner, live ? current->parent : task.parent, live ? current->name : task.name}, &stored)) {
    return rc;
  }
  // These changes are in memory only; Finish writes them to the row. The stored id replaces
  // content because the file may have been created anew.
  task.done = true;
  task.received = task.size;
  task.content = stored.id;
  return 0;
}

// Storing the file and marking the task done form one atomic step, so a task is not left open
// beside a file already stored.
int TransferService::Finish(UploadTask& task, const std::string& md5, const PutBody& put) {
  const int rc = disk_.State().Atomically([&] {
    if (int stored = Complete(task, md5, put)) return stored;
    return tasks_.Save(task) ? disk::kStoreFailed : 0;
  });
  // Deleting the partial body cannot be rolled back, so it waits until both writes have succeeded.
  if (rc == 0) tasks_.DropBody(task);
  return rc;
}

int TransferService::Finish(UploadTask& task, std::string_view bytes) {
  return Finish(task, disk::DiskBlobs::Md5(bytes), [&](const Place& place, disk::File* stored) {
    return disk_.State().PutFile(place.owner, place.parent, place.name, bytes, stored);
  });
}

}  // namespace emu::transfer
