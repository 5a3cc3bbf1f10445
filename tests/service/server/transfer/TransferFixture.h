#pragma once

#include <memory>
#include <string>

#include "service/DiskFixture.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

// The disk fixture's signed-in account (which also initialises the transfer class through
// the account service) and a folder for local files.
class TransferTest : public DiskTest {
 protected:
  static constexpr char kTransferPath[] = "/lumoraApp/devapp/IUploadAndDownload";
  static constexpr plat::DWORD kWaitMs = 30000;

  // size bytes that differ with seed.
  static std::string Pattern(std::size_t size, unsigned seed);
  std::string Local(const std::string& name) const { return dir_.File(name); }
  std::wstring LocalW(const std::string& name) const;

  // A file of the root uploaded through both steps (the emulator's hooks take small bodies
  // only); its content id, empty on failure.
  std::wstring Store(const std::string& name, const std::string& bytes);
  // Step one of an upload of the local file into the root; the reply.
  tagPcUploadFileRequestRet Announce(const std::string& name, const std::string& bytes, int* result);
  // The data request's header from offset on, for the account's upload credential.
  static std::wstring UploadHeader(const std::string& name, std::size_t size, const tagPcUploadFileRequestRet& ret,
                                   std::size_t offset = 0);
  // Uploads the local file (announced in ret) from offset on and waits: the task's state.
  plat::DWORD UploadFrom(const std::string& name, std::size_t size, const tagPcUploadFileRequestRet& ret,
                         std::size_t offset = 0);
  // A task writing into the local file, its header the class's for a range from offset on
  // (none for 0), its done count offset.
  std::unique_ptr<tagTaskInfo> DownloadTask(const std::string& name, std::size_t offset = 0, std::size_t size = 0);
  // Downloads the content into the local file on the calling thread: the task's state.
  plat::DWORD DownloadSync(const std::wstring& contentId, const std::string& name);

  static DOWNLOADPARA Content(const std::wstring& id);
  static std::wstring Task(const tagPcUploadFileRequestRet& ret) { return ret.uploadTaskID; }
  static std::string DataPath(const std::wstring& url);

  support::TempDir dir_;
};
