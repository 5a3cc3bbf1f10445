/*
 * Runs nginx on loopback ports with its configuration, documents and logs in a temporary folder.
 * The constructor makes the folders, then the certificates if TLS is wanted, and only then starts
 * the server, whose configuration names those files. On failure error_ holds the reason, and the
 * server's log if it got as far as starting.
 */
#include "support/Nginx.h"

#include <filesystem>

namespace support {

namespace {

// A port found free can be taken by another process before nginx binds it, so each attempt picks
// new ones.
constexpr int kNginxStartAttempts = 3;
constexpr char kEchoModule[] = "/usr/lib/nginx/modules/ngx_http_echo_module.so";

// Query arguments feed some of the replies: /set-cookie?name=a&value=b sets "a=b; Path=/", and
// /redirect-to?to=/echo redirects to /echo. The echo directives need the module that Config loads.
constexpr char kLocations[] = R"(
    location / { }
    location /gzip/ { gzip on; gzip_types *; gzip_min_length 0; }
    location /gzip-always/ { gzip_static always; }
    location /slow/ { limit_rate 64k; }
    location = /echo { echo_read_request_body; echo -n $echo_client_request_headers; echo_request_body; }
    location = /sleep { echo_sleep 20; echo late; }
    location = /stall { echo start; echo_flush; echo_sleep 20; echo late; }
    location = /set-cookie { add_header Set-Cookie "$arg_name=$arg_value; Path=/"; return 200 "set\n"; }
    location = /redirect { return 302 /echo; }
    location = /redirect-loop { return 302 /redirect-loop; }
    location = /redirect-to { return 302 $arg_to; }
    location = /connection { return 200 "$connection"; }
)";

}  // namespace

Nginx::Nginx() : Nginx(Options()) {}

Nginx::Nginx(const Options& options) : options_(options) {
  std::filesystem::create_directories(temp_.File("www"));
  std::filesystem::create_directories(temp_.File("tmp"));
  if (options_.tls && !MakeCertificates()) return;
  for (int attempt = 0; attempt < kNginxStartAttempts && !Running(); ++attempt) Start();
  if (!Running()) error_ = "nginx: " + error_ + "; its log:\n" + ErrorLog();
}

std::string Nginx::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

std::string Nginx::TlsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(tlsPort_) + path;
}

void Nginx::AddFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path path = std::filesystem::path(DocRoot()) / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path.string(), bytes);
}

std::string Nginx::ErrorLog() const { return ReadFile(temp_.File("error.log")); }

// Makes a self-signed authority, then a server key with its request, then signs that request; the
// chain stops at the first command that fails. Copying the extensions carries the subjectAltName
// into the certificate, without which clients would refuse the address 127.0.0.1.
bool Nginx::MakeCertificates() {
  const std::string log = temp_.File("openssl.log");
  const std::string dir = temp_.Path() + "/";
  const bool made =
      RunTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", dir + "ca.key", "-out", dir + "ca.pem", "-days", "2", "-subj", "/CN=Orvane Test CA",
               "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
              log) &&
      RunTool({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", dir + "server.key", "-out", dir + "server.csr", "-subj", "/CN=127.0.0.1", "-addext",
               "subjectAltName=IP:127.0.0.1,DNS:localhost"},
              log) &&
      RunTool({"openssl", "x509", "-req", "-in", dir + "server.csr", "-CA", dir + "ca.pem", "-CAkey", dir + "ca.key",
               "-CAcreateserial", "-out", dir + "server.pem", "-days", "2", "-copy_extensions", "copyall"},
              log);
  if (made) caFile_ = dir + "ca.pem";
  if (!made) error_ = "openssl could not make the certificates: " + ReadFile(log);
  return made;
}

// Adds a second listen line to the same server block, so both ports serve the same locations.
std::string Nginx::TlsConfig() const {
  if (!options_.tls) return {};
  return "    listen 127.0.0.1:" + std::to_string(tlsPort_) + " ssl;\n    ssl_certificate " + temp_.File("server.pem") +
         ";\n    ssl_certificate_key " + temp_.File("server.key") + ";\n";
}

std::string Nginx::Config() const {
  const std::string tmp = temp_.File("tmp");
  std::string config = std::string("load_module ") + kEchoModule + ";\n";
  // Keeps nginx in the foreground as a single process, so the process that was started is the one
  // that serves and can be stopped.
  config += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
  config += "pid " + temp_.File("nginx.pid") + ";\nerror_log " + temp_.File("error.log") + " info;\n";
  config += "events { worker_connections 256; }\nhttp {\n";
  config += "  access_log " + temp_.File("access.log") + ";\n";
  // The built-in temporary paths may not be writable for the user who runs the tests.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    config += std::string("  ") + kind + "_temp_path " + tmp + "/" + kind + ";\n";
  }
  // The buffer is as large as the largest accepted body, so bodies stay in memory instead of going
  // to a file.
  config += "  default_type application/octet-stream;\n  client_max_body_size 64m;\n  client_body_buffer_size 64m;\n";
  config += "  server {\n    listen 127.0.0.1:" + std::to_string(port_) + ";\n" + TlsConfig();
  config += "    root " + DocRoot() + ";\n" + kLocations + "  }\n}\n";
  return config;
}

// The ports must be chosen before Config writes them. The log is also given on the command line,
// so that errors met before the configuration is read land in it too.
bool Nginx::Start() {
  port_ = FreeLoopbackPort();
  tlsPort_ = options_.tls ? FreeLoopbackPort() : 0;
  const std::string configPath = temp_.File("nginx.conf");
  WriteFile(configPath, Config());
  return process_.Start({"/usr/sbin/nginx", "-p", temp_.Path(), "-c", configPath, "-e", temp_.File("error.log")},
                        temp_.File("output.log"), port_, error_);
}

}  // namespace support
