/*
 * Builds the tables that lead from a key to a picture file and answers icon lookups from them.
 * LoadIconMaps fills three icon maps from icons.ini and a fourth from the table of named pictures,
 * storing paths without loading a bitmap. IconKey turns a catalogue item into a key, and
 * LookUpIcon loads the matching image; before the maps are filled it finds only the unknown entry.
 */
#include "FileIcon/IconMaps.h"

#include "Untils/IniFile.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kMyDoc = L"/MyDocImg/";
constexpr const wchar_t* kShare = L"/ShareImg/";

// The two flags say which NamedPictures column takes the picture; one may belong to both.
struct NamedPicture {
  const wchar_t* name;
  const wchar_t* folder;
  bool manager;
  bool cache;
};

// The name is both the lookup key and the file name, so a spelling changed here has to change in
// the callers and on disk too.
constexpr NamedPicture kNamedPictures[] = {
    {L"DetailMouseOn", kMyDoc, true, false},
    {L"DetailMouseSelected", kMyDoc, true, false},
    {L"UpStateLogoObj", kMyDoc, false, true},
    {L"DownStateLogoObj", kMyDoc, true, true},
    {L"Pause_o", kMyDoc, false, true},
    {L"EmptyFolder", kMyDoc, true, false},
    {L"EmptyFolderDetail", kMyDoc, true, false},
    {L"EmptySearchResult", kMyDoc, true, false},
    {L"FileBegin-n", kMyDoc, true, false},
    {L"FileBegin-o", kMyDoc, true, false},
    {L"FileBegin-p", kMyDoc, true, false},
    {L"IConDelBtn_n", kMyDoc, true, true},
    {L"IConDelBtn_o", kMyDoc, true, true},
    {L"IConDelBtn_p", kMyDoc, true, true},
    {L"IConDetialDelBtn_n", kMyDoc, true, false},
    {L"IConDetailDelBtn_o", kMyDoc, true, false},
    {L"IconMouseOn", kMyDoc, true, true},
    {L"IconMouseSelected", kMyDoc, true, true},
    {L"IConProgressBgImg", kMyDoc, true, true},
    {L"IConProgressForeImg", kMyDoc, true, true},
    {L"IconNew", kMyDoc, true, true},
    {L"TreeExpandOn", kShare, true, true},
    {L"TreeExpandOff", kShare, true, true},
    {L"SmallFolerNormal", kShare, true, false},
    {L"SmallFolerPic", kShare, true, false},
    {L"SmallFolerVideo", kShare, true, false},
    {L"TreeBg", kShare, true, false},
    {L"EmptyReceiveShare", kShare, true, false},
    {L"EmptySentShare", kShare, true, false},
    {L"videoSign_o", kMyDoc, true, true},
    {L"videoSign_n", kMyDoc, true, true},
    {L"IconUpLoad_n", kMyDoc, false, true},
    {L"IconUpLoad_o", kMyDoc, false, true},
    {L"IconUpLoad_p", kMyDoc, false, true},
    {L"ShareIcon", kMyDoc, false, true},
    {L"ShareReprotIcon", kMyDoc, false, true},
};

constexpr const wchar_t* kPhoneVideoId = L"00019700101000000044";
constexpr const wchar_t* kPhonePicId = L"00019700101000000043";
constexpr const wchar_t* kUnknownKey = L"unknown";

// Each entry of PIC_CONFIG names one file used in three folders: folder = f.png yields
// LICON/f.png, SICON/f.png and PICON/f.png under images. emplace keeps an entry already there, so
// a second load replaces nothing.
void AddIcons(const std::wstring& programDir, const std::wstring& images, IconMaps& maps) {
  CIniFile ini;
  ini.SetPath(programDir + L"/icons.ini");
  std::map<std::wstring, std::wstring> entries;
  ini.ReadSection(L"PIC_CONFIG", entries);
  for (const auto& [key, file] : entries) {
    maps.large.emplace(key, IconEntry{images + L"/LICON/" + file, {}});
    maps.small.emplace(key, IconEntry{images + L"/SICON/" + file, {}});
    maps.third.emplace(key, IconEntry{images + L"/PICON/" + file, {}});
  }
}

void AddNamed(const std::wstring& images, NamedPictures column, IconMaps& maps) {
  for (const NamedPicture& picture : kNamedPictures) {
    if (!(column == NamedPictures::kManager ? picture.manager : picture.cache)) continue;
    // TreeBg, for example, becomes images/ShareImg/TreeBg.png under the program folder.
    maps.named.emplace(picture.name, IconEntry{images + picture.folder + picture.name + L".png", {}});
  }
}

}  // namespace

void LoadIconMaps(const std::wstring& programDir, NamedPictures column, IconMaps& maps) {
  if (programDir.empty()) return;
  const std::wstring images = programDir + L"/images";
  AddIcons(programDir, images, maps);
  AddNamed(images, column, maps);
}

std::wstring IconKey(const std::wstring& catalogId, bool isFile, const std::wstring& name) {
  if (!isFile) {
    // The id may stand anywhere within catalogId, so a longer string that contains it matches as
    // well.
    if (catalogId.find(kPhoneVideoId) != std::wstring::npos) return L"PhoneVideo";
    if (catalogId.find(kPhonePicId) != std::wstring::npos) return L"PhonePic";
    return L"folder";
  }
  const std::size_t dot = name.rfind(L'.');
  // The key keeps the dot: Photo.JPG gives .jpg, a.tar.gz gives .gz, and a name without a dot
  // gives .null.
  return dot == std::wstring::npos ? std::wstring(L".null") : plat::ToLower(name.substr(dot));
}

plat::ui::Image* LookUpIcon(IconMaps::Map& map, const std::wstring& key) {
  auto found = map.find(key);
  // try_emplace returns the unknown entry if icons.ini supplied one, else adds one without a path,
  // so the result is never null.
  if (found == map.end()) found = map.try_emplace(kUnknownKey).first;
  return found->second.Loaded();
}
