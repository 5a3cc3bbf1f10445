/*
 * Decides whether an address may go to a browser and builds the small HTML page that leads there,
 * with the address escaped for its attributes.
 */
#include "HandOverPage.h"

#include <algorithm>
#include <strings.h>

namespace plat::detail {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return text.size() > n && ::strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string AttributeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

bool IsBrowserAddress(const std::string& url) {
  const bool web = StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://");
  return web && std::none_of(url.begin(), url.end(), [](char c) {
           // Where char is signed, bytes from 0x80 up would be negative and wrongly fall under the
           // 0x20 limit.
           const auto byte = static_cast<unsigned char>(c);
           return byte <= 0x20 || byte == 0x7f;
         });
}

std::string HandOverPage(const std::string& url) {
  // The browser undoes this escaping when it parses the attributes, so the script's getAttribute
  // yields the original address without the address being part of the script text.
  const std::string to = AttributeText(url);
  return "<!DOCTYPE html>\n"
         "<html><head><meta charset=\"utf-8\"><meta name=\"referrer\" content=\"no-referrer\">\n"
         "<noscript><meta http-equiv=\"refresh\" content=\"0;url=" + to + "\"></noscript>\n"
         "</head><body>\n"
         "<a id=\"to\" href=\"" + to + "\"></a>\n"
         "<script>location.replace(document.getElementById(\"to\").getAttribute(\"href\"));</script>\n"
         "</body></html>\n";
}

}  // namespace plat::detail
