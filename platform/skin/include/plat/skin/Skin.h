#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/skin/ISkinObjResBase.h"
#include "plat/skin/IUIFormObj.h"

class QWidget;

namespace plat::skin {

// An open skin: a folder with a skin file (.dui: its forms, menus and images), a theme file
// (.skn: fonts and colours) and the files they name (format: skin/README.md). Forms are
// read when they are attached, menus and images on first use.
// GUI thread only (the thread of the QApplication); nothing here is locked.
class ORVANE_EXPORT Skin {
 public:
  // UTF-8 paths. nullptr, with a one-line reason in error when given, when either file
  // cannot be read or is malformed.
  static std::unique_ptr<Skin> Open(const std::string& skinFile, const std::string& themeFile,
                                    std::string* error = nullptr);
  // Destroys the forms still attached (their windows stay), menus and images.
  ~Skin();
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  // Attaches the named form to a window of plat::ui: the form becomes the face of the
  // window's widget (a top-level window takes the form's size) and sends its notifications
  // to the window. The form lives until the window's widget goes or the skin is freed.
  // nullptr when the skin has no such form, its file is broken, or window is not a window
  // of plat::ui.
  IUIFormObj* AttachForm(const std::wstring& name, HWND window);
  // The same on any widget; window may be null (then nothing is sent).
  IUIFormObj* AttachForm(const std::wstring& name, HWND window, QWidget* host, std::string* error = nullptr);

  // DUI_RES_CONTROL: the menu of that name, else the first element of that name in the
  // attached forms, the newest form first. DUI_RES_IMAGE: the image of that name
  // ("ArrowRightBtn.Normal"). nullptr when there is none or its file cannot be read.
  ISkinObjResBase* GetResource(int kind, const std::wstring& name);

  const std::string& Folder() const;
  std::vector<std::wstring> FormNames() const;
  std::vector<std::wstring> MenuNames() const;
  std::vector<std::wstring> ImageNames() const;
  // Picture files that forms loaded so far name but that do not exist.
  std::vector<std::string> MissingImages() const;

 private:
  struct State;
  explicit Skin(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace plat::skin
