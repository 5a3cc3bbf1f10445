#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"

using namespace skintest;

namespace {

// Every skin folder the build staged into the program folder, with its skin file.
std::vector<std::string> StagedSkinFiles() {
  std::vector<std::string> files;
  std::vector<DirEntry> folders;
  ListDir(ProgramDir(), &folders);
  for (const DirEntry& folder : folders) {
    std::vector<DirEntry> entries;
    if (folder.kind != EntryKind::Dir) continue;
    ListDir(JoinPath(ProgramDir(), folder.name), &entries);
    for (const DirEntry& e : entries) {
      if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".dui") {
        files.push_back(JoinPath(JoinPath(ProgramDir(), folder.name), e.name));
      }
    }
  }
  return files;
}

}  // namespace

// Every form of every skin the program ships loads, and every picture it names exists.
TEST(SkinFormLoad, ShippedSkinsLoadWithAllTheirPictures) {
  const std::vector<std::string> skins = StagedSkinFiles();
  ASSERT_GE(skins.size(), 6u) << "SampleSkin and the five skins of the deliverables";
  for (const std::string& file : skins) {
    std::string error;
    const std::string folder = file.substr(0, file.rfind('/'));
    std::unique_ptr<Skin> skin = Skin::Open(file, FindNoCase(folder, "Default.skn"), &error);
    ASSERT_TRUE(skin) << error;
    for (const std::wstring& name : skin->FormNames()) {
      QWidget host;
      EXPECT_TRUE(skin->AttachForm(name, nullptr, &host, &error)) << error;
    }
    for (const std::wstring& name : skin->MenuNames()) {
      EXPECT_TRUE(skin->GetResource(DUI_RES_CONTROL, name)) << file << ": menu " << ToUtf8(name);
    }
    for (const std::wstring& name : skin->ImageNames()) {
      EXPECT_TRUE(skin->GetResource(DUI_RES_IMAGE, name)) << file << ": image " << ToUtf8(name);
    }
    EXPECT_EQ(skin->MissingImages(), std::vector<std::string>()) << file;
  }
}

