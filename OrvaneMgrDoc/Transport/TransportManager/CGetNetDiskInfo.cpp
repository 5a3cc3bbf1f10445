/*
 * Reads a web page's XML into at most two download requests per text, one for plain files and one
 * for shares, and keeps them until AddTask passes them on. HandleWebTask stores the target folder,
 * parses and then notifies the host; it does not start the transfer, which needs a separate
 * AddTask call after Bind has set an engine. HoldsWebDownload runs the same reader and discards
 * the result, so its answer matches what parsing would queue.
 */
#include "Transport/TransportManager/CGetNetDiskInfo.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <utility>

#include "CmdManager/ITransferEngine.h"
#include "CmdManager/TaskEvent.h"
#include "Log/Log.h"
#include "Transport/Records/TaskRecords.h"
#include "Untils/WebAddress.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"

namespace {

constexpr const wchar_t kWebRootFolderId[] = L"00019700101000000001";

// A decimal number of bytes; 0 when the whole text is not a finite size.
double WebSizeOf(const std::wstring& text) {
  if (text.empty()) return 0;
  wchar_t* end = nullptr;
  errno = 0;
  const double size = std::wcstod(text.c_str(), &end);
  // The end test rejects trailing text, so "2048" gives 2048 but "2048kb" gives 0. errno is
  // cleared beforehand because wcstod sets it only on a range error, and isfinite catches the
  // "inf" and "nan" that wcstod accepts.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(size) || size < 0) return 0;
  return size;
}

std::wstring WebParentIdOf(const std::wstring& text) {
  // A parent id that merely contains the root id is reduced to the root id alone; other ids pass
  // unchanged.
  return text.find(kWebRootFolderId) != std::wstring::npos ? kWebRootFolderId : text;
}

template <class Item>
std::unique_ptr<Item> WebEntryItem(const plat::XmlCursor& xml, bool share) {
  auto item = std::make_unique<Item>();
  item->Id = xml.GetAttrib(L"fileid");
  item->ParentId = WebParentIdOf(xml.GetAttrib(L"parentid"));
  item->Name = xml.GetAttrib(L"filename");
  item->ShareType = share ? 1 : 0;
  return item;
}

void ParseWebEntry(TaskEvent& event, const plat::XmlCursor& xml, bool share) {
  if (!Untils::IsOneWebName(xml.GetAttrib(L"filename"))) return;
  // Any value other than "false" makes a file. Folders are added without children, directly below
  // the tree's root.
  if (plat::EqualsNoCase(xml.GetAttrib(L"isfile"), L"false")) {
    FolderTreeNode& node = event.webTree.children.emplace_back();
    node.item = WebEntryItem<CacheFolder>(xml, share);
    if (share) node.item->Path = xml.GetAttrib(L"srcpath");
    return;
  }
  std::unique_ptr<CacheFile> file = WebEntryItem<CacheFile>(xml, share);
  file->ContentSize = WebSizeOf(xml.GetAttrib(L"totalsize"));
  file->Digest = plat::ToUpper(xml.GetAttrib(L"md5"));  // a hex digest has no case; ours is upper-case
  event.webTree.files.push_back(std::move(file));
}

std::unique_ptr<TaskEvent> NewWebEvent(const std::wstring& folder) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 0;
  event->bConflict = CONFLICT_WEB;
  event->desPath = folder;
  return event;
}

bool HasWebEntries(const TaskEvent& event) { return !event.webTree.files.empty() || !event.webTree.children.empty(); }

// The requests of the text's "file" entries and of its "share" entries; both empty when
// the text is no download.
struct WebRequests {
  std::unique_ptr<TaskEvent> files;
  std::unique_ptr<TaskEvent> shares;
};

WebRequests ReadWebTask(const std::wstring& text, const std::wstring& folder) {
  WebRequests requests{NewWebEvent(folder), NewWebEvent(folder)};
  // Only the share request gets a root item here, to mark the whole tree as shared. HasWebEntries
  // looks at files and children alone, so this root does not count as an entry.
  requests.shares->webTree.item = std::make_unique<CacheFolder>();
  requests.shares->webTree.item->ShareType = 1;
  plat::XmlCursor xml;
  // Entries are read only from a "download" element inside "xml". Text of another shape returns
  // two empty requests, not null ones, so callers may dereference both.
  if (!xml.SetDoc(text) || !xml.FindElem(L"xml") || !xml.IntoElem() || !xml.FindElem(L"download") ||
      !xml.IntoElem())
    return requests;
  while (xml.FindElem()) {
    const std::wstring tag = xml.GetTagName();
    if (plat::EqualsNoCase(tag, L"file")) {
      ParseWebFileEntry(*requests.files, xml);
    } else if (plat::EqualsNoCase(tag, L"share")) {
      ParseWebShareEntry(*requests.shares, xml);
    }
  }
  return requests;
}

}  // namespace

bool HoldsWebDownload(const std::wstring& text) {
  const WebRequests requests = ReadWebTask(text, std::wstring());
  return HasWebEntries(*requests.files) || HasWebEntries(*requests.shares);
}

void ParseWebFileEntry(TaskEvent& event, const plat::XmlCursor& xml) { ParseWebEntry(event, xml, false); }

void ParseWebShareEntry(TaskEvent& event, const plat::XmlCursor& xml) { ParseWebEntry(event, xml, true); }

CGetNetDiskInfo::CGetNetDiskInfo() = default;

CGetNetDiskInfo::~CGetNetDiskInfo() = default;

CGetNetDiskInfo* CGetNetDiskInfo::GetInstance() {
  static CGetNetDiskInfo instance;
  return &instance;
}

void CGetNetDiskInfo::Bind(ITransferEngine* engine, std::function<void(int code)> customMessage) {
  // The engine is kept as a plain pointer and not owned, so it must stay alive until another Bind
  // replaces it.
  engine_ = engine;
  customMessage_ = std::move(customMessage);
}

void CGetNetDiskInfo::HandleWebTask(const std::wstring& folder, const std::wstring& xml) {
  // The folder must be stored first, since ParseWebTask copies folder_ into each request. The host
  // is notified even when the text held no entry.
  folder_ = folder;
  ParseWebTask(xml);
  if (customMessage_) customMessage_(kShowFileManagerCode);
}

void CGetNetDiskInfo::ParseWebTask(const std::wstring& text) {
  MGR_LOG(CLog::kInfo, L"CGetNetDiskInfo::ParseWebTask", L"ParseWebTask");
  WebRequests requests = ReadWebTask(text, folder_);
  // Two "file" entries and no "share" entry queue one file request holding both; the empty share
  // request is discarded.
  if (HasWebEntries(*requests.files)) fileEvents_.push_back(std::move(requests.files));
  if (HasWebEntries(*requests.shares)) shareEvents_.push_back(std::move(requests.shares));
}

void CGetNetDiskInfo::AddTask() {
  MGR_LOG(CLog::kInfo, L"CGetNetDiskInfo::AddTask", L"CGetNetDiskInfo::AddTask");
  for (auto* list : {&fileEvents_, &shareEvents_}) {
    for (std::unique_ptr<TaskEvent>& event : *list) {
      if (engine_ == nullptr) continue;
      // The move leaves a null pointer in the list, so the list is cleared right after the loop
      // and a second AddTask cannot hand over the same request.
      engine_->AddTask(std::move(event));
      engine_->SignalTaskEvent();
    }
    list->clear();
  }
}
