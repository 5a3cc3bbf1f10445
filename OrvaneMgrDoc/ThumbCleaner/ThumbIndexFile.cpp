#include "ThumbCleaner/ThumbIndexFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "plat/Text.h"

namespace thumbindex {

namespace {

constexpr char kRoot[] = "BigThumbnailInfo";
constexpr char kElement[] = "BigThumbnailAttribute";
constexpr char kId[] = "IdThum";
constexpr char kPath[] = "PathThum";
constexpr char kTime[] = "TimeThum";

std::wstring AttributeOf(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value != nullptr ? plat::FromUtf8(value) : std::wstring();
}

void SetAttributes(TiXmlElement& element, const ThumbEntry& entry) {
  element.SetAttribute(kId, plat::ToUtf8(entry.id));
  element.SetAttribute(kPath, plat::ToUtf8(entry.path));
  element.SetAttribute(kTime, plat::ToUtf8(entry.time));
}

void AddElement(TiXmlElement& root, const ThumbEntry& entry) {
  auto element = std::make_unique<TiXmlElement>(kElement);
  SetAttributes(*element, entry);
  root.LinkEndChild(element.release());
}

// TinyXML takes a NUL as the end of the text and steps over broken UTF-8 by its lead bytes,
// so it would read such a file as something else and print it back in a form it cannot
// read again (an appended element would be lost).
bool IsUtf8Text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return bytes.find('\0') == std::string::npos && plat::ToUtf8(plat::FromUtf8(bytes)) == bytes;
}

bool Load(const std::string& path, TiXmlDocument& document) {
  return IsUtf8Text(path) && document.LoadFile(path.c_str(), TIXML_ENCODING_UTF8) && document.RootElement() != nullptr;
}

std::string Printed(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.Str();
}

// What TinyXML accepted from a damaged file may print as text that it reads otherwise (an
// appended element lost); a written file counts only when it reads back as the document.
bool ReadsBack(const std::string& written, const TiXmlDocument& document) {
  TiXmlDocument again;
  return again.LoadFile(written.c_str(), TIXML_ENCODING_UTF8) && Printed(again) == Printed(document);
}

bool Save(const std::string& path, const TiXmlDocument& document) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) return false;
  const bool written = document.SaveFile(file);
  const bool closed = std::fclose(file) == 0;
  if (written && closed && ReadsBack(temporary, document) && std::rename(temporary.c_str(), path.c_str()) == 0) {
    return true;
  }
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

bool Read(const std::string& path, std::vector<ThumbEntry>& entries) {
  TiXmlDocument document;
  if (!Load(path, document)) return false;
  for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    if (element->ValueStr() != kElement) continue;
    entries.push_back({AttributeOf(*element, kId), AttributeOf(*element, kPath), AttributeOf(*element, kTime)});
  }
  return true;
}

bool Write(const std::string& path, const ThumbEntries& entries) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
  document.LinkEndChild(new TiXmlComment("缩略图清理器"));
  auto* root = new TiXmlElement(kRoot);
  document.LinkEndChild(root);
  for (const auto& [id, entry] : entries) AddElement(*root, entry);
  return Save(path, document);
}

bool Append(const std::string& path, const ThumbEntry& entry) {
  TiXmlDocument document;
  if (!Load(path, document)) return false;
  AddElement(*document.RootElement(), entry);
  return Save(path, document);
}

bool Replace(const std::string& path, const ThumbEntry& entry) {
  TiXmlDocument document;
  if (!Load(path, document)) return false;
  const std::string id = plat::ToUtf8(entry.id);
  for (TiXmlElement* element = document.RootElement()->FirstChildElement(kElement); element != nullptr;
       element = element->NextSiblingElement(kElement)) {
    const char* value = element->Attribute(kId);
    if (value == nullptr || id != value) continue;
    SetAttributes(*element, entry);
    return Save(path, document);
  }
  return false;
}

}  // namespace thumbindex