// A broken form is refused as a whole, with a reason that points at the mistake.
TEST(SkinFormLoad, BrokenFormsAreRefusedWithTheReason) {
  struct Case {
    const char* body;
    const char* reason;
  };
  const Case cases[] = {
      {R"(<buton name="A" rect="0,0,10,10"/>)", "<buton> is no element kind"},
      {R"(<button name="A" rect="0,0,10,10" colour="#FFFFFF"/>)", "colour is not an attribute"},
      {R"(<button name="A" rect="0,0,10"/>)", "rect '0,0,10'"},
      {R"(<button name="A" rect="10,0,0,10"/>)", "rect '10,0,0,10'"},
      {R"(<button name="A" rect="0,0,10,10" color="purple"/>)", "color 'purple'"},
      {R"(<static name="A" rect="0,0,10,10" font="huge"/>)", "font 'huge'"},
      {R"(<picture name="A" rect="0,0,10,10" image="../outside.png"/>)", "image '../outside.png'"},
      {R"(<picture name="A" rect="0,0,10,10" image="/etc/passwd"/>)", "image '/etc/passwd'"},
      {R"(<button name="A" rect="0,0,10,10" checked="true"/>)", "checked is not an attribute"},
      {R"(<checkbox name="A" rect="0,0,10,10" checked="yes"/>)", "checked 'yes'"},
      {R"(<static name="A" rect="0,0,10,10" anchor="right middle"/>)", "anchor 'middle'"},
      {R"(<edit name="A" rect="0,0,10,10" maxlength="sixteen"/>)", "maxlength 'sixteen'"},
      {R"(<static name="A" rect="0,0,10,10"><bogus/></static>)", "<bogus> is no element kind"},
      {R"(<static name="A" rect="0,0,10,10">)", "A.xml"},
  };
  for (const Case& c : cases) {
    FixtureSkin fixture;
    fixture.Form("A", c.body);
    std::unique_ptr<Skin> skin = fixture.Open();
    ASSERT_TRUE(skin);
    QWidget host;
    std::string error;
    EXPECT_EQ(skin->AttachForm(L"A", nullptr, &host, &error), nullptr) << c.body;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.body << " gave: " << error;
  }
}

// A skin opens only with both its files readable and well formed.
TEST(SkinFormLoad, OpeningNeedsTheSkinFileAndTheTheme) {
  struct Case {
    const char* skinFile;
    const char* themeFile;
    const char* theme;
  };
  const Case cases[] = {
      {"Missing.dui", "Default.skn", nullptr},
      {"Test.dui", "Missing.skn", nullptr},
      {"Test.dui", "Bad.skn", R"(<theme><color name="text" value="#12345"/></theme>)"},
      {"Test.dui", "Bad.skn", R"(<theme><font name="default" face="x"/></theme>)"},
      {"Test.dui", "Bad.skn", R"(<skin/>)"},
      {"Default.skn", "Default.skn", nullptr},
  };
  for (const Case& c : cases) {
    FixtureSkin fixture;
    ASSERT_TRUE(fixture.Open());
    if (c.theme) fixture.Write(c.themeFile, c.theme);
    std::string error;
    EXPECT_EQ(Skin::Open(fixture.Folder() + "/" + c.skinFile, fixture.Folder() + "/" + c.themeFile, &error), nullptr)
        << c.skinFile << " " << c.themeFile;
    EXPECT_FALSE(error.empty());
  }
}

// The client's relative names with backslashes and other letter case find the staged
// skin; _FreeSkin takes the attached forms away and leaves the windows.
TEST(SkinFormLoad, OpenSkinTakesTheClientsNamesAndFreeSkinDropsTheForms) {
  EXPECT_EQ(_OpenSkinW(L"SampleSkin\\NoSuch.dui", L"SampleSkin\\Default.skn"), nullptr);
  EXPECT_EQ(_OpenSkinW(nullptr, L"SampleSkin\\Default.skn"), nullptr);
  Skin* skin = _OpenSkinW(L"sampleskin\\SAMPLE.dui", L"SampleSkin\\default.SKN", 0, 0, 0);
  ASSERT_TRUE(skin);
  QWidget host;
  IUIFormObj* form = skin->AttachForm(L"SampleDUI", nullptr, &host);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Name(), L"SampleDUI");
  EXPECT_EQ(host.size(), QSize(400, 300)) << "a top-level host takes the form's size";
  EXPECT_EQ(host.children().size(), 1u);
  _FreeSkin();
  EXPECT_TRUE(host.children().isEmpty());
}

// A form name the skin does not list, and a listed form whose file is gone, give null.
TEST(SkinFormLoad, MissingFormsAreNull) {
  FixtureSkin fixture;
  fixture.Form("Gone", "");
  std::unique_ptr<Skin> skin = fixture.Open();
  RemoveFile(fixture.Folder() + "/Gone.xml");
  QWidget host;
  EXPECT_EQ(skin->AttachForm(L"Gone", nullptr, &host), nullptr);
  EXPECT_EQ(skin->AttachForm(L"Unknown", nullptr, &host), nullptr);
  EXPECT_EQ(skin->AttachForm(L"Gone", nullptr), nullptr) << "a handle that is no window";
  EXPECT_TRUE(host.children().isEmpty());
}

// Only a top-level window takes the form's size; a child keeps the size its parent gave it,
// and the form is laid out for that.
TEST(SkinFormLoad, ChildHostsKeepTheirSize) {
  FixtureSkin fixture;
  fixture.Form("Page", R"(<button name="Ok" rect="140,70,190,90" anchor="right bottom"/>)", 200, 100);
  std::unique_ptr<Skin> skin = fixture.Open();
  QWidget parent;
  auto* child = new QWidget(&parent);
  child->setGeometry(0, 0, 300, 150);
  parent.show();
  IUIFormObj* form = skin->AttachForm(L"Page", nullptr, child);
  ASSERT_TRUE(form);
  EXPECT_EQ(child->size(), QSize(300, 150));
  EXPECT_EQ(On(Find(form, L"Ok")).GetRect(), (DuiRect{240, 120, 290, 140}));
}
