#pragma once

#include <functional>
#include <string>
#include <vector>

// The account server's certificates of the encrypted log-in, in the per-user folder
// ConfigDir()/Cert (an existing folder is found without regard to case): "0000.pem" holds
// the server's certificate, "0001.pem" and on the rest of its chain, numbered without gaps.
// The trust anchor base.pem is not here: it ships in the program folder and only the
// certificate library reads it. Paths are UTF-8.
class CertFolder {
 public:
  CertFolder() = delete;

  static std::string Dir();
  static std::string MainCertPath();
  // "0000.pem" for 0, "0001.pem" for 1, ...
  static std::string FileName(int index);

  // The numbered files from 0000.pem up to the first missing number: the first as main,
  // the others in order (names matched without regard to case). False, with main empty,
  // when 0000.pem is missing.
  static bool List(std::string* main, std::vector<std::string>* others);

  enum class Outcome { Replaced, Refused, Failed };
  using Check = std::function<bool(const std::string& main, const std::vector<std::string>& others)>;

  // Makes pems (one certificate text per file, in order) the folder's whole content, or
  // changes nothing: the files are written to a fresh folder beside it, check sees them
  // there, and only when it accepts does the new folder take the old one's place in one
  // atomic exchange; the old files are then removed. Refused: check said no; Failed: a
  // file could not be written or the exchange failed. Calls are serialised within the
  // process; check runs under that lock and must not call back into this class.
  static Outcome Replace(const std::vector<std::string>& pems, const Check& check);
};
