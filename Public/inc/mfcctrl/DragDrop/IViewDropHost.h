#pragma once

#include <string>
#include <vector>

#include "mfcctrl/DragDrop/DropRecords.h"

class QMimeData;

// What the clipboard and drag-and-drop handling asks of its file view. Called on the view's
// thread only; references handed in live only during the call.
class IViewDropHost {
 public:
  virtual ~IViewDropHost() = default;

  // The view's state.
  virtual bool IsShareLinkView() = 0;  // the share-link painter is shown
  virtual int RootKind() = 0;          // the catalogue cache's root kind
  virtual bool IsDataReady() = 0;
  virtual bool CanDropHere() = 0;
  virtual std::vector<ViewSelectedItem> Selection() = 0;
  virtual bool IsRootFolder() = 0;
  // The shown folder: id its Path in root kind 1, else its Id; name its display name.
  virtual ViewFolderRecord CurrentFolder() = 0;

  // The list's cut marks: the items with these ids are marked, all others not.
  virtual void SetCutMarks(const std::vector<std::wstring>& ids) = 0;
  virtual void Repaint() = 0;

  // The transfers and edits the handling asks for.
  virtual void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) = 0;
  virtual void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) = 0;
  // UploadPaths once the message being handled (a drop) has returned: the drag's source is
  // answered first, and then the upload, which may ask the user, runs.
  virtual void UploadDropped(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) = 0;
  virtual void CopyInCloud(const std::wstring& targetId, const std::vector<std::wstring>& fileIds,
                           const std::vector<std::wstring>& folderIds) = 0;
  // A cut pasted in the view: the items go to the target.
  virtual void MoveInCloud(const MoveItemList& items, const ViewFolderRecord& target) = 0;

  // The painter's hit tests at a point in the view's client coordinates: the item there
  // (false for none); the drop target tracked there, true when it changed (repainted
  // then); the drop target cleared.
  virtual bool ItemAt(int x, int y, ViewSelectedItem& item) = 0;
  virtual bool TrackDropTarget(int x, int y) = 0;
  virtual void ClearDropTarget() = 0;

  // Runs the drag of data (which it takes) with the copy effect and returns when it ended;
  // drops on the view arrive meanwhile.
  virtual void ExecDrag(QMimeData* data) = 0;
};
