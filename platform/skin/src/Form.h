#pragma once

#include <QRect>
#include <QSize>
#include <map>
#include <memory>
#include <string>

#include "plat/skin/IUIFormObj.h"

class QWidget;

namespace plat::skin {

class Control;
class FormControls;

// A loaded form: its element tree, the numbers of its elements, their handles and the
// form's control interface. Once attached it draws on a surface widget and sends its
// notifications to a window. GUI thread only.
class Form final : public IUIFormObj {
 public:
  Form(std::wstring name, std::unique_ptr<Control> root);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::wstring Name() const override { return name_; }
  ISkinObjResBase* FindControl(int kind, const std::wstring& name, int depth) override;
  CtrlBase* CtrlHandle() override;
  IDUIMenu* AsMenu() override { return nullptr; }
  HWND Window() const override { return window_; }

  Control& Root() { return *root_; }
  QSize DesignSize() const;

  // Element numbers: given when an element is bound, taken back when it is dropped.
  // Handles outlive their elements (see CtrlBase).
  int Register(Control* control);
  void Unregister(int id);
  Control* ById(int id) const;
  CtrlBase* HandleOf(int id);

  // Makes the elements' widgets on surface and sends notifications to window (may be
  // null: nothing is sent). Once only.
  void Attach(QWidget* surface, HWND window);
  QWidget* Surface() const { return surface_; }

  // Places every element for the surface's size, moves the widgets, repaints.
  void Relayout();
  void Repaint(const QRect& rect);
  // Sends the message to the window, if any; the result of the window's procedure.
  LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::wstring name_;
  std::map<int, Control*> elements_;
  std::map<int, std::unique_ptr<CtrlBase>> handles_;
  std::unique_ptr<FormControls> controls_;
  std::unique_ptr<Control> root_;
  QWidget* surface_ = nullptr;
  HWND window_ = nullptr;
  int nextId_ = 0;
};

}  // namespace plat::skin
