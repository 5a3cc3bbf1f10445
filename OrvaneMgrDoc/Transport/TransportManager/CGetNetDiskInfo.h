#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TaskEvent;
class ITransferEngine;

namespace plat {
class XmlCursor;
}

// The receiver of downloads that a web page hands over: turns the page's XML into web
// download requests and hands them to the transfer engine. User-interface thread of the
// file-manager window only.
class CGetNetDiskInfo {
 public:
  // The module code that asks the host to bring the file manager forward.
  static constexpr int kShowFileManagerCode = 1233;

  CGetNetDiskInfo();
  ~CGetNetDiskInfo();
  CGetNetDiskInfo(const CGetNetDiskInfo&) = delete;
  CGetNetDiskInfo& operator=(const CGetNetDiskInfo&) = delete;

  // The module's receiver, made on first use.
  static CGetNetDiskInfo* GetInstance();
  // Where AddTask hands the requests, and how a module code reaches the host; null or
  // empty: the requests are dropped, the host is not asked.
  void Bind(ITransferEngine* engine, std::function<void(int code)> customMessage);

  // Keeps the folder, reads the text and asks the host to show the file manager.
  void HandleWebTask(const std::wstring& folder, const std::wstring& xml);
  // Queues a request of the "file" entries and one of the "share" entries, each only when
  // it received an entry.
  void ParseWebTask(const std::wstring& xml);
  // Hands every queued request to the engine, file requests first, and empties the lists.
  void AddTask();

 private:
  ITransferEngine* engine_ = nullptr;
  std::function<void(int)> customMessage_;
  std::vector<std::unique_ptr<TaskEvent>> fileEvents_;
  std::vector<std::unique_ptr<TaskEvent>> shareEvents_;
  std::wstring folder_;
};

// Whether a web page's text asks for a download: its "download" element holds a "file" or
// "share" entry that ParseWebTask would queue. A log-in's text holds none.
bool HoldsWebDownload(const std::wstring& xml);

// One "file" or "share" element, the cursor's main position, into the request's web tree:
// a folder node when "isfile" is "false" in any case, else a file. A "filename" that is not
// one name ("\", "/", ":", ".", "..") makes nothing.
void ParseWebFileEntry(TaskEvent& event, const plat::XmlCursor& xml);
void ParseWebShareEntry(TaskEvent& event, const plat::XmlCursor& xml);
