#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BodySink.h"
#include "core/FamilyContext.h"
#include "core/Reply.h"
#include "core/Request.h"
#include "families/DiskService.h"
#include "families/TransferTasks.h"
#include "families/UploadSink.h"

namespace emu::transfer {

class TransferService;

// One XML operation of "/devapp/IUploadAndDownload".
struct TransferOperation {
  const char* root;
  const char* inner;    // the element below the root that holds the fields; null: the root
  const char* account;  // the field naming the account, which must be the signed-in one
  Reply (TransferService::*serve)(const disk::DiskCall& call);
};

// The file transfers of the cloud disk, over the disk family's state (the same tables and
// blob folder): the two-step upload with resume from the bytes held, downloads by ticket or
// credentials with ranges, and the incremental transfers with block summaries, multipart
// delta bodies and range downloads. Addresses in replies are the request's own scheme and
// host. Handlers run on the server's workers, several at once.
class TransferService {
 public:
  explicit TransferService(FamilyContext& context);
  TransferService(const TransferService&) = delete;
  TransferService& operator=(const TransferService&) = delete;

  // The service requests: the Authorization of "pc:" + account + ":" + token, the body and
  // its account field are checked as the disk family checks them.
  Reply Serve(const Request& request, const TransferOperation& operation);

  Reply PcUploadFileRequest(const disk::DiskCall& call);
  Reply SyncUploadTaskInfo(const disk::DiskCall& call);
  Reply DelUploadTask(const disk::DiskCall& call);
  Reply DownloadRequest(const disk::DiskCall& call);
  Reply SyncUploadFile(const disk::DiskCall& call);
  Reply SyncDownloadFile(const disk::DiskCall& call);

  // POST of a task's address: the upload data (Authorization of account + ":" + token,
  // "Content-Type: name=" naming the file, "Range: bytes=a-b" with a at most the bytes held)
  // or, with a multipart/mixed body, the delta of an incremental upload (the task id in the
  // address is its credential). Data requests fail with HTTP statuses, deltas with codes.
  // The data goes into the file's partial body as it arrives (OpenUpload's sink), and what
  // arrived of a body cut off is kept.
  Reply Upload(const Request& request);
  // The sink of an upload data request, made from its head; null for a delta.
  std::shared_ptr<BodySink> OpenUpload(const Request& head);
  // GET of a download address: the ticket of the address or the credentials of the owner or
  // of an account a share opens the file to; a Range gives 206 and the slice.
  Reply Download(const Request& request);
  // GET <base>/thumbnail/<id>: a picture file's thumbnail, which here is the file's body.
  Reply Thumbnail(const Request& request);
  // GET /media/ID: an audio or video file's body for a player, ranged.
  Reply Media(const Request& request);
  // The ranges of a cloud file that the servlet download's body asks for, concatenated.
  Reply ServletDownload(const Request& request);
  // Test hook: POST upload-cut?bytes=N makes the next upload data request keep only the
  // first N bytes of its body, as if the connection had broken there.
  Reply CutHook(const Request& request);
  // Test hook: GET upload-log lists the data and delta requests served so far, and the data
  // requests cut off, oldest first: the file's name, "data" or "delta", the range start, the
  // body's bytes the service took, and "cut" for a body cut off. The bytes a client sent
  // are counted here without reading large bodies back.
  Reply UploadLogHook(const Request& request);

 private:
  // Where a finished upload lands, and how its body is stored there.
  struct Place {
    std::string owner;
    std::string parent;
    std::string name;
  };
  using PutBody = std::function<int(const Place& place, disk::File* stored)>;

  void LogUpload(const std::string& name, const char* kind, std::int64_t start, std::uint64_t bytes, bool cut = false);
  // True when a share of another account's opens the file id to account.
  bool Opens(const std::string& account, const std::string& id);

  // The HTTP status that refuses a data request's head (0: admitted): its task (with the
  // bytes held as they are once *claim holds the task) and range start.
  int Admit(const Request& head, std::optional<UploadTask>* task, std::int64_t* start, TaskClaims::Held* claim);
  Reply UploadData(const Request& request);
  // What a data request's bytes make of its task: more bytes held or, with the last one, the
  // file, checked against its digest. The HTTP status of the reply.
  int Keep(UploadSink& sink, bool cut);
  // The tasks' rows once their data requests under way have ended.
  int Settled(const std::vector<std::string>& ids, const std::string& owner, std::vector<UploadTask>* tasks);
  Reply UploadDelta(const Request& request, const std::string& body, const std::string& taskId);
  // Stores the file (the body of MD5 md5) and marks the task done in one transaction, then
  // drops its partial body.
  int Finish(UploadTask& task, const std::string& md5, const PutBody& put);
  int Finish(UploadTask& task, std::string_view bytes);
  int Complete(UploadTask& task, const std::string& md5, const PutBody& put);
  std::string Summary(const std::string& digest);

  AccountTable& accounts_;
  const std::string blobDir_;
  disk::DiskService disk_;
  UploadTasks tasks_;
  std::atomic<std::int64_t> cut_{-1};
  struct UploadLogEntry {
    std::string name;
    const char* kind;
    std::int64_t start;
    std::int64_t bytes;
    bool cut;
  };
  std::mutex logLock_;  // taken alone
  std::vector<UploadLogEntry> uploadLog_;
};

// The block length of the summaries handed out.
inline constexpr int kChunkSize = 4096;

}  // namespace emu::transfer
