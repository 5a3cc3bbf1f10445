/*
 * Deletes scan records, walking folder trees with a work list on the heap instead of the call
 * stack.
 */
#include "Scan/RecordTree.h"

#include <vector>

namespace periph {

void FreeFolderTree(tagDeviceFolder* folder) {
  std::vector<tagDeviceFolder*> pending;
  if (folder != nullptr) pending.push_back(folder);
  while (!pending.empty()) {
    tagDeviceFolder* next = pending.back();
    pending.pop_back();
    for (tagDeviceFile* file : next->vecFiles) delete file;
    // The sub-folders are noted before their parent is deleted, because its list of them goes with
    // it.
    pending.insert(pending.end(), next->vecSubFolders.begin(), next->vecSubFolders.end());
    delete next;
  }
}

void FreeDeviceRecord(tagDeviceInfo* device) {
  if (device == nullptr) return;
  for (tagDeviceFolder* root : device->vecRootFolders) FreeFolderTree(root);
  delete device;
}

}  // namespace periph
