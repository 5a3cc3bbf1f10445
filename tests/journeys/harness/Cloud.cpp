/*
 * Turns paths of names into the ids the emulator's hooks work with, and reads the stored tree back
 * to check the outcome. Writing methods split the path, look up the parent's id with FolderId()
 * and send the hook a form body; without a parent they send nothing. The checks rest on Tree(),
 * which asks the emulator anew on each call, so nothing is cached between calls and the waiting
 * methods see changes as they happen.
 */
#include "Cloud.h"

#include <json/json.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "Desktop.h"

namespace journey {

namespace {

// The tree lists what lies below the root and not the root itself, so FolderId() answers the empty
// path with this id.
constexpr char kRootId[] = "00019700101000000001";

// "Music/Live/a.mp3" gives {"Music/Live", "a.mp3"}; a name without a slash gets the empty parent,
// which is the root.
std::pair<std::string, std::string> SplitParent(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string JsonText(const std::string& text, const char* key) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The object check comes first because jsoncpp refuses a key lookup on other kinds of value. A
  // key that is absent reads as null, and its text is "", the same as for a failed parse.
  if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr) || !value.isObject()) return {};
  return value[key].asString();
}

}  // namespace

std::map<std::string, CloudEntry> Cloud::Tree() const {
  std::map<std::string, CloudEntry> tree;
  const std::string text = emulator_.Hook("disk-tree", "account=" + support::FormValue(account_));
  Json::Value entries;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &entries, nullptr) || !entries.isArray()) return tree;
  for (const Json::Value& entry : entries) {
    tree[entry["path"].asString()] = {entry["id"].asString(), entry["folder"].asBool(), entry["size"].asInt64(),
                                      entry["digest"].asString()};
  }
  return tree;
}

std::string Cloud::FolderId(const std::string& path) const {
  if (path.empty()) return kRootId;
  const auto tree = Tree();
  const auto it = tree.find(path);
  // A file at that path gives "" too, so nothing can be placed under a file.
  return it != tree.end() && it->second.folder ? it->second.id : std::string();
}

std::string Cloud::MakeFolder(const std::string& path) const {
  const auto [parentPath, name] = SplitParent(path);
  const std::string parent = FolderId(parentPath);
  if (parent.empty()) return {};
  // Names may hold "&", "=" or spaces and are encoded for the form; the parent's id goes in as it
  // is.
  const std::string reply = emulator_.Hook(
      "disk-mkdir", "account=" + support::FormValue(account_) + "&parent=" + parent + "&name=" + support::FormValue(name));
  return JsonText(reply, "catalogID");
}

std::string Cloud::PutFile(const std::string& path, const std::string& bytes, const std::string& updated) const {
  const auto [parentPath, name] = SplitParent(path);
  const std::string parent = FolderId(parentPath);
  if (parent.empty()) return {};
  // The file's bytes travel apart from the form fields, so they need no encoding. The update time
  // is left out altogether when none was given.
  const std::string reply = emulator_.Hook("disk-put",
                                           "account=" + support::FormValue(account_) + "&parent=" + parent +
                                               "&name=" + support::FormValue(name) +
                                               (updated.empty() ? std::string() : "&updated=" + updated),
                                           bytes);
  return JsonText(reply, "contentID");
}

bool Cloud::Fill(const std::string& path, int folders, int files) const {
  const std::string parent = FolderId(path);
  if (parent.empty()) return false;
  emulator_.Hook("disk-fill", "account=" + support::FormValue(account_) + "&parent=" + parent +
                                  "&folders=" + std::to_string(folders) + "&files=" + std::to_string(files));
  // The hook's reply is not looked at. The first entry of each requested kind is looked up in the
  // tree instead, and a count of 0 asks for no such entry.
  const auto tree = Tree();
  const std::string prefix = path.empty() ? std::string() : path + "/";
  return (files == 0 || tree.count(prefix + "file-0001.txt") != 0) &&
         (folders == 0 || tree.count(prefix + "folder-0001") != 0);
}

bool Cloud::WaitForFile(const std::string& path, const std::string& bytes, std::chrono::milliseconds bound) const {
  return WaitUntil([&] { return Missing({{path, bytes}}, {}).empty(); }, bound);
}

bool Cloud::WaitForFolder(const std::string& path, std::chrono::milliseconds bound) const {
  return WaitUntil([&] { return Missing({}, {path}).empty(); }, bound);
}

std::vector<std::string> Cloud::Missing(const std::map<std::string, std::string>& files,
                                        const std::vector<std::string>& folders) const {
  // One reading of the tree serves all the paths, so they are judged at the same moment. The
  // result lists folders before files.
  const auto tree = Tree();
  std::vector<std::string> missing;
  for (const std::string& folder : folders) {
    const auto it = tree.find(folder);
    if (it == tree.end() || !it->second.folder) missing.push_back(folder);
  }
  for (const auto& [path, bytes] : files) {
    const auto it = tree.find(path);
    // The size is compared first, so the digest is computed only for a file of the right length.
    if (it == tree.end() || it->second.folder || it->second.size != static_cast<std::int64_t>(bytes.size()) ||
        it->second.digest != Md5(bytes))
      missing.push_back(path);
  }
  return missing;
}

bool Cloud::WaitUntilGone(const std::string& path, std::chrono::milliseconds bound) const {
  return WaitUntil([&] { return Tree().count(path) == 0; }, bound);
}

// The 16 bytes of the digest become 32 characters. Upper case matters, since Missing() compares
// the text with the emulator's digest as it stands.
std::string Cloud::Md5(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  // Two digits and the closing zero: the byte 0x0A gives "0A", its leading zero kept.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    hex += pair;
  }
  return hex;
}

}  // namespace journey
