// One HTTP/1.1 exchange with a server on loopback over a plain socket, so
// that a test can send what a browser would not (another method, a foreign
// Host, a target of 9 KB) and read the answer as it came.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

#include "support/program_run.h"

namespace umbrarium::testing {

struct HttpAnswer {
  int status = 0;  // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool closedByServer = false;  // the server ended the connection (not our time-out)
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

// Sends `request` (its bytes as they stand) to 127.0.0.1:port and reads the
// answer until the server closes the connection.
inline HttpAnswer exchangeBytes(int port, const std::string& request) {
  HttpAnswer answer;
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return answer;
  timeval limit{20, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string bytes;
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::size_t sent = 0;
    while (sent < request.size()) {
      const ssize_t count = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) break;
      sent += static_cast<std::size_t>(count);
    }
    char buffer[65536];
    for (;;) {
      const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
      if (count == 0) answer.closedByServer = true;
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(socket);
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (bytes.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return answer;
  answer.status = std::stoi(bytes.substr(9, 3));
  std::size_t line = bytes.find("\r\n") + 2;
  while (line < headEnd) {
    const std::size_t end = bytes.find("\r\n", line);
    const std::string text = bytes.substr(line, end - line);
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
      std::string name = text.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      answer.headers[name] = text.substr(text.find_first_not_of(' ', colon + 1));
    }
    line = end + 2;
  }
  answer.body = bytes.substr(headEnd + 4);
  return answer;
}

// A request of `method` for `target`, with the Host a browser on this
// computer sends, the connection closed after it.
inline HttpAnswer exchange(int port, const std::string& target, const std::string& method = "GET",
                           const std::string& moreHeaders = "") {
  return exchangeBytes(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                 std::to_string(port) + "\r\n" + moreHeaders +
                                 "Connection: close\r\n\r\n");
}

// The first line of a server started with --port 0, its address
// ("http://127.0.0.1:PORT/"); empty when none came within 20 seconds.
inline std::string serverAddress(Process& server) {
  const std::string out = server.outputUntil(
      [](const std::string& text) { return text.find('\n') != std::string::npos; },
      std::chrono::seconds(20));
  const std::size_t end = out.find('\n');
  return end == std::string::npos ? std::string() : out.substr(0, end);
}

// The port of that address; 0 when there is none.
inline int portOfAddress(const std::string& address) {
  const std::size_t colon = address.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
}

}  // namespace umbrarium::testing
