// Every picture the shipped skins, icons.ini and the deliverables' code name lies in the
// program folder the build stages: a name without its picture shows as nothing (an
// invisible scroll bar, a black drop list) only in the assembled program.
#include <gtest/gtest.h>

#include <QImage>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "plat/Folders.h"

namespace {

namespace fs = std::filesystem;

const char* const kSkinFolders[] = {"UISkin", "DocSkin", "ShareSkin", "RssSkin", "InstallSkin", "SampleSkin"};
const char* const kPictureAttributes[] = {"image",        "hotImage",        "pressedImage",        "disabledImage",
                                          "checkedImage", "checkedHotImage", "checkedPressedImage", "checkedDisabledImage",
                                          "barImage"};
// The deliverables' sources, whose picture names the running program asks for.
const char* const kCodeFolders[] = {"OrvaneMgrDoc", "Public/inc", "client", "msgbox"};

// Linux paths are the file names' bytes, UTF-8 here.
fs::path ProgramFolder() { return fs::path(plat::ProgramDir()); }

std::string Utf8(const fs::path& path) { return path.string(); }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Paths of the program folder relative to it, and the bare file names among them.
struct ProgramFiles {
  std::set<std::string> paths;
  std::set<std::string> names;
  ProgramFiles() {
    for (const auto& entry : fs::recursive_directory_iterator(ProgramFolder())) {
      if (!entry.is_regular_file()) continue;
      paths.insert(Utf8(entry.path().lexically_relative(ProgramFolder())));
      names.insert(Utf8(entry.path().filename()));
    }
  }
};

// Pictures a skin's files name: the skin file's entries and the forms' and menus' attributes.
std::vector<std::string> SkinPictures(const std::string& skin) {
  std::vector<std::string> pictures;
  const fs::path folder = ProgramFolder() / skin;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string extension = Utf8(entry.path().extension());
    if (extension != ".xml" && extension != ".dui") continue;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(entry.path().c_str())) << Utf8(entry.path());
    for (const pugi::xpath_node& found : document.select_nodes("//*")) {
      const pugi::xml_node node = found.node();
      if (extension == ".dui") {
        if (const char* file = node.attribute("file").as_string(); *file != '\0') pictures.push_back(skin + "/" + file);
        continue;
      }
      for (const char* attribute : kPictureAttributes) {
        if (const char* file = node.attribute(attribute).as_string(); *file != '\0') pictures.push_back(skin + "/" + file);
      }
    }
  }
  return pictures;
}

// The string literals of the code that name a picture file: whole paths under the program
// folder ("/images/MyDocImg/EmptyFolder.png", "UISkin/images/AboutLogo.png") and bare names
// looked up in a folder the code joins ("SideBarPicIcon.png"). Extensions and name endings
// ("_n.png") are parts of names, not names.
std::set<std::string> CodePictures() {
  static const std::regex literal(R"re("([^"\\\s*%]+\.(png|bmp|gif))")re");
  std::set<std::string> names;
  for (const char* folder : kCodeFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVANE_SOURCE_DIR) / folder)) {
      const std::string extension = Utf8(entry.path().extension());
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = ReadWhole(entry.path());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string file = name.substr(name.rfind('/') + 1);
        if (file.front() != '.' && file.front() != '_') names.insert(name);
      }
    }
  }
  return names;
}

}  // namespace

// The forms, menus and skin files of every skin folder name pictures that were drawn.
TEST(ProgramPictures, EverySkinPictureExists) {
  const ProgramFiles files;
  std::size_t named = 0;
  for (const char* skin : kSkinFolders) {
    const std::vector<std::string> pictures = SkinPictures(skin);
    named += pictures.size();
    for (const std::string& picture : pictures) EXPECT_TRUE(files.paths.count(picture)) << picture;
  }
  EXPECT_GT(named, 100u);
}

// icons.ini's pictures lie in each of the three icon folders.
TEST(ProgramPictures, EveryFileTypeIconExists) {
  const ProgramFiles files;
  std::ifstream ini(ProgramFolder() / "icons.ini");
  ASSERT_TRUE(ini);
  int entries = 0;
  bool pictures = false;
  for (std::string line; std::getline(ini, line);) {
    if (!line.empty() && line.front() == '[') pictures = line == "[PIC_CONFIG]";
    const auto eq = line.find('=');
    if (!pictures || eq == std::string::npos || line.front() == ';') continue;
    ++entries;
    for (const char* folder : {"images/LICON/", "images/SICON/", "images/PICON/"}) {
      EXPECT_TRUE(files.paths.count(folder + line.substr(eq + 1))) << folder << line;
    }
  }
  EXPECT_GT(entries, 10);
}

// Each picture name in the code has its picture: a path at that place in the program
// folder, a bare name somewhere in it.
TEST(ProgramPictures, EveryPictureTheCodeNamesExists) {
  const ProgramFiles files;
  const std::set<std::string> names = CodePictures();
  EXPECT_GT(names.size(), 30u);
  for (const std::string& name : names) {
    const std::string relative = name.front() == '/' ? name.substr(1) : name;
    const bool path = relative.find('/') != std::string::npos;
    EXPECT_TRUE(path ? files.paths.count(relative) != 0 : files.names.count(relative) != 0) << name;
  }
}

// The menus show their "new" badge as a picture of its own, which carries the word.
TEST(ProgramPictures, TheMenusNewBadgeCarriesItsText) {
  const QImage badge(QString::fromStdString(Utf8(ProgramFolder() / "UISkin/images/Menu/NewFuncLogo.png")));
  ASSERT_FALSE(badge.isNull());
  int light = 0;
  for (int y = 0; y < badge.height(); ++y)
    for (int x = 0; x < badge.width(); ++x) light += badge.pixelColor(x, y).lightness() > 200;
  EXPECT_GT(light, badge.width() * badge.height() / 10) << "a bare red bar";
}

// "取消" never wears the filled picture of the form's default button (the one with white
// text): two equal buttons leave the user guessing which one Enter presses.
TEST(ProgramPictures, CancelLooksSecondary) {
  for (const char* skin : kSkinFolders) {
    for (const auto& entry : fs::directory_iterator(ProgramFolder() / skin)) {
      if (entry.path().extension() != ".xml") continue;
      pugi::xml_document document;
      if (!document.load_file(entry.path().c_str())) continue;
      const pugi::xpath_node_set buttons = document.select_nodes("//button[@text][@image]");
      for (const pugi::xpath_node& cancel : buttons) {
        if (std::string(cancel.node().attribute("text").as_string()) != "取消") continue;
        for (const pugi::xpath_node& other : buttons) {
          if (other.node() == cancel.node() || std::string(other.node().attribute("color").as_string()) != "white") continue;
          EXPECT_STRNE(other.node().attribute("image").as_string(), cancel.node().attribute("image").as_string())
              << Utf8(entry.path().filename()) << ": 取消 looks like " << other.node().attribute("text").as_string();
        }
      }
    }
  }
}
