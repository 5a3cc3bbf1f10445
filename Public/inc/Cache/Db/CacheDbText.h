#pragma once

#include <string>

// Replaces every occurrence of what, searching on after each inserted text, so an inserted
// text is never searched again. An empty what changes nothing.
std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with);

// The keyword with "/" (the escape character, first) and [ ] % & _ ( ) each preceded by
// "/", for a LIKE ... ESCAPE '/' pattern in which it matches only itself.
std::wstring EscapeLikePattern(const std::wstring& keyword);

// The id as rows store it: at most 42 characters stay as they are; a longer id becomes the
// text after its last "/" (else after its last "\"), cut to 42 characters. False, id
// unchanged, for a longer id with neither separator.
bool NormalizeCatalogId(std::wstring& id);
