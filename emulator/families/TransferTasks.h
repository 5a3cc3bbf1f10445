#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BodyView.h"
#include "core/Store.h"
#include "families/DiskBlobs.h"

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

// The upload tasks in the emulator's store (family "transfer") and their partial bodies in
// blobs/uploads/ of the data folder; download tickets that stand in for credentials in
// download addresses. Results are 0 or an SQLite code (errno values for the bodies).
// Thread-safe: the store guards the rows, one lock (a leaf, never held across a store call)
// guards the body files.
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
  // The file of the task and its partial body.
  int Remove(const UploadTask& task);
  void DropBody(const UploadTask& task);

  // The partial body becomes its first `offset` bytes followed by bytes; *held receives its
  // new length. ERANGE when it holds fewer than offset bytes.
  int WriteBody(const UploadTask& task, std::int64_t offset, const BodyView& bytes, std::int64_t* held);
  // The partial body's file with its size and MD5 (read through once). 0 or an errno value.
  int HeldBody(const UploadTask& task, disk::BodyOnDisk* body);

  // A ticket for downloading the owner's content without credentials.
  int AddTicket(const std::string& owner, const std::string& content, std::string* ticket);
  // The ticket's owner when it was issued for that content; empty otherwise.
  std::string TicketOwner(const std::string& ticket, const std::string& content);

 private:
  std::string BodyPath(const UploadTask& task) const;

  Store& store_;
  std::string dir_;
  std::mutex bodyLock_;
};

}  // namespace emu::transfer
