#pragma once

#include <string>

#include "plat/WinTypes.h"

namespace plat::skin {
class Skin;
}
namespace plat::ui {
class Image;
}

// The record of host code 1269 (an upload into a shared folder to show): the receiver
// owns it.
struct ShareLocateRecord {
  std::wstring itemId;
  std::wstring folder;
  std::wstring name;
};

// What the transfer window asks of the file-manager window that owns it and of the host.
// GUI thread only, unless an operation says otherwise.
class ITransferWindowHost {
 public:
  virtual ~ITransferWindowHost() = default;

  // The host's CustomMessage (codes 1109, 1146, 1269, 4993); the receiver of a pointer
  // argument takes it over.
  virtual int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // The file-type picture of an item (host code 4977): id text, file name, kind 1 file or
  // 0 folder. Null when there is none; the host keeps the picture.
  virtual const plat::ui::Image* FileTypeIcon(const std::wstring& id, const std::wstring& name, int kind) = 0;
  // Shows the cloud item in the file-manager window, opening its folder.
  virtual void LocateCloudItem(const std::wstring& itemId, const std::wstring& folderId) = 0;
  // Opens the desktop's file manager on folder, with selected (a full path, or empty)
  // selected; an empty folder asks for the computer's top folder.
  virtual void ShowLocalFolder(const std::wstring& folder, const std::wstring& selected) = 0;
  virtual void SetDataPoint(const std::wstring& code) = 0;
  // The plug-in's opened skin; may be null.
  virtual plat::skin::Skin* SkinObject() = 0;
};
