#pragma once
// A misbehaving web server for tests: a raw TCP socket on 127.0.0.1 at a free
// port, where each accepted connection runs a script the test writes (send
// these bytes, pause, reset the connection, hold it ...) on a thread of its
// own. Only loopback is used.
//
//   QuorvaneTest::THostileServer server([](QuorvaneTest::THostileConnection& c) {
//     c.ReadRequest();
//     c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345");
//     c.Reset();  // the peer sees "connection reset" halfway through the body
//   });
//   FetchPage(server.Url16("/"));
//
// Every wait of a script (Pause, HoldUntilClosed, ReadRequest) ends at once
// when the server stops, so a test never waits for a script's long pause:
// the destructor stops the server, wakes the scripts and joins every thread.
//
// BrokenServerCases() is the table of servers that break off or garble their
// answer, with the message the fetch fails with, for the tests of the fetch
// and of the window's fetch command alike.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace QuorvaneTest {

// One accepted connection, as its script sees it. Owns the socket.
class THostileConnection {
 public:
  THostileConnection(int socket, int stopFd) : FSocket(socket), FStopFd(stopFd) {}
  ~THostileConnection() {
    if (FSocket >= 0) ::close(FSocket);
  }
  THostileConnection(const THostileConnection&) = delete;
  THostileConnection& operator=(const THostileConnection&) = delete;

  // Reads one request head (up to the blank line) and answers it, or an
  // empty text when the peer closed first or the server stops.
  std::string ReadRequest() {
    for (;;) {
      if (const size_t end = FPending.find("\r\n\r\n"); end != std::string::npos) {
        std::string head = FPending.substr(0, end + 4);
        FPending.erase(0, end + 4);
        return head;
      }
      if (!WaitReadable(-1)) return {};
      char buffer[4096];
      const ssize_t got = ::recv(FSocket, buffer, sizeof buffer, 0);
      if (got <= 0) return {};
      FPending.append(buffer, static_cast<size_t>(got));
    }
  }

  // Sends all of `bytes`; false when the peer has gone or the server stops.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (Stopping()) return false;
      const ssize_t sent = ::send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  // Waits `time`; false when the server stopped meanwhile.
  bool Pause(std::chrono::milliseconds time) {
    pollfd stop{FStopFd, POLLIN, 0};
    return ::poll(&stop, 1, static_cast<int>(time.count())) == 0;
  }

