// Upgrade packages, which a version offer (test hook "aas-version") points the client at:
//   GET|HEAD /upgrade/package/NAME       the package; "Range: bytes=a-[b]" gives 206 and the
//                                        slice with its Content-Range
//   GET      /upgrade/package/NAME.md5   its published MD5 (upper-case hexadecimal)
// Test hook: POST upgrade-package?name=NAME[&range=full|shift|slice200] with the package as
// body stores it and answers its MD5; range=full answers every ranged request with 200 and
// the whole package, range=shift gives a Content-Range that starts one byte late,
// range=slice200 sends the asked slice alone under 200 without a Content-Range. Packages
// live in memory and survive a state reset.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ByteRange.h"
#include "core/ReplyForms.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

constexpr char kPackagePath[] = R"(/upgrade/package/([A-Za-z0-9_-]+))";
constexpr char kDigestPath[] = R"(/upgrade/package/([A-Za-z0-9_-]+)\.md5)";

struct Package {
  std::string bytes;
  std::string rangeMode;  // "", "full", "shift" or "slice200"
};

class Packages {
 public:
  Reply Serve(const Request& request) const {
    std::optional<Package> package = Find(request.matches.at(0));
    if (!package) return StatusReply(404);
    std::optional<ByteRange> range = ParseRangeHeader(request.Header("Range"));
    if (!range || package->rangeMode == "full") return BytesReply(200, package->bytes);
    Reply slice = SliceReply(package->bytes, range->first + (package->rangeMode == "shift" ? 1 : 0), range->last);
    if (package->rangeMode == "slice200" && slice.status == 206) {
      slice.status = 200;
      slice.headers.clear();
    }
    return slice;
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
