/*
 * Routes transfer requests to one shared service and runs the checks its XML operations have in
 * common. An XML request goes through Serve, which uses a table row to find the fields and the
 * handler; data, thumbnail and media addresses go straight to their own methods. Two test hooks
 * set a cut for uploads and report the upload log, which workers share under its own lock.
 */
#include "families/TransferService.h"

#include <json/json.h>

#include <memory>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/Families.h"
#include "families/FullIds.h"

namespace emu::transfer {

namespace {

// InstallTransfers registers one operation per row, so a new operation needs only a row and its
// method.
constexpr TransferOperation kOperations[] = {
    {"pcUploadFileRequest", nullptr, "ownerMSISDN", &TransferService::PcUploadFileRequest},
    {"syncUploadTaskInfo", nullptr, "account", &TransferService::SyncUploadTaskInfo},
    {"delUploadTask", nullptr, "account", &TransferService::DelUploadTask},
    {"downloadRequest", nullptr, "MSISDN", &TransferService::DownloadRequest},
    {"syncUploadFile", "syncUploadFileReq", "account", &TransferService::SyncUploadFile},
    {"syncDownloadFile", "syncDownloadFileReq", "account", &TransferService::SyncDownloadFile},
};

}  // namespace

TransferService::TransferService(FamilyContext& context)
    : accounts_(context.accounts), blobDir_(context.blobDir), disk_(context), tasks_(context.store, context.blobDir) {}

Reply TransferService::Serve(const Request& request, const TransferOperation& operation) {
  std::optional<Session> session = Authenticate(request, accounts_);
  if (!session || session->form != AuthForm::Service) return ServiceReply(disk::kNotSignedIn);
  disk::RequestBody body;
  if (!body.Load(request.body)) return ServiceReply(disk::kBadRequest);
  pugi::xml_node fields = body.Node(operation.inner);
  if (!fields) return ServiceReply(disk::kBadRequest);
  disk::ReadFullIds(fields, session->account.userId);
  const std::string& account = session->account.account;
  const std::string named = disk::ChildText(fields, operation.account);
  // An absent or empty account field passes; only a different name is refused.
  if (!named.empty() && named != account) return ServiceReply(disk::kForeignAccount);
  // Comes after the checks, so that a refused request makes no disk.
  if (int rc = disk_.EnsureDisk(account)) return disk::DiskResult(rc);
  // The call refers to the request, body and session of this frame, so a handler must not keep it
  // past its return.
  return (this->*operation.serve)({request, fields, account, {disk::RequestBase(request), session->account.userId}});
}

Reply TransferService::CutHook(const Request& request) {
  const std::string bytes = request.Param("bytes");
  // Twelve digits at most keep std::stoll in range; 0 is accepted and means a cut before the first
  // byte.
  if (bytes.empty() || bytes.size() > 12 || bytes.find_first_not_of("0123456789") != std::string::npos) {
    return StatusReply(400);
  }
  cut_ = std::stoll(bytes);
  return StatusReply(204);
}

void TransferService::LogUpload(const std::string& name, const char* kind, std::int64_t start, std::uint64_t bytes,
                                bool cut) {
  std::lock_guard<std::mutex> hold(logLock_);
  // The kind is kept as a bare pointer, so callers must pass text that outlives the service, such
  // as a literal.
  uploadLog_.push_back({name, kind, start, static_cast<std::int64_t>(bytes), cut});
}

Reply TransferService::UploadLogHook(const Request&) {
  Json::Value entries(Json::arrayValue);
  {
    // Held only while the entries are copied, so writing the JSON does not hold up uploads.
    std::lock_guard<std::mutex> hold(logLock_);
    for (const UploadLogEntry& entry : uploadLog_) {
      Json::Value item;
      item["name"] = entry.name;
      item["kind"] = entry.kind;
      item["start"] = static_cast<Json::Int64>(entry.start);
      item["bytes"] = static_cast<Json::Int64>(entry.bytes);
      if (entry.cut) item["cut"] = true;
      entries.append(item);
    }
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  Reply reply;
  reply.contentType = "application/json";
  reply.body = Json::writeString(writer, entries);
  return reply;
}

}  // namespace emu::transfer

namespace emu {

void InstallTransfers(FamilyContext& context) {
  using namespace transfer;
  UploadTasks::AddSchema(context.store);
  // The handlers below each hold a share of this pointer, which keeps the service alive as long as
  // they are registered.
  auto service = std::make_shared<TransferService>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/IUploadAndDownload";
  for (const TransferOperation& operation : kOperations) {
    context.registry.AddXmlOperation(path, operation.root,
                                     [service, operation](const Request& r) { return service->Serve(r, operation); });
  }
  const std::string base = std::string(kServiceBasePath) + "/transfer";
  // The first handler sees only the head and supplies the sink for the body; the second makes the
  // reply.
  context.registry.AddStreamRoute(
      "POST", base + "/upload/([0-9a-f]+)", [service](const Request& head) { return service->OpenUpload(head); },
      [service](const Request& r) { return service->Upload(r); });
  // Download ids are digits only, while the thumbnail and media routes also take letters, "_" and
  // "-".
  context.registry.AddRoute("GET", base + "/download/([0-9]+)", [service](const Request& r) { return service->Download(r); });
  context.registry.AddRoute("GET", std::string(kServiceBasePath) + "/thumbnail/([0-9A-Za-z_-]+)",
                            [service](const Request& r) { return service->Thumbnail(r); });
  context.registry.AddRoute("GET", std::string(kServiceBasePath) + "/media/([0-9A-Za-z_-]+)",
                            [service](const Request& r) { return service->Media(r); });
  for (const char* method : {"GET", "POST"}) {
    context.registry.AddRoute(method, base + "/servlet-download/([0-9]+)",
                              [service](const Request& r) { return service->ServletDownload(r); });
  }
  context.registry.AddTestHook("POST", "upload-cut", [service](const Request& r) { return service->CutHook(r); });
  for (const char* method : {"GET", "POST"}) {
    context.registry.AddTestHook(method, "upload-log", [service](const Request& r) { return service->UploadLogHook(r); });
  }
}

}  // namespace emu
