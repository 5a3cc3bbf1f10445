#pragma once

#include <string>

namespace pugi {
class xml_document;
}

namespace plat::skin {

// Reads and parses an XML file whose root element must be root. false with a reason
// ("<path>: ...") in error (may be null) otherwise.
bool LoadXmlFile(const std::string& path, const char* root, pugi::xml_document* doc, std::string* error);

// Stores the reason (when error is not null) and returns false.
bool Fail(std::string* error, const std::string& reason);

}  // namespace plat::skin
