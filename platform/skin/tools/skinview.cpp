// Renders a form of a skin to a PNG file of the form's size, without a display:
//   skinview FORM [OUT.png [NAME=TEXT...]]
// FORM is "SkinFolder/FormName" (the skin folder in the program folder) or the path of a
// form file listed by a skin file beside it. OUT defaults to FormName.png. Each NAME=TEXT
// shows TEXT in the form's element NAME, as a program would set it.
// Exit codes: 0 written, 1 usage, 2 no such skin or form, or a broken one, 3 not written.
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <iostream>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/skin/SkinKit.h"

namespace {

struct Target {
  std::string folder;
  std::wstring form;
};

bool EndsWithNoCase(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() && plat::EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

std::vector<std::string> FilesEndingWith(const std::string& folder, const std::string& suffix) {
  std::vector<plat::DirEntry> entries;
  std::vector<std::string> files;
  plat::ListDir(folder, &entries);
  for (const plat::DirEntry& e : entries) {
    if (e.kind != plat::EntryKind::Dir && EndsWithNoCase(e.name, suffix)) files.push_back(plat::JoinPath(folder, e.name));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ThemeOf(const std::string& folder) {
  const std::string preferred = plat::FindNoCase(folder, "Default.skn");
  if (plat::FileExists(preferred)) return preferred;
  const std::vector<std::string> themes = FilesEndingWith(folder, ".skn");
  return themes.empty() ? preferred : themes.front();
}

// "Folder/Name" or "path/to/Name.xml": the skin folder and the form's name.
Target ParseTarget(const std::string& arg) {
  const auto slash = arg.rfind('/');
  const std::string head = slash == std::string::npos ? "." : arg.substr(0, slash);
  std::string name = arg.substr(slash == std::string::npos ? 0 : slash + 1);
  if (EndsWithNoCase(name, ".xml")) return {head, plat::FromUtf8(name.substr(0, name.size() - 4))};
  return {plat::FindNoCase(plat::ProgramDir(), head), plat::FromUtf8(name)};
}

// The first skin file of the folder that has the form, opened with the folder's theme.
std::unique_ptr<plat::skin::Skin> OpenSkinWith(const Target& target, std::string* error) {
  *error = "no skin file in " + target.folder + " has the form " + plat::ToUtf8(target.form);
  for (const std::string& file : FilesEndingWith(target.folder, ".dui")) {
    std::unique_ptr<plat::skin::Skin> skin = plat::skin::Skin::Open(file, ThemeOf(target.folder), error);
    if (!skin) return nullptr;
    const std::vector<std::wstring> forms = skin->FormNames();
    if (std::find(forms.begin(), forms.end(), target.form) != forms.end()) return skin;
  }
  return nullptr;
}

// Shows each "NAME=TEXT" in the form; false (told) for a malformed one or a missing element.
bool SetTexts(plat::skin::IUIFormObj& form, const std::vector<std::string>& texts) {
  for (const std::string& entry : texts) {
    const auto equals = entry.find('=');
    plat::skin::ISkinObjResBase* element =
        equals == std::string::npos
            ? nullptr
            : form.FindControl(plat::skin::DUI_RES_CONTROL, plat::FromUtf8(entry.substr(0, equals)), plat::skin::DUI_FIND_DEEP);
    plat::skin::CtrlBase* control = plat::skin::_GetCtrlBase(element);
    if (control == nullptr) {
      std::cerr << "skinview: no element for " << entry << "\n";
      return false;
    }
    control->ctrl->SelectElement(control->id);
    control->ctrl->SetText(plat::FromUtf8(entry.substr(equals + 1)), plat::skin::DUI_TRUE);
  }
  return true;
}

int Render(const Target& target, const std::string& out, const std::vector<std::string>& texts) {
  std::string error;
  std::unique_ptr<plat::skin::Skin> skin = OpenSkinWith(target, &error);
  QWidget host;
  plat::skin::IUIFormObj* form = skin ? skin->AttachForm(target.form, nullptr, &host, &error) : nullptr;
  if (form == nullptr) {
    std::cerr << "skinview: " << error << "\n";
    return 2;
  }
  if (!SetTexts(*form, texts)) return 2;
  if (!host.grab().save(QString::fromStdString(out), "PNG")) {
    std::cerr << "skinview: cannot write " << out << "\n";
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: skinview FORM [OUT.png [NAME=TEXT...]]\n";
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const Target target = ParseTarget(argv[1]);
  const std::vector<std::string> texts(argv + std::min(argc, 3), argv + argc);
  return Render(target, argc >= 3 ? argv[2] : plat::ToUtf8(target.form) + ".png", texts);
}
