// Upgrade packages, which a version offer (test hook "aas-version") points the client at:
//   GET|HEAD /upgrade/package/NAME       the package; "Range: bytes=a-[b]" gives 206 and the
//                                        slice with its Content-Range
//   GET      /upgrade/package/NAME.md5   its published MD5 (upper-case hexadecimal)
// Test hook: POST upgrade-package?name=NAME[&range=full|shift] with the package as body
// stores it and answers its MD5; range=full answers every ranged request with 200 and the
// whole package, range=shift gives a Content-Range that starts one byte late. Packages live
// in memory and survive a state reset.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ReplyForms.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

constexpr char kPackagePath[] = R"(/upgrade/package/([A-Za-z0-9_-]+))";
constexpr char kDigestPath[] = R"(/upgrade/package/([A-Za-z0-9_-]+)\.md5)";

struct Package {
  std::string bytes;
  std::string rangeMode;  // "", "full" or "shift"
};

// First and last byte of a "bytes=a-[b]" value within a package of size bytes.
std::optional<std::pair<std::uint64_t, std::uint64_t>> RangeOf(const std::string& header, std::uint64_t size) {
  if (header.rfind("bytes=", 0) != 0) return std::nullopt;
  const std::size_t dash = header.find('-', 6);
  const std::string first = header.substr(6, dash == std::string::npos ? std::string::npos : dash - 6);
  if (dash == std::string::npos || first.empty() || first.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::string last = header.substr(dash + 1);
  const bool open = last.empty() || last.find_first_not_of("0123456789") != std::string::npos;
  return std::pair{std::stoull(first), open ? size - 1 : std::min<std::uint64_t>(std::stoull(last), size - 1)};
}

Reply Bytes(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.contentType = "application/octet-stream";
  reply.body = std::move(body);
  return reply;
}

class Packages {
 public:
  Reply Serve(const Request& request) const {
    std::optional<Package> package = Find(request.matches.at(0));
    if (!package) return StatusReply(404);
    const std::uint64_t size = package->bytes.size();
    auto range = RangeOf(request.Header("Range"), size);
    if (!range || package->rangeMode == "full") return Bytes(200, package->bytes);
    const std::uint64_t first = range->first + (package->rangeMode == "shift" ? 1 : 0);
    if (first >= size) return StatusReply(416);
    Reply reply = Bytes(206, package->bytes.substr(first, range->second - first + 1));
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                    std::to_string(range->second) + "/" + std::to_string(size));
    return reply;
  }

  Reply Digest(const Request& request) const {
    std::optional<Package> package = Find(request.matches.at(0));
    if (!package) return StatusReply(404);
    return portal::XmlDocument(portal::Md5Hex(package->bytes), "text/plain");
  }

  Reply Store(const Request& request) {
    const std::string name = request.Param("name");
    if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") !=
                            std::string::npos) {
      return StatusReply(400);
    }
    std::lock_guard guard(lock_);
    packages_[name] = Package{request.body, request.Param("range")};
    return portal::XmlDocument(portal::Md5Hex(request.body), "text/plain");
  }

 private:
  std::optional<Package> Find(const std::string& name) const {
    std::lock_guard guard(lock_);
    auto it = packages_.find(name);
    return it == packages_.end() ? std::nullopt : std::optional<Package>(it->second);
  }

  mutable std::mutex lock_;
  std::map<std::string, Package> packages_;
};

}  // namespace

void InstallUpgrade(FamilyContext& context) {
  auto packages = std::make_shared<Packages>();
  context.registry.AddRoute("GET", kDigestPath, [packages](const Request& r) { return packages->Digest(r); });
  for (const char* method : {"GET", "HEAD"}) {
    context.registry.AddRoute(method, kPackagePath, [packages](const Request& r) { return packages->Serve(r); });
  }
  context.registry.AddTestHook("POST", "upgrade-package", [packages](const Request& r) { return packages->Store(r); });
}

}  // namespace emu
