#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mfcctrl/View/ItemOperationRecord.h"

class IApplication;

// The host's code of a download or an upload request: w the tagDownLoadFireParam, l the
// DownLoadFireItems, both living during the call.
inline constexpr int kHostTransferRequest = 4960;

// What an upload asks the user about before it goes, in this order.
enum class UploadQuestion { kDeleted, kTooBig, kHidden };

// The question's text ("... 是否忽略该文件，并继续上传？").
const wchar_t* UploadQuestionText(UploadQuestion question);

// Local paths of an upload sorted out: entries (is-folder flag, path as key, file name)
// whose name the target folder does not hold yet, those whose name it holds, and what was
// left out: a path that does not exist, a hidden one (a name starting with "."), a file of
// maxBytes or more.
struct UploadSplit {
  std::vector<ItemOperationRecord> fresh;
  std::vector<ItemOperationRecord> existing;
  bool deleted = false;
  bool tooBig = false;
  bool hidden = false;
};
UploadSplit SplitUploadPaths(const std::vector<std::wstring>& paths, const std::set<std::wstring>& names,
                             std::int64_t maxBytes);
// The size from which an upload leaves a file out (the question's 20G).
inline constexpr std::int64_t kMaxUploadBytes = 5LL << 32;

// What goes after SplitUploadPaths: askToSkip is asked about each kind left out (deleted, too
// big, hidden, in that order) and false from it stops the upload; then send gets the entries
// new to the folder as mode 0 (copy) or 2 and those whose names it holds as mode 1 or 3.
// False when stopped or when there was nothing to send.
using UploadAsk = std::function<bool(UploadQuestion question)>;
using UploadSend = std::function<void(int mode, const std::vector<ItemOperationRecord>& items)>;
bool SendUploadSplit(const UploadSplit& split, int copy, const UploadAsk& askToSkip, const UploadSend& send);

// Sends the request to the host (nothing without one): upload 1 or 0, the mode, the target
// (an upload's folder id, a download's local folder), the source (an upload's target path,
// a download's cloud path), the items; notice: the host tells when the one item arrived;
// owner: whose items they are (0 the file manager, 1 the share plug-in). Nothing for no items.
void SendTransferRequest(IApplication* app, int upload, int mode, const std::wstring& target,
                         const std::wstring& source, const std::vector<ItemOperationRecord>& items, bool notice,
                         int owner = 0);
