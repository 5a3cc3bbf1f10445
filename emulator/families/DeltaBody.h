#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emu::transfer {

// The new file that the multipart body of an incremental upload describes against the
// cloud copy it was computed from (the body's format is the client's CreateUploadXmlFile).
// The body is "--" + boundary, CR LF, then parts separated by the delimiter and CR LF, and
// the delimiter followed by "--" at the very end. A copy part ("ClientSrv:1") names with
// "Range:bytes=a-b" the bytes of the new file it fills and with <srcRange>s-e</srcRange> the
// bytes of the cloud copy that fill them; a bytes part ("ClientSrv:0") names with "Range:
// bytes=a-b" its place in the new file and carries exactly those b-a+1 bytes, then CR LF.
// Every part must continue the file where the previous one ended. nullopt, with the reason
// in *error, for a body that breaks any of this or reaches past the cloud copy.
std::optional<std::string> RebuildFromDelta(std::string_view body, std::string_view boundary, std::string_view base,
                                            std::string* error);

}  // namespace emu::transfer
