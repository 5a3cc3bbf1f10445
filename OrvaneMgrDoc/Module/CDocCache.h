#pragma once

#include "CmdManager/ITransferEngine.h"
#include "Module/IDocCache.h"

class CCacheManager;

// The module's way into the plug-in's catalogue cache manager (codes 1148, 1186, 4897 and the
// stop), and this module's transfer-state store as the command manager flags it. Until the
// file-manager window has started the cache, queries answer nothing at once and nothing is
// written. User-interface thread.
class CDocCache final : public IDocCache, public ITransferStateStore {
 public:
  explicit CDocCache(CCacheManager& manager);

  std::optional<CacheFolderRow> QueryFolder(const std::wstring& id) override;
  // Written on a connection of its own, so the cache thread's transactions are never shared.
  void InsertFolder(const CacheFolderRow& row) override;
  void FolderChanged(const std::wstring& folderId) override;
  // items: a CacheItemList* of the sender; shared: non-zero to mark them shared.
  void SetItemsShared(plat::WPARAM items, plat::LPARAM shared) override;
  // list: a CacheItemList* of the sender; its items are freed.
  void ClearItemList(plat::LPARAM list) override;
  void CloseCache() override;
  // The end of id's transfer is posted to view (4932).
  void FlagTransfer(plat::HWND view, const std::wstring& id) override;

 private:
  CCacheManager& manager_;
};
