/*
 * Builds the element tree of a form from an XML file. LoadElement finds the KindEntry for a tag,
 * makes the control, reads the common attributes and then those of its kind, and asks the reader
 * for problems before it goes on to the children, each of which comes back through LoadElement.
 * The first failure ends the whole load and leaves its message in error. Once the tree is
 * complete, Load gives it to a Form and only then links the lists.
 */
#include "FormLoader.h"

#include <pugixml.hpp>

#include "ButtonControl.h"
#include "CheckControl.h"
#include "EditControl.h"
#include "Form.h"
#include "ImageStore.h"
#include "ListControl.h"
#include "PlaceholderControl.h"
#include "ProgressControl.h"
#include "ScrollBarControl.h"
#include "SkinPaths.h"
#include "Theme.h"
#include "XmlFile.h"
#include "plat/FileSystem.h"

namespace plat::skin {
namespace {

// Gives every control class the same signature, so that kKinds can hold the makers as plain
// function pointers.
template <class T>
std::unique_ptr<Control> Make(ControlKind kind) {
  return std::make_unique<T>(kind);
}

// Lets LoadElement call the reader of an entry without a null check. An attribute such as tabstop
// on a static stays unread and is reported as unknown.
void ReadNothing(ElementReader&, Control&) {}

void ReadTabStop(ElementReader& r, Control& c) { c.Props().tabStop = r.Bool("tabstop", true); }

void ReadChecked(ElementReader& r, Control& c) {
  ReadTabStop(r, c);
  c.Props().checked = r.Bool("checked", false);
}

void ReadRadio(ElementReader& r, Control& c) {
  ReadChecked(r, c);
  c.Props().group = r.Text("group");
}

void ReadEdit(ElementReader& r, Control& c) {
  ReadTabStop(r, c);
  // The cast is unchecked and relies on kKinds pairing this reader with Make<EditControl>. The
  // readers for progress, list and scrollbar depend on their rows in the same way.
  EditOptions& o = static_cast<EditControl&>(c).Options();
  o.password = r.Bool("password", false);
  o.maxLength = r.Int("maxlength", 0);
  o.notifyEnter = r.Bool("notifyEnter", false);
  o.multiline = r.Bool("multiline", false);
  o.readOnly = r.Bool("readonly", false);
  o.tip = r.Text("tip");
}

void ReadProgress(ElementReader& r, Control& c) {
  auto& progress = static_cast<ProgressControl&>(c);
  progress.SetValue(r.Int("value", 0));
  progress.SetBar(r.Color("bar", QColor()), r.Image("barImage").Get());
}

void ReadList(ElementReader& r, Control& c) {
  auto& list = static_cast<ListControl&>(c);
  // Only the names are kept here, since the elements they refer to may come later in the file;
  // Link runs when all are loaded.
  list.SetNames(r.Text("template"), r.Text("scrollbar"));
  list.SetRowHeight(r.Int("rowHeight", 24));
  list.SetRowWidth(r.Int("rowWidth", 0));
  list.SetRowColors(r.Color("rowHoverColor", QColor()), r.Color("rowHighlightColor", QColor()));
}

void ReadScrollBar(ElementReader& r, Control& c) {
  static_cast<ScrollBarControl&>(c).SetThumbColor(r.Color("thumb", QColor()));
}

// One element kind of the file format: its tag, how to make it, what it reads besides
// the attributes every element has, and its default text alignment and picture fit.
struct KindEntry {
  const char* tag;
  ControlKind kind;
  std::unique_ptr<Control> (*make)(ControlKind);
  void (*read)(ElementReader&, Control&);
  int align;
  ImageFit fit;
};

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// In each row the maker must create the class that the reader casts to. One class can serve
// several tags, as ButtonControl does for button and link, and is then told which by the kind.
// Tags should be unique, because FindKind takes the first match.
constexpr KindEntry kKinds[] = {
    {"button", ControlKind::Button, Make<ButtonControl>, ReadTabStop, kCentre, ImageFit::Stretch},
    {"link", ControlKind::Link, Make<ButtonControl>, ReadTabStop, kLeft, ImageFit::Stretch},
    {"checkbox", ControlKind::CheckBox, Make<CheckControl>, ReadChecked, kLeft, ImageFit::Left},
    {"radio", ControlKind::Radio, Make<CheckControl>, ReadRadio, kLeft, ImageFit::Left},
    {"static", ControlKind::Static, Make<Control>, ReadNothing, kLeft, ImageFit::Stretch},
    {"picture", ControlKind::Picture, Make<Control>, ReadNothing, kCentre, ImageFit::Center},
    {"edit", ControlKind::Edit, Make<EditControl>, ReadEdit, kLeft, ImageFit::Stretch},
    {"progress", ControlKind::Progress, Make<ProgressControl>, ReadProgress, kCentre, ImageFit::Stretch},
    {"list", ControlKind::List, Make<ListControl>, ReadList, kLeft, ImageFit::Stretch},
    {"placeholder", ControlKind::Placeholder, Make<PlaceholderControl>, ReadNothing, kLeft, ImageFit::Stretch},
    {"container", ControlKind::Container, Make<Control>, ReadNothing, kLeft, ImageFit::Stretch},
    {"scrollbar", ControlKind::ScrollBar, Make<ScrollBarControl>, ReadScrollBar, kLeft, ImageFit::Stretch},
};

// Kept out of kKinds so that a form tag nested inside a form is refused as no element kind.
constexpr KindEntry kForm = {"form", ControlKind::Container, Make<Control>, ReadNothing, kLeft, ImageFit::Stretch};

const KindEntry* FindKind(const char* tag) {
  for (const KindEntry& entry : kKinds) {
    // The string_view makes this compare characters instead of pointers. Case matters: "Button"
    // does not match "button".
    if (std::string_view(entry.tag) == tag) return &entry;
  }
  return nullptr;
}

void ReadImages(ElementReader& r, StateImages& images) {
  static constexpr const char* kNames[2][4] = {
      {"image", "hotImage", "pressedImage", "disabledImage"},
      {"checkedImage", "checkedHotImage", "checkedPressedImage", "checkedDisabledImage"}};
  for (int look = 0; look < 2; ++look) {
    for (int state = 0; state < 4; ++state) {
      // The column is cast to DuiState, so the names in each row must follow the order of that
      // enum's values. With look 1 and state 2 this reads "checkedPressedImage" into the checked
      // set.
      images.Set(static_cast<DuiState>(state), look == 1, r.Image(kNames[look][state]));
    }
  }
}

void ReadStyle(ElementReader& r, const Theme& theme, const KindEntry& kind, Style& s) {
  // A link takes the theme's "link" colour if the theme has one; everything else, and a link
  // without it, takes "text". Black steps in below if that colour is invalid, and a color
  // attribute goes before all of these.
  const QColor text = theme.Color(kind.kind == ControlKind::Link && theme.HasColor("link") ? "link" : "text");
  s.font = r.Font("font", theme.Font("default"));
  s.color = r.Color("color", text.isValid() ? text : QColor(Qt::black));
  s.hoverColor = r.Color("hoverColor", QColor());
  s.disabledColor = r.Color("disabledColor", theme.Color("disabled"));
  s.background = r.Color("background", QColor());
  s.border = r.Color("border", QColor());
  s.align = r.Align(kind.align);
  s.wrap = r.Bool("wrap", false);
  s.ellipsis = r.Bool("ellipsis", false);
  s.fit = r.Fit(kind.fit);
  s.margins = r.Margins("margins");
}

void ReadPlacement(ElementReader& r, bool root, Layout& layout) {
  // The form element has a size but no place in a parent. Since rect and anchor are not read for
  // it, they are reported as unknown there, just as width and height are on other elements.
  if (root) {
    layout.design = QRect(0, 0, r.Int("width", 0), r.Int("height", 0));
    return;
  }
  layout.design = r.Rect("rect");
  layout.anchors = r.Anchors("anchor");
}

void ReadCommon(ElementReader& r, const Theme& theme, const KindEntry& kind, bool root, ControlProps& p) {
  p.name = r.Text("name");
  ReadPlacement(r, root, p.layout);
  p.visible = r.Bool("visible", true);
  p.enabled = r.Bool("enabled", true);
  p.text = r.Text("text");
  p.tooltip = r.Text("tooltip");
  ReadStyle(r, theme, kind, p.style);
  ReadImages(r, p.images);
}

void LinkLists(Control& control) {
  if (auto* list = dynamic_cast<ListControl*>(&control)) list->Link();
  control.ForEachPart(LinkLists);
}

}  // namespace

FormLoader::FormLoader(const Theme& theme, ImageStore& images, std::string folder)
    : theme_(theme), images_(images), folder_(std::move(folder)),
      imageLoader_([this](const std::string& relative) { return LoadImage(relative); }) {}

std::optional<StoreImage> FormLoader::LoadImage(const std::string& relative) {
  const std::optional<std::string> path = ResolveInFolder(folder_, relative);
  if (!path) return std::nullopt;
  // A missing file is noted but does not stop the load, unlike a path that ResolveInFolder
  // refuses.
  if (!FileExists(*path)) missing_.push_back(*path);
  return StoreImage(images_, *path);
}

// Returns nullptr on failure. error may be null, in which case the message is dropped.
std::unique_ptr<Form> FormLoader::Load(const std::wstring& name, const std::string& path, std::string* error) {
  pugi::xml_document doc;
  if (!LoadXmlFile(path, "form", &doc, error)) return nullptr;
  std::unique_ptr<Control> root = LoadElement(doc.child("form"), true, error);
  if (!root) {
    // Puts the file in front of the element's message, giving for example: path: <button
    // name="ok">: align 'middle' is not left, center or right.
    if (error) *error = path + ": " + *error;
    return nullptr;
  }
  // Replaces any name attribute of the form element, so the root is found under the name the form
  // was loaded by.
  root->Props().name = name;
  auto form = std::make_unique<Form>(name, std::move(root));
  // Runs after the Form constructor has bound the tree, so a list can refer to any element,
  // wherever it stands in the file.
  LinkLists(form->Root());
  return form;
}

std::unique_ptr<Control> FormLoader::LoadElement(const pugi::xml_node& node, bool root, std::string* error) {
  const KindEntry* kind = root ? &kForm : FindKind(node.name());
  if (!kind) {
    Fail(error, std::string("<") + node.name() + "> is no element kind");
    return nullptr;
  }
  std::unique_ptr<Control> control = kind->make(kind->kind);
  ElementReader reader(node, theme_, imageLoader_);
  ReadCommon(reader, theme_, *kind, root, control->Props());
  kind->read(reader, *control);
  // Must follow both readers above; asked earlier, it would report attributes of the kind as
  // unknown.
  const std::string problem = reader.Problem();
  if (!problem.empty()) {
    Fail(error, problem);
    return nullptr;
  }
  return LoadChildren(node, *control, error) ? std::move(control) : nullptr;
}

bool FormLoader::LoadChildren(const pugi::xml_node& node, Control& parent, std::string* error) {
  for (pugi::xml_node child : node.children()) {
    // Skips comments and text between the elements.
    if (child.type() != pugi::node_element) continue;
    std::unique_ptr<Control> element = LoadElement(child, false, error);
    if (!element) return false;
    // The child already has its own children when it joins the parent, and siblings are added in
    // file order. On a failure the finished part of the tree is freed as the owning pointers go
    // out of scope.
    parent.AddChild(std::move(element));
  }
  return true;
}

}  // namespace plat::skin
