#pragma once

#include <string>
#include <string_view>

namespace emu {

// Name of the root element of an XML text (prefix kept, "ns:op"), after an optional BOM,
// the declaration, comments, processing instructions and a DOCTYPE. Empty when the text
// does not start like an XML document. Reads only the prolog, never the whole body.
std::string XmlRootElement(std::string_view text);

}  // namespace emu
