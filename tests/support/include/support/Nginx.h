#pragma once

#include <string>

#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace support {

// An nginx (Debian nginx-light, with its echo module) on free loopback ports, with its
// configuration, files and logs in a temporary folder. The constructor returns once the
// server answers, or when it gave up (Running() false, Error() says why). Locations:
//   /                static files of DocRoot(): Range gives 206, HEAD gives the size
//   /gzip/...        files of DocRoot()/gzip, gzip-compressed when the request accepts gzip
//   /gzip-always/... for X, the file X.gz of DocRoot()/gzip-always, sent as gzip whatever
//                    the request accepts
//   /slow/...        files of DocRoot()/slow, sent at 64 KiB a second
//   /echo            the request line and headers as received, then the request body
//   /sleep           answers only after 20 s
//   /stall           sends its header block and a first line at once, the rest after 20 s
//   /set-cookie?name=N&value=V   sets the cookie N=V for path /
//   /redirect        302 to /echo;  /redirect-loop   302 to itself
//   /redirect-to?to=URL   302 to URL, taken as it stands (the rest of the query after "to=",
//                    up to an '&')
// With tls, the same server also listens for HTTPS with a certificate for 127.0.0.1 and
// localhost, signed by a throwaway CA (CaFile()).
class Nginx {
 public:
  struct Options {
    bool tls = false;
  };

  Nginx();
  explicit Nginx(const Options& options);
  ~Nginx() = default;
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  bool Running() const { return process_.Running(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  int TlsPort() const { return tlsPort_; }
  std::string Url(const std::string& path) const;     // http://127.0.0.1:P + path
  std::string TlsUrl(const std::string& path) const;  // https://127.0.0.1:Q + path
  const std::string& CaFile() const { return caFile_; }
  std::string DocRoot() const { return temp_.File("www"); }
  // Writes a file under DocRoot() (folders made as needed).
  void AddFile(const std::string& relative, const std::string& bytes) const;
  std::string ErrorLog() const;

 private:
  bool MakeCertificates();
  std::string Config() const;
  std::string TlsConfig() const;
  bool Start();

  TempDir temp_;
  Options options_;
  ServerProcess process_;
  std::string error_;
  int port_ = 0;
  int tlsPort_ = 0;
  std::string caFile_;
};

}  // namespace support
