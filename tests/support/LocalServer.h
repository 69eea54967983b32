#pragma once
// Local web servers for tests: a real HTTP or HTTPS server on 127.0.0.1 at a
// free port, run by cpp-httplib on its own threads inside the test process,
// with route handlers the test adds; and a server that accepts connections
// but never answers. Only loopback is used.
//
//   QuorvaneTest::TLocalServer server(QuorvaneTest::TScheme::Https);
//   server.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
//     res.set_content("<p>hi</p>", "text/html");
//   });
//   server.Start();
//   FetchPage(server.Url16("/"), {.CaFile = server.CaFile()});
//   // the destructor stops it (or call Stop())
//
// The HTTPS server presents a self-signed certificate for 127.0.0.1 (CN and
// subjectAltName IP:127.0.0.1), made once per process with OpenSSL; its PEM
// file, to trust it from a client, lies in a temporary folder removed at exit.
// Link: pkg-config cpp-httplib (it brings the macros its library was built
// with), OpenSSL::SSL and OpenSSL::Crypto; the CMake target
// quorvane_local_server gives all of them.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace QuorvaneTest {

enum class TScheme { Http, Https };

// The self-signed certificate and its key, shared by every HTTPS server of
// the process. Owns both and the temporary PEM file.
class TTestCertificate {
 public:
  static const TTestCertificate& Get() {
    static const TTestCertificate certificate;
    return certificate;
  }

  X509* Certificate() const { return FCertificate.get(); }
  EVP_PKEY* Key() const { return FKey.get(); }
  // The certificate as a PEM file, for a client's trusted certificates.
  const std::string& PemFile() const { return FPemFile; }

  TTestCertificate(const TTestCertificate&) = delete;
  TTestCertificate& operator=(const TTestCertificate&) = delete;
  ~TTestCertificate() {
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

 private:
  struct TKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  struct TCertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
  };
  struct TExtensionFree {
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
  };
  struct TBioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
  };

  static void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
  }

  // 1. A P-256 key. 2. A version 3 certificate, serial 1, valid from a day
  // ago for ten years, subject = issuer = CN=127.0.0.1. 3. Extensions:
  // subjectAltName IP:127.0.0.1, basicConstraints CA:TRUE (it is its own
  // root). 4. Self-signed with SHA-256. 5. Written as PEM to a new folder.
  TTestCertificate() {
    FKey.reset(EVP_EC_gen("P-256"));
    Check(FKey != nullptr, "key");
    FCertificate.reset(X509_new());
    X509* cert = FCertificate.get();
    Check(cert != nullptr, "certificate");
    Check(X509_set_version(cert, 2) == 1, "version");
    Check(ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1, "serial");
    Check(X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 3600) != nullptr, "start");
    Check(X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600) != nullptr, "end");
    Check(X509_set_pubkey(cert, FKey.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert);
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1,
          "name");
    Check(X509_set_issuer_name(cert, name) == 1, "issuer");
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      std::unique_ptr<X509_EXTENSION, TExtensionFree> extension(
          X509V3_EXT_conf_nid(nullptr, &context, nid, const_cast<char*>(value)));
      Check(extension != nullptr, "extension");
      Check(X509_add_ext(cert, extension.get(), -1) == 1, "extension");
    }
    Check(X509_sign(cert, FKey.get(), EVP_sha256()) > 0, "signature");

    std::unique_ptr<BIO, TBioFree> bio(BIO_new(BIO_s_mem()));
    Check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "PEM");
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio.get(), &pem);
    FFolder = std::filesystem::temp_directory_path() /
              ("quorvane-test-" + std::to_string(::getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(FFolder);
    FPemFile = (FFolder / "server.pem").string();
    std::ofstream out(FPemFile, std::ios::binary);
    out.write(pem, pemLength);
    Check(out.good(), "PEM file");
  }

  std::unique_ptr<EVP_PKEY, TKeyFree> FKey;
  std::unique_ptr<X509, TCertificateFree> FCertificate;
  std::filesystem::path FFolder;
  std::string FPemFile;
};

// An HTTP or HTTPS server on 127.0.0.1. Add routes through Routes() before
// Start(); the destructor stops the server and joins its threads.
class TLocalServer {
 public:
  explicit TLocalServer(TScheme scheme = TScheme::Http) : FScheme(scheme) {
    if (scheme == TScheme::Https) {
      const TTestCertificate& certificate = TTestCertificate::Get();
      FServer = std::make_unique<httplib::SSLServer>(certificate.Certificate(), certificate.Key());
    } else {
      FServer = std::make_unique<httplib::Server>();
    }
    if (!FServer->is_valid()) throw std::runtime_error("test server: cannot set up");
    // Headers and body go out in separate writes; without this the second
    // waits for the client's delayed acknowledgement (about 40 ms a response).
    FServer->set_tcp_nodelay(true);
  }
  ~TLocalServer() { Stop(); }
  TLocalServer(const TLocalServer&) = delete;
  TLocalServer& operator=(const TLocalServer&) = delete;

  // The route table (Get, Post, ... with handlers), owned by this server.
  httplib::Server& Routes() { return *FServer; }

  // Binds a free port and serves on a thread of its own; returns once the
  // server accepts connections.
  void Start() {
    if (FThread.joinable()) return;
    FPort = FServer->bind_to_any_port("127.0.0.1");
    if (FPort <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    FThread = std::thread([this] { FServer->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FServer->is_running()) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test server: did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void Stop() {
    if (!FThread.joinable()) return;
    FServer->stop();
    FThread.join();
  }

  int Port() const { return FPort; }
  // "http://127.0.0.1:PORT" + path (or https).
  std::string Url(std::string_view path = "/") const {
    return std::string(FScheme == TScheme::Https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(FPort) + std::string(path);
  }
  // The same as UTF-16 (the URL is ASCII).
  std::u16string Url16(std::string_view path = "/") const {
    const std::string url = Url(path);
    return std::u16string(url.begin(), url.end());
  }
  // The PEM file that makes a client trust this server (HTTPS).
  static std::string CaFile() { return TTestCertificate::Get().PemFile(); }

 private:
  TScheme FScheme;
  std::unique_ptr<httplib::Server> FServer;
  std::thread FThread;
  int FPort = 0;
};

// A socket on 127.0.0.1 that listens and never accepts: the system completes
// each connection and the client then waits for an answer that never comes.
class TSilentServer {
 public:
  TSilentServer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) throw std::runtime_error("silent server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FSocket, 16) != 0 ||
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(FSocket);
      throw std::runtime_error("silent server: cannot listen on 127.0.0.1");
    }
    FPort = ntohs(address.sin_port);
  }
  ~TSilentServer() { ::close(FSocket); }
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;

  int Port() const { return FPort; }
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(path);
  }

 private:
  int FSocket = -1;
  int FPort = 0;
};

// A port of 127.0.0.1 on which nothing listens (it was free a moment ago), so
// a connection to it is refused.
inline int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("closed port: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(s);
  if (!ok) throw std::runtime_error("closed port: cannot bind 127.0.0.1");
  return ntohs(address.sin_port);
}

}  // namespace QuorvaneTest
