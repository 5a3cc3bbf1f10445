#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Md5Stream.h"
#include "core/Store.h"
#include "families/TaskClaims.h"

namespace emu::transfer {

// One server-side upload: a whole file sent by the upload data request (possibly in several
// requests, each going on from the bytes already held) or a delta body posted to the
// servlet. The file lands in the cloud disk once its last byte arrives.
struct UploadTask {
  std::string id;       // shared by the files announced together
  std::int64_t slot = 0;  // the file's place in its task
  std::string owner;
  bool delta = false;
  std::string parent;   // the folder the file goes to
  std::string name;
  std::string content;  // the cloud file it becomes (a delta's base)
  std::int64_t size = 0;
  std::string digest;   // announced MD5, upper-case hexadecimal; empty: not checked
  std::int64_t received = 0;
  bool done = false;
};

// A file's partial body as a data request that holds the file's claim has it: the file open
// for writing, holding exactly the bytes held, and their MD5, which goes on over the bytes
// the request adds.
struct HeldBody {
  HeldBody() = default;
  HeldBody(HeldBody&& other) noexcept;
  HeldBody& operator=(HeldBody&&) = delete;
  ~HeldBody();  // closes fd

  int fd = -1;
  std::string path;
  std::int64_t bytes = 0;
  std::unique_ptr<Md5Stream> digest;
};

// The upload tasks in the emulator's store (family "transfer") and their partial bodies in
// blobs/uploads/ of the data folder, with the MD5 of each body's bytes so far kept in memory
// for the next request; the claims of the data requests; download tickets that stand in for
// credentials in download addresses. Results are 0 or an SQLite code (errno values for the
// bodies). Thread-safe: the store guards the rows, one lock (a leaf, never held across a
// store call) guards the body files and the digests, the claims have their own.
class UploadTasks {
 public:
  static constexpr char kFamily[] = "transfer";

  UploadTasks(Store& store, const std::string& blobDir) : store_(store), dir_(blobDir + "/uploads") {}
  UploadTasks(const UploadTasks&) = delete;
  UploadTasks& operator=(const UploadTasks&) = delete;

  static void AddSchema(Store& store);

  // A fresh task id, hexadecimal.
  static std::string NewId();
  // The task of that id whose file name is name, read from a header (its escapes decoded).
  int Find(const std::string& id, const std::string& name, std::optional<UploadTask>* task);
  int ForTask(const std::string& id, std::vector<UploadTask>* tasks);
  int ForOwner(const std::string& owner, std::vector<UploadTask>* tasks);
  int Save(const UploadTask& task);
  // The bytes held of a task not done yet (nothing happens to one that is gone or done).
  int SaveHeld(const UploadTask& task, std::int64_t held);
  // The file of the task and its partial body.
  int Remove(const UploadTask& task);
  void DropBody(const UploadTask& task);

  // The data requests' turns, by ClaimKey.
  TaskClaims& Claims() { return claims_; }
  static std::string ClaimKey(const UploadTask& task);
  // The task's partial body for a request that holds its claim: made when missing, cut back
  // to the bytes held (a tail written by a request that was not served goes), the MD5 the
  // last request kept or, without one, read from the file once. 0 or an errno value.
  int OpenHeld(const UploadTask& task, HeldBody* body);
  // Keeps the MD5 of the partial body's first bytes for the task's next request.
  void KeepDigest(const UploadTask& task, std::int64_t bytes, std::unique_ptr<Md5Stream> digest);

  // A ticket for downloading the owner's content without credentials.
  int AddTicket(const std::string& owner, const std::string& content, std::string* ticket);
  // The ticket's owner when it was issued for that content; empty otherwise.
  std::string TicketOwner(const std::string& ticket, const std::string& content);

 private:
  std::string BodyPath(const UploadTask& task) const;

  struct Digest {
    std::int64_t bytes = 0;
    std::unique_ptr<Md5Stream> md5;
  };

  Store& store_;
  std::string dir_;
  std::mutex bodyLock_;
  std::map<std::string, Digest> digests_;  // by ClaimKey, under bodyLock_
  TaskClaims claims_;
};

}  // namespace emu::transfer
