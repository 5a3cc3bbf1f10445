/*
 * Turns a file into a parsed XML document, or into a false result with a reason, which Fail lets
 * callers produce in one return statement.
 */
#include "XmlFile.h"

#include <pugixml.hpp>

#include "plat/FileSystem.h"

namespace plat::skin {

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

bool LoadXmlFile(const std::string& path, const char* root, pugi::xml_document* doc, std::string* error) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes) != ERROR_SUCCESS) return Fail(error, path + ": cannot be read");
  // load_buffer parses a copy of the bytes, so the document stays valid after the local string is
  // gone.
  const pugi::xml_parse_result parsed = doc->load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    return Fail(error, path + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset));
  }
  if (!doc->child(root)) return Fail(error, path + ": the root element is not <" + root + ">");
  return true;
}

}  // namespace plat::skin
