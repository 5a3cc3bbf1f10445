#pragma once

#include <string>

#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"
#include "plat/ui/Image.h"

struct FolderTreeItem;
struct tagCatalogInfo;

// What the folder picker and its tree ask of the main program. GUI thread only; the host
// outlives the dialogs.
class IFolderPickHost {
 public:
  virtual plat::skin::Skin* SkinObject() = 0;
  // The signed-in account.
  virtual std::wstring Account() = 0;
  // The host's code 1254: the user interface is locked (no message boxes then).
  virtual bool IsUiLocked() = 0;
  virtual int MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                         unsigned icon) = 0;
  // A named picture ("TreeExpandOn", "TreeExpandOff", "TreeBg") and an item's small icon;
  // null when there is none. The host keeps them.
  virtual plat::ui::Image* NamedImage(const std::wstring& name) = 0;
  virtual plat::ui::Image* ItemIcon(const FolderTreeItem& item) = 0;
  // Code 1148: a folder was just created. Code 4912: an item was copied into the cloud.
  virtual void FolderCreated(const tagCatalogInfo& folder) = 0;
  virtual void ItemCopied(const std::wstring& id) = 0;
  // Brings the main window to the top.
  virtual void RaiseMainWindow() = 0;

 protected:
  ~IFolderPickHost() = default;
};
