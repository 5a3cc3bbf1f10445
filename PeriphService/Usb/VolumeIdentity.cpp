/*
 * Turns the raw strings of a disk listing into the texts kept in volume records: a serial for the
 * volume id, a brand name, and labels that can be told apart. The serial and brand functions are
 * plain conversions without side effects, while DistinguishLabels changes the records handed to
 * it.
 */
#include "Usb/VolumeIdentity.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "plat/Text.h"

namespace periph {

namespace {

// The rows of the brand table whose shown names are known, in table order.
struct BrandRow {
  const wchar_t* word;
  const wchar_t* shown;
};
constexpr BrandRow kBrands[] = {
    {L"TOSHIBA", L"东芝"},   {L"KINGSTON", L"金士顿"}, {L"SAMSUNG", L"三星"}, {L"WD", L"西部数据"},
    {L"SEAGATE", L"希捷"},   {L"lenovo", L"联想"},     {L"Netac", L"朗科"},   {L"SONY", L"索尼"},
    {L"Transcend", L"创见"}, {L"aigo", L"爱国者"},     {L"Apple", L"苹果"},   {L"SanDisk", L"闪迪"},
    {L"HP", L"惠普"},        {L"DELL", L"戴尔"},
};

bool HexDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Callers pass eight hex digits already checked, so the value fits 32 bits and strtoul cannot
// overflow; the string copy supplies the terminator a string_view lacks.
std::wstring Decimal(std::string_view hex) {
  return std::to_wstring(std::strtoul(std::string(hex).c_str(), nullptr, 16));
}

bool BeginsWith(const std::wstring& text, const std::wstring& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

std::wstring VolumeSerialText(const std::string& fsUuid) {
  const std::string_view id(fsUuid);
  // "1234-ABCD" is read as hex 1234ABCD and gives "305441741".
  if (id.size() == 9 && id[4] == '-' && HexDigits(id.substr(0, 4)) && HexDigits(id.substr(5))) {
    return Decimal(std::string(id.substr(0, 4)) + std::string(id.substr(5)));
  }
  if (id.size() == 16 && HexDigits(id)) return Decimal(id.substr(8));
  return plat::FromUtf8(fsUuid);
}

std::wstring BrandWord(const std::string& vendor) { return plat::FromUtf8(vendor.substr(0, vendor.find_first_of(" _"))); }

std::wstring TranslateBrand(const std::wstring& brand) {
  for (const BrandRow& row : kBrands) {
    if (plat::EqualsNoCase(brand, row.word)) return row.shown;
  }
  return brand;
}

void DistinguishLabels(const std::vector<std::pair<tagDeviceInfo*, std::wstring>>& newVolumes,
                       const std::vector<tagDeviceInfo*>& currentVolumes) {
  for (const auto& [volume, name] : newVolumes) {
    const std::wstring label = volume->strLabel;
    bool alike = std::any_of(currentVolumes.begin(), currentVolumes.end(),
                             [&](const tagDeviceInfo* other) { return BeginsWith(other->strLabel, label); });
    for (const auto& [other, otherName] : newVolumes) alike = alike || (other != volume && BeginsWith(other->strLabel, label));
    // Two new volumes labelled DATA become "DATA(sdb1)" and "DATA(sdb2)": the second still
    // matches, because the first one's changed label begins with DATA. With USB and USB2, only USB
    // gets a suffix.
    if (alike) volume->strLabel = label + L"(" + name + L")";
  }
}

}  // namespace periph