  // Waits `time` while the peer keeps the connection open (reading and
  // dropping what it sends); false as soon as it closes it or the server stops.
  bool PauseWhileOpen(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    char buffer[4096];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      pollfd fds[2] = {{FSocket, POLLIN, 0}, {FStopFd, POLLIN, 0}};
      if (::poll(fds, 2, static_cast<int>(left.count())) == 0) return true;
      if ((fds[1].revents & POLLIN) != 0 || ::recv(FSocket, buffer, sizeof buffer, 0) <= 0) return false;
    }
  }

  // Waits until the peer closes the connection or the server stops,
  // answering nothing.
  void HoldUntilClosed() {
    char buffer[4096];
    while (WaitReadable(-1) && ::recv(FSocket, buffer, sizeof buffer, 0) > 0) {
    }
  }

  // Closes the connection with a reset (RST) instead of an orderly end.
  void Reset() {
    linger hard{1, 0};
    ::setsockopt(FSocket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(FSocket);
    FSocket = -1;
  }

  // Ends the sending side (an orderly end: the peer reads end-of-file).
  void Close() { ::shutdown(FSocket, SHUT_WR); }

 private:
  bool Stopping() const {
    pollfd stop{FStopFd, POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
  }

  // Waits until the socket has data (or end-of-file) to read; false when
  // the server stops first.
  bool WaitReadable(int timeoutMs) {
    pollfd fds[2] = {{FSocket, POLLIN, 0}, {FStopFd, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return false;
    return (fds[1].revents & POLLIN) == 0;
  }

  int FSocket;
  int FStopFd;  // readable once the server stops; not owned
  std::string FPending;
};

// The server: listens from construction on, runs `script` for each
// connection on a thread of its own, stops in the destructor.
class THostileServer {
 public:
  using TScript = std::function<void(THostileConnection&)>;

  explicit THostileServer(TScript script) : FScript(std::move(script)) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("hostile server: no pipe");
    FStopRead = pipeFds[0];
    FStopWrite = pipeFds[1];
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FListen < 0) throw std::runtime_error("hostile server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 16) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      CloseAll();
      throw std::runtime_error("hostile server: cannot listen on 127.0.0.1");
    }
    FPort = ntohs(address.sin_port);
    FAcceptThread = std::thread([this] { AcceptLoop(); });
  }

  ~THostileServer() { Stop(); }
  THostileServer(const THostileServer&) = delete;
  THostileServer& operator=(const THostileServer&) = delete;

  // Wakes every script, stops accepting and joins every thread.
  void Stop() {
    if (!FAcceptThread.joinable()) return;
    const char byte = 1;
    (void)::write(FStopWrite, &byte, 1);
    FAcceptThread.join();
    std::lock_guard<std::mutex> lock(FMutex);
    for (std::thread& thread : FConnectionThreads) thread.join();
    FConnectionThreads.clear();
    CloseAll();
  }

  int Port() const { return FPort; }
  // The number of connections accepted so far.
  int Connections() const { return FConnections; }
  std::string Url(std::string_view path = "/") const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(path);
  }
  std::u16string Url16(std::string_view path = "/") const {
    const std::string url = Url(path);
    return std::u16string(url.begin(), url.end());
  }

 private:
  void AcceptLoop() {
    for (;;) {
      pollfd fds[2] = {{FListen, POLLIN, 0}, {FStopRead, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
      const int socket = ::accept(FListen, nullptr, nullptr);
      if (socket < 0) continue;
      ++FConnections;
      std::lock_guard<std::mutex> lock(FMutex);
      FConnectionThreads.emplace_back([this, socket] {
        THostileConnection connection(socket, FStopRead);
        FScript(connection);
      });
    }
  }

  void CloseAll() {
    for (int* fd : {&FListen, &FStopRead, &FStopWrite}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  TScript FScript;
  int FListen = -1;
  int FStopRead = -1;  // the read end of the stop pipe: readable once stopping
  int FStopWrite = -1;
  int FPort = 0;
  std::atomic<int> FConnections = 0;
  std::thread FAcceptThread;
  std::mutex FMutex;  // guards FConnectionThreads
  std::list<std::thread> FConnectionThreads;
};

// A response head: status 200, text/html, the given Content-Length (none:
// npos) and `extra` header lines (each ending in CR LF).
inline std::string ResponseHead(size_t contentLength = std::string::npos, std::string_view extra = "") {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  if (contentLength != std::string::npos) head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
  head += extra;
  return head + "\r\n";
}

// A script that answers every request with `piece` repeated up to `size`
// bytes (the last piece cut), announced by Content-Length; with `size` npos
// it sends the piece without end and no length, until the client leaves.
// Either way the connection is then held until the client closes it.
inline THostileServer::TScript RepeatedPage(std::string piece, size_t size = std::string::npos) {
  return [piece = std::move(piece), size](THostileConnection& c) {
    c.ReadRequest();
    if (!c.Send(ResponseHead(size))) return;
    for (size_t sent = 0; sent < size; sent += piece.size())
      if (!c.Send(size == std::string::npos ? std::string_view(piece)
                                            : std::string_view(piece).substr(0, size - sent)))
        return;
    c.HoldUntilClosed();
  };
}

// A server that breaks off or garbles its answer, and the fetch's message
// for it (curl's, or the fetch's own where curl's would mislead).
struct TBrokenServerCase {
  const char* Name;
  THostileServer::TScript Script;
  std::string Message;
};

inline const std::vector<TBrokenServerCase>& BrokenServerCases() {
  using namespace std::chrono_literals;
  // "<p>packed</p>" packed by gzip, cut after its first 20 bytes.
  static const std::string kCutGzip(
      "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xB3\x29\xB0\x2B\x48\x4C\xCE\x4E\x4D\xB1", 20);
  static const std::vector<TBrokenServerCase> cases = {
      {"connection reset halfway through the body",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(100) + std::string(10, 'x'));
         c.Pause(100ms);  // the client reads those bytes first
         c.Reset();
       },
       "Failure when receiving data from the peer: Recv failure: Connection reset by peer"},
      {"connection closed halfway through the body",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(100) + std::string(10, 'x'));
         c.Close();
       },
       "Transferred a partial file: transfer closed with 90 bytes remaining to read"},
      {"connection closed in the middle of a chunk",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(std::string::npos, "Transfer-Encoding: chunked\r\n") +
                "5\r\nhello\r\n10\r\nhal");
         c.Close();
       },
       "Transferred a partial file: transfer closed with outstanding read data remaining"},
      {"a chunk size that is no number",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(std::string::npos, "Transfer-Encoding: chunked\r\n") +
                "zz\r\nhello\r\n0\r\n\r\n");
         c.HoldUntilClosed();
       },
       "Failure when receiving data from the peer: Illegal or missing hexadecimal sequence in "
       "chunked-encoding"},
      {"a page without status line or headers",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("<html>no headers</html>");
         c.Close();
       },
       "Unsupported protocol: Received HTTP/0.9 when not allowed"},
      {"connection closed before any answer",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Close();
       },
       "Server returned nothing (no headers, no data): Empty reply from server"},
      {"a header line of 1 MB",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\nContent-Length: 2\r\n\r\nok");
         c.HoldUntilClosed();
       },
       "Response header too large: a header line is longer than 100 KB"},
      {"a status line of 1 MB",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 200 " + std::string(1 << 20, 'O') + "\r\nContent-Length: 2\r\n\r\nok");
         c.HoldUntilClosed();
       },
       "Response header too large: a header line is longer than 100 KB"},
      {"a body announced larger than a fetch takes",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(size_t{1} << 30));
         c.HoldUntilClosed();
       },
       "Maximum file size exceeded: the page is larger than 256 MB"},
      {"redirects in a loop",
       [](THostileConnection& c) {
         while (!c.ReadRequest().empty())
           if (!c.Send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n")) return;
       },
       "Number of redirects hit maximum amount: Maximum (2) redirects followed"},
      {"a redirect to a file: address",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
         c.HoldUntilClosed();
       },
       "Unsupported protocol: Protocol \"file\" not supported or disabled in libcurl"},
      {"a gzip body cut short",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(ResponseHead(kCutGzip.size(), "Content-Encoding: gzip\r\n") + kCutGzip);
         c.HoldUntilClosed();
       },
       "Unrecognized or bad HTTP Content or Transfer-Encoding: the gzip body is cut short"},
      {"an unknown charset",
       [](THostileConnection& c) {
         c.ReadRequest();
         c.Send(
             "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=x-martian\r\nContent-Length: 2\r\n\r\nhi");
         c.HoldUntilClosed();
       },
       "Unknown charset: x-martian"},
  };
  return cases;
}

}  // namespace QuorvaneTest
