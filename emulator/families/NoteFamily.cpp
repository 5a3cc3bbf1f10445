// Note-client packages, which the client's "ORVANENOTE_HTTP" address points at:
//   GET /notes/NAME   the package stored under NAME, as it was stored
// Test hook: POST note-package?name=NAME with the package as body stores it. Packages live
// in memory and survive a state reset.
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>

#include "core/ReplyForms.h"
#include "families/Families.h"

namespace emu {

namespace {

// A single file name: a stem and at most one suffix.
constexpr char kNamePattern[] = R"([A-Za-z0-9_-]+(?:\.[A-Za-z0-9]+)?)";

class NotePackages {
 public:
  Reply Serve(const Request& request) const {
    std::lock_guard guard(lock_);
    auto it = packages_.find(request.matches.at(0));
    return it == packages_.end() ? StatusReply(404) : BytesReply(200, it->second);
  }

  Reply Store(const Request& request) {
    const std::string name = request.Param("name");
    if (!std::regex_match(name, std::regex(kNamePattern))) return StatusReply(400);
    std::lock_guard guard(lock_);
    packages_[name] = request.body;
    return StatusReply(204);
  }

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::string> packages_;
};

}  // namespace

void InstallNotePackages(FamilyContext& context) {
  auto packages = std::make_shared<NotePackages>();
  context.registry.AddRoute("GET", std::string("/notes/(") + kNamePattern + ")",
                            [packages](const Request& r) { return packages->Serve(r); });
  context.registry.AddTestHook("POST", "note-package", [packages](const Request& r) { return packages->Store(r); });
}

}  // namespace emu
