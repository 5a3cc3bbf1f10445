#pragma once

#include <string>

#include "plat/XmlCursor.h"
#include "server/src/frame/RequestFrame.h"

// The catalogue class's request frames, shared by its source files: one for
// "/devapp/ICatalog" and one for the deletion, which posts to "/devapp/IContent" with the
// same session. CICatalog::init initialises both.
CRequestFrame& CatalogFrame();
CRequestFrame& CatalogDeleteFrame();

// Opens reply for the reader named `reader` (the envelope of every catalogue reply): when
// its payload is to be read, the result of read(xml) with the main position on "result";
// otherwise the envelope's result.
bool OpenCatalogReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader, int* result);

// The deepest folder tree a reply may hold, in levels below its top node. The tree readers
// go down one call per level, so a deeper tree is refused (-50) before it runs the stack out.
inline constexpr int kMaxTreeDepth = 256;

template <class Read>
int ReadCatalogReply(const std::wstring& reply, const char* reader, Read read) {
  plat::XmlCursor xml;
  int result = 0;
  return OpenCatalogReply(reply, xml, reader, &result) ? read(xml) : result;
}

// Adds the dispatcher rows of the catalogue's operation codes (5000 to 5011); true when all
// were added. Runs once, when the library loads.
bool AddCatalogRows();
