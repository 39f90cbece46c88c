// A content server that misbehaves on purpose, on 127.0.0.1 only. Prints the
// port it listens on, then serves every request the one way it was told to,
// until its lifetime ends or it gets SIGTERM/SIGINT.
//
//   skorrin_hostile_server MODE [--lifetime SECONDS] [--body FILE]
//
// Modes: silent (never accepts), stall (accepts, never answers), trickle (a
// byte every quarter second), trickle40 (40 bytes a second: faster than the
// stall floor, so only the total timeout ends it), endless (a body that never ends), garbage (bytes
// that are not HTTP), truncated (the first half of --body as a 200), error500,
// redirect (to a file: address); and good (--body as a 200), the control.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/LoopbackServer.h"

namespace {

using skorrin_test::Connection;
using skorrin_test::HttpResponse;

std::atomic<bool> stopRequested{false};
void RequestStop(int) { stopRequested = true; }

const char* const Modes[] = {"good", "silent", "stall", "trickle", "trickle40", "endless", "garbage", "truncated", "error500", "redirect"};

skorrin_test::LoopbackServer::Handler HandlerFor(const std::string& mode, const std::string& body) {
  if (mode == "stall")
    return [](Connection& c) {
      c.ReadRequest();
      c.Hold(3600);
    };
  if (mode == "trickle")
    return [](Connection& c) {
      c.ReadRequest();
      if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
      while (c.Send("<") && c.Hold(0.25)) {
      }
    };
  if (mode == "trickle40")
    return [](Connection& c) {
      c.ReadRequest();
      if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
      while (c.Send("<<<<<<<<<<") && c.Hold(0.25)) {
      }
    };
  if (mode == "endless")
    return [](Connection& c) {
      c.ReadRequest();
      if (!c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<Balance>")) return;
      const std::string chunk(64 * 1024, ' ');
      while (c.Send(chunk)) {
      }
    };
  if (mode == "garbage")
    return [](Connection& c) {
      c.ReadRequest();
      std::mt19937 random(7);
      std::string bytes(4096, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      c.Send(bytes);
    };
  if (mode == "truncated")
    return [body](Connection& c) {
      c.ReadRequest();
      c.Send(HttpResponse("200 OK", body.substr(0, body.size() / 2), "Content-Type: text/xml\r\n"));
    };
  if (mode == "good")
    return [body](Connection& c) {
      c.ReadRequest();
      c.Send(HttpResponse("200 OK", body, "Content-Type: text/xml\r\n"));
    };
  if (mode == "error500")
    return [](Connection& c) {
      c.ReadRequest();
      c.Send(HttpResponse("500 Internal Server Error", "<Balance></Balance>"));
    };
  if (mode == "redirect")
    return [](Connection& c) {
      c.ReadRequest();
      c.Send(HttpResponse("302 Found", "", "Location: file:///etc/passwd\r\n"));
    };
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: skorrin_hostile_server MODE [--lifetime SECONDS] [--body FILE]\nmodes:";
    for (const char* m : Modes) std::cerr << ' ' << m;
    std::cerr << '\n';
    return 2;
  }
  const std::string mode = argv[1];
  int lifetime = 60;
  std::string body = "<?xml version=\"1.0\"?><Balance><wave id=\"0\"><zombies type=\"0\">3</zombies></wave></Balance>";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--lifetime") {
      lifetime = std::atoi(argv[i + 1]);
    } else if (flag == "--body") {
      std::ifstream in(argv[i + 1], std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      body = text.str();
    } else {
      std::cerr << "unknown flag " << flag << '\n';
      return 2;
    }
  }
  ::signal(SIGTERM, RequestStop);
  ::signal(SIGINT, RequestStop);
  ::signal(SIGPIPE, SIG_IGN);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
  auto wait = [&] {
    while (!stopRequested && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  if (mode == "silent") {
    skorrin_test::SilentListener listener;
    if (!listener.Listening()) return 1;
    // "http://127.0.0.1:PORT/" -> PORT
    const std::string url = listener.Url();
    const size_t colon = url.rfind(':');
    std::cout << url.substr(colon + 1, url.size() - colon - 2) << '\n' << std::flush;
    wait();
    return 0;
  }
  auto handler = HandlerFor(mode, body);
  if (!handler) {
    std::cerr << "unknown mode " << mode << '\n';
    return 2;
  }
  skorrin_test::LoopbackServer server(handler, std::chrono::seconds(lifetime));
  if (!server.Listening()) return 1;
  std::cout << server.Port() << '\n' << std::flush;
  wait();
  return 0;
}
