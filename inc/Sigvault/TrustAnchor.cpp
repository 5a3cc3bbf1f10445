/*
 * Resolves the folder first, then looks for the file inside that result.
 */
#include "TrustAnchor.h"

#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace sigvault {

std::string TrustAnchorPath() {
  return plat::FindNoCase(plat::FindNoCase(plat::ProgramDir(), "Cert"), "base.pem");
}

}  // namespace sigvault
