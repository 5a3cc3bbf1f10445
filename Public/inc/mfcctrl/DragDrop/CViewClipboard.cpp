/*
 * Routes copy, cut and paste between the clipboard and the cloud. The clipboard carries only the
 * path of a staged file, while the item records stay in items_; a paste recognises its own items
 * by comparing the key in the path with items_.key. A match copies or moves those records in the
 * cloud, a path without the staged stem leads to an upload, and a path with the stem that does not
 * match is left alone.
 */
#include "mfcctrl/DragDrop/CViewClipboard.h"

#include "Log/Log.h"
#include "Untils/Clipboard.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "mfcctrl/DragDrop/IViewDropHost.h"
#include "mfcctrl/DragDrop/SelectionItems.h"

namespace {

constexpr const wchar_t* kCutOrCopy = L"CViewBase::CutOrCopyFiles";
constexpr const wchar_t* kPaste = L"CViewBase::DoPaste";

std::vector<std::wstring> Ids(const std::vector<ViewSelectedItem>& selection) {
  std::vector<std::wstring> ids;
  for (const auto& item : selection) ids.push_back(item.id);
  return ids;
}

bool BeginsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

}  // namespace

int CViewClipboard::DoCopyOrCut(int copy) {
  const std::vector<ViewSelectedItem> selection = host_.Selection();
  if (host_.IsShareLinkView() || selection.empty()) return -1;
  staged_.CleanAll();
  if (copy == 0 && SelectionItems::AnyPhoneMedia(selection)) return -1;
  if (SelectionItems::AnyInTransfer(selection)) return -1;
  items_.items = SelectionItems::Records(selection, host_.RootKind(), host_.CurrentFolder().path);
  // items_.key goes in with the call; DoPaste compares it with the key parsed from the clipboard's
  // path.
  const std::wstring path = staged_.NewStagedFile(items_.key);
  if (path.empty()) return -1;
  if (FileListData::PutOnClipboard({path}, copy) != 0) {
    MGR_LOG(CLog::kError, kCutOrCopy, L"[UI]打开剪切板失败");
    return -1;
  }
  MGR_LOG(CLog::kInfo, kCutOrCopy, L"[UI]设置剪切板数据成功");
  items_.copy = copy;
  // SetCutMarks unmarks every item not listed, so the empty list of a copy also removes the marks
  // of an earlier cut.
  host_.SetCutMarks(copy ? std::vector<std::wstring>{} : Ids(selection));
  host_.Repaint();
  return 0;
}

void CViewClipboard::DoPaste() {
  MGR_LOG(CLog::kInfo, kPaste, L"DoPaste1");
  host_.SetCutMarks({});
  const ViewFolderRecord target = PasteTarget(host_.Selection());
  MGR_LOG(CLog::kInfo, kPaste, L"DoPaste2");
  const std::vector<std::wstring> files = FileListData::ClipboardFiles();
  // Only the first file decides the route; DoPasteOut then reads the whole list again.
  const std::wstring first = files.empty() ? std::wstring() : files.front();
  std::wstring key, folder;
  const bool staged = CStagedFiles::ParseStagedPath(first, key, folder);
  // ForgetCut leaves the key empty, so the empty test keeps a used-up cut from matching.
  if (staged && !items_.key.empty() && key == items_.key && staged_.IsInside(first)) {
    PasteOwn(target);
  } else if (first.find(CStagedFiles::kStem) == std::wstring::npos) {
    DoPasteOut(target.id);
  }
  host_.Repaint();
}

ViewFolderRecord CViewClipboard::PasteTarget(const std::vector<ViewSelectedItem>& selection) {
  // Exactly one selected folder counts as the target. With two folders selected, or a single file,
  // the paste goes to the shown folder.
  if (selection.size() == 1 && selection.front().record.folder != 0) {
    const ViewSelectedItem& folder = selection.front();
    return {host_.RootKind() == 1 ? folder.path : folder.id, folder.record.name, folder.namePath, folder.path};
  }
  return host_.CurrentFolder();
}

void CViewClipboard::PasteOwn(const ViewFolderRecord& target) {
  if (!host_.IsDataReady()) return;
  // A copy returns without ForgetCut, so the same items can be pasted again; a cut is good for one
  // paste.
  if (items_.copy) {
    std::vector<std::wstring> files, folders;
    for (const auto& record : items_.items) {
      if (BeginsWith(record.key, L"VID_")) continue;
      (record.folder ? folders : files).push_back(record.key);
    }
    host_.CopyInCloud(target.id, files, folders);
    return;
  }
  host_.MoveInCloud(SelectionItems::MoveItems(items_.items), target);
  ForgetCut();
}

void CViewClipboard::ForgetCut() {
  items_.Clear();
  if (FileListData::EmptyClipboard() != 0)
    MGR_LOG(CLog::kError, L"CViewBase::OnShellNotifyMessage", L"[UI]EmptyClipboard,错误码：%d", -1);
}

void CViewClipboard::DoPasteOut(const std::wstring& target) {
  MGR_LOG(CLog::kInfo, kPaste, L"DoPaste3");
  const std::vector<std::wstring> files = FileListData::ClipboardFiles();
  if (files.empty()) return;
  MGR_LOG(CLog::kInfo, kPaste, L"DoPaste4");
  // Asked before a cut empties the clipboard; files already holds its own list, so the upload
  // below still has its paths.
  const int copy = Untils::GetPreferredDropEffect(nullptr);
  MGR_LOG(CLog::kInfo, kPaste, L"DoPaste8");
  if (copy == 0 && FileListData::EmptyClipboard() != 0)
    MGR_LOG(CLog::kError, kPaste, L"[UI]EmptyClipboard,错误码：%d", -1);
  host_.UploadPaths(copy, target, files);
}
