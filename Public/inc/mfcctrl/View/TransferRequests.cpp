/*
 * Prepares uploads and passes transfers to the host. SplitUploadPaths probes the file system once
 * per path and sorts the results, SendUploadSplit raises the questions those results call for and
 * gives both lists to a callback, and SendTransferRequest converts a list into the host's own
 * record types. The split is a snapshot: files that change afterwards are not checked again here.
 */
#include "mfcctrl/View/TransferRequests.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/IApplication.h"
#include "plat/LocalPath.h"

namespace {

namespace fs = std::filesystem;

// Trailing separators are dropped first, so "C:/a/b/" gives "b". The size test keeps one
// character, so "/" survives the trimming, and the cut after it then yields an empty name.
std::wstring LastPart(const std::wstring& path) {
  std::wstring trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == L'/' || trimmed.back() == L'\\')) trimmed.pop_back();
  const std::size_t cut = trimmed.find_last_of(L"/\\");
  return cut == std::wstring::npos ? trimmed : trimmed.substr(cut + 1);
}

tagDownLoadFireItem FireItem(const ItemOperationRecord& record) {
  tagDownLoadFireItem item;
  item.bFolder = record.folder;
  item.strId = record.key;
  item.strName = record.name;
  item.strParentId = record.parent;
  item.strDigest = record.digest;
  item.strCloudPath = record.cloudPath;
  item.nSize = record.size;
  item.nViewValue1 = record.read;
  item.nViewValue2 = record.style;
  return item;
}

}  // namespace

const wchar_t* UploadQuestionText(UploadQuestion question) {
  switch (question) {
    case UploadQuestion::kDeleted:
      return L"所选文件包含已删除文件，是否忽略该文件，并继续上传？";
    case UploadQuestion::kTooBig:
      return L"所选文件包含大于20G的文件，是否忽略该文件，并继续上传？";
    case UploadQuestion::kHidden:
      return L"所选文件包含隐藏的文件，是否忽略该文件，并继续上传？";
  }
  // Reached only by a value outside the enumeration; the result is still a valid string.
  return L"";
}

UploadSplit SplitUploadPaths(const std::vector<std::wstring>& paths, const std::set<std::wstring>& names,
                             std::int64_t maxBytes) {
  UploadSplit split;
  for (const std::wstring& path : paths) {
    std::error_code error;
    const fs::path local = plat::ToFsPath(path);
    // With an error_code, status reports a failure in error instead of throwing, so one bad path
    // does not end the loop.
    const fs::file_status status = fs::status(local, error);
    ItemOperationRecord record;
    record.key = path;
    record.name = LastPart(path);
    // Deeper than a path reaches: it is there, and its upload says why it cannot be read.
    if (error == std::errc::filename_too_long) {
      split.fresh.push_back(std::move(record));
      continue;
    }
    // Must come after the too-long test: such a path sets error as well and would be counted as
    // deleted here.
    if (error || !fs::exists(status)) {
      split.deleted = true;
      continue;
    }
    // Tested before the folder and size checks, so a folder named ".x" is left out too, and a
    // hidden file over the limit raises only the hidden question.
    if (record.name.starts_with(L'.')) {
      split.hidden = true;
      continue;
    }
    if (fs::is_directory(status)) {
      record.folder = 1;
    } else {
      const std::uintmax_t size = fs::file_size(local, error);
      // The limit itself is excluded: with kMaxUploadBytes, 5 * 2^32 = 21474836480, a file of
      // exactly that size is left out. When the size cannot be read, the file stays in. maxBytes
      // must not be negative, since the cast would turn it into a huge limit.
      if (!error && size >= static_cast<std::uintmax_t>(maxBytes)) {
        split.tooBig = true;
        continue;
      }
    }
    (names.count(record.name) != 0 ? split.existing : split.fresh).push_back(std::move(record));
  }
  return split;
}

bool SendUploadSplit(const UploadSplit& split, int copy, const UploadAsk& askToSkip, const UploadSend& send) {
  // All questions are settled before the first send, so a refusal at any of them leaves nothing
  // sent.
  if (split.deleted && !askToSkip(UploadQuestion::kDeleted)) return false;
  if (split.tooBig && !askToSkip(UploadQuestion::kTooBig)) return false;
  if (split.hidden && !askToSkip(UploadQuestion::kHidden)) return false;
  // Both sends run even when their list is empty, so the callback has to accept an empty list;
  // SendTransferRequest returns early on one.
  send(copy != 0 ? 0 : 2, split.fresh);
  send(copy != 0 ? 1 : 3, split.existing);
  return !split.fresh.empty() || !split.existing.empty();
}

void SendTransferRequest(IApplication* app, int upload, int mode, const std::wstring& target,
                         const std::wstring& source, const std::vector<ItemOperationRecord>& items, bool notice,
                         int owner) {
  if (app == nullptr || items.empty()) return;
  tagDownLoadFireParam request;
  request.bUpload = upload;
  request.nEventKind = mode;
  request.strDest = target;
  request.strPath = source;
  request.bNotice = notice ? 1 : 0;
  request.nSource = owner;
  DownLoadFireItems fireItems;
  fireItems.reserve(items.size());
  for (const ItemOperationRecord& record : items) fireItems.push_back(FireItem(record));
  app->CustomMessage(kHostTransferRequest, reinterpret_cast<plat::WPARAM>(&request),
                     reinterpret_cast<plat::LPARAM>(&fireItems));
}
