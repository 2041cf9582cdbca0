// umbrarium serve run as a process and spoken to over a socket: its first
// line, its API against the command line byte for byte, its guards and
// headers, and how it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "web/http_exchange.h"

namespace umbrarium::testing {
namespace {

const std::string kCanon = std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT";
// Calendar files carry the time they were made: the same for both.
const std::pair<std::string, std::string> kStamp{"SOURCE_DATE_EPOCH", "1765000000"};

// A server started on a free port, stopped with SIGTERM when done.
class Server {
 public:
  explicit Server(std::vector<std::string> more = {}) : process_(command(std::move(more))) {
    firstLine_ = serverAddress(process_);
    port_ = portOfAddress(firstLine_);
  }
  int port() const { return port_; }
  const std::string& firstLine() const { return firstLine_; }
  Process& process() { return process_; }
  ProgramRun stop() {
    ::kill(process_.pid(), SIGTERM);
    return process_.finish();
  }

 private:
  static Command command(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--canon", kCanon, "serve", "--port", "0"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    Command command = theProgram(arguments);
    command.environment = {kStamp};
    command.timeLimit = std::chrono::seconds(120);
    return command;
  }
  Process process_;
  std::string firstLine_;
  int port_ = 0;
};

ProgramRun commandLine(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--canon", kCanon});
  Command command = theProgram(arguments);
  command.environment = {kStamp};
  return run(command);
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Serve, SaysItsAddressFirstAndEndsOnSigtermWithStatus0) {
  Server server;
  ASSERT_GT(server.port(), 0) << server.firstLine();
  EXPECT_EQ(server.firstLine(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(exchange(server.port(), "/api/show/2025-09-07").status, 200);
  const auto asked = std::chrono::steady_clock::now();
  const ProgramRun ended = server.stop();
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
  EXPECT_EQ(ended.err, "");
}

TEST(Serve, FinishesTheAnswerUnderWayWhenTerminated) {
  Server server;
  ASSERT_GT(server.port(), 0);
  // The whole canon, then SIGTERM while it is being made.
  HttpAnswer answer;
  std::thread asking([&] { answer = exchange(server.port(), "/api/list?from=-1999&to=4000"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const ProgramRun ended = server.stop();
  asking.join();
  EXPECT_EQ(ended.status, 0);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body.size(), std::stoul(answer.header("content-length")));
  EXPECT_EQ(nlohmann::json::parse(answer.body).size(), 14459u);
}

TEST(Serve, APortInUseOrAWrongPortIsOneLineAndItsStatus) {
  Server first;
  ASSERT_GT(first.port(), 0);
  const ProgramRun second =
      commandLine({"serve", "--port", std::to_string(first.port())});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_NE(second.err.find("Address already in use"), std::string::npos) << second.err;
  const ProgramRun wrong = commandLine({"serve", "--port", "70000"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--port '70000'"), std::string::npos) << wrong.err;
  const ProgramRun unbindable = commandLine({"serve", "--port", "0", "--host", "192.0.2.1"});
  EXPECT_EQ(unbindable.status, 1);
  EXPECT_NE(unbindable.err.find("cannot listen on 192.0.2.1"), std::string::npos) << unbindable.err;
}

TEST(Serve, WarnsWhenOpenToTheNetwork) {
  Server server({"--host", "0.0.0.0"});
  ASSERT_GT(server.port(), 0);
  // Any Host is answered then: the page is meant to be reached by name.
  EXPECT_EQ(exchangeBytes(server.port(), "GET /api/show/2025-09-07 HTTP/1.1\r\nHost: "
                                         "eclipses.example\r\nConnection: close\r\n\r\n")
                .status,
            200);
  const ProgramRun ended = server.stop();
  EXPECT_NE(ended.err.find("warning: listening on 0.0.0.0"), std::string::npos) << ended.err;
}

// The API gives the command line's bytes for the same arguments, in every
// format; its errors carry the command line's message.
TEST(Serve, TheApiGivesTheCommandLinesBytes) {
  Server server;
  ASSERT_GT(server.port(), 0);
  struct Case {
    std::string target;
    std::vector<std::string> arguments;
    std::string mediaType;
  };
  const Case cases[] = {
      {"/api/list?from=2025&to=2026", {"list", "2025", "2026", "-f", "json"}, "application/json"},
      {"/api/list?from=-1999&to=4000&format=csv", {"list", "-1999", "4000", "-f", "csv"},
       "text/csv; charset=utf-8"},
      {"/api/list?from=-500&umbral=1&format=text&time=tt",
       {"list", "-500", "-u", "-f", "text", "-t", "tt"}, "text/plain; charset=utf-8"},
      {"/api/list?from=2000&to=2010&tz=Europe/Paris&format=csv",
       {"list", "2000", "2010", "--tz", "Europe/Paris", "-f", "csv"}, "text/csv; charset=utf-8"},
      {"/api/show/2025-09-07", {"show", "2025-09-07", "-f", "json"}, "application/json"},
      {"/api/show/-0382-12-23?delta_t=12000&time=tt&format=csv",
       {"show", "-0382-12-23", "-d", "12000", "-t", "tt", "-f", "csv"}, "text/csv; charset=utf-8"},
      {"/api/visible?from=2025&to=2030&place=Tokyo&format=ics",
       {"visible", "2025", "2030", "-p", "Tokyo", "-f", "ics"}, "text/calendar; charset=utf-8"},
      {"/api/visible?from=1990&to=2000&lat=-33.87&lon=151.21&tz=Australia/Sydney&all=1&format=csv",
       {"visible", "1990", "2000", "--lat", "-33.87", "--lon", "151.21", "--tz",
        "Australia/Sydney", "-a", "-f", "csv"},
       "text/csv; charset=utf-8"},
      {"/api/next?place=S%C3%A3o%20Paulo&n=5&from=2030-01-01",
       {"next", "-p", "São Paulo", "-n", "5", "--from", "2030-01-01", "-f", "json"},
       "application/json"},
      {"/api/next?place=Rome&from=2030-01-01&format=ics&umbral=1",
       {"next", "-p", "Rome", "--from", "2030-01-01", "-f", "ics", "-u"},
       "text/calendar; charset=utf-8"},
      {"/api/saros/128?format=csv", {"saros", "128", "-f", "csv"}, "text/csv; charset=utf-8"},
      {"/api/list?from=1900&to=2000&min_magnitude=1.5&kind=total",
       {"list", "1900", "2000", "--min-magnitude", "1.5", "--kind", "total", "-f", "json"},
       "application/json"},
      {"/api/saros/61?min_magnitude=0.5&format=text",
       {"saros", "61", "--min-magnitude", "0.5", "-f", "text"}, "text/plain; charset=utf-8"},
      {"/api/visible?from=-750&to=-500&place=Babylon&kind=total&seen=whole",
       {"visible", "-750", "-500", "-p", "Babylon", "--kind", "total", "--seen", "whole", "-f",
        "json"},
       "application/json"},
      {"/api/next?place=Tokyo&from=2030-01-01&seen=rising&min_magnitude=0.2&format=csv",
       {"next", "-p", "Tokyo", "--from", "2030-01-01", "--seen", "rising", "--min-magnitude",
        "0.2", "-f", "csv"},
       "text/csv; charset=utf-8"},
      {"/api/places?q=Babylon", {"places", "Babylon", "-f", "json"}, "application/json"},
      {"/api/places?q=portland&n=3", {"places", "portland", "-n", "3", "-f", "json"},
       "application/json"},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = exchange(server.port(), c.target);
    const ProgramRun expected = commandLine(c.arguments);
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(answer.status, 200) << c.target << ": " << answer.body;
    EXPECT_EQ(answer.header("content-type"), c.mediaType) << c.target;
    EXPECT_TRUE(answer.body == expected.out) << c.target << ": " << answer.body.size()
                                             << " bytes against " << expected.out.size();
    EXPECT_EQ(answer.header("content-disposition"),
              c.mediaType.starts_with("text/calendar") ? "attachment; filename=\"eclipses.ics\""
                                                       : "")
        << c.target;
  }

  // The pictures: the files the command line writes.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("umbrarium-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Picture {
    std::string target;
    std::vector<std::string> arguments;
    std::string file, mediaType;
  };
  const Picture pictures[] = {
      {"/api/map/2025-09-07.png?place=Tokyo&size=640x360",
       {"map", "2025-09-07", "-p", "Tokyo", "--size", "640x360"}, "map.png", "image/png"},
      {"/api/map/-0382-12-23.svg?lat=32.54&lon=44.42",
       {"map", "-0382-12-23", "--lat", "32.54", "--lon", "44.42"}, "map.svg", "image/svg+xml"},
      {"/api/draw/2025-09-07.svg", {"draw", "2025-09-07"}, "draw.svg", "image/svg+xml"},
      {"/api/draw/2025-03-14.png?size=320x240", {"draw", "2025-03-14", "--size", "320x240"},
       "draw.png", "image/png"},
  };
  for (const Picture& p : pictures) {
    std::vector<std::string> arguments = p.arguments;
    arguments.insert(arguments.end(), {"-o", (folder / p.file).string()});
    const ProgramRun written = commandLine(arguments);
    ASSERT_EQ(written.status, 0) << written.err;
    const HttpAnswer answer = exchange(server.port(), p.target);
    EXPECT_EQ(answer.status, 200) << p.target;
    EXPECT_EQ(answer.header("content-type"), p.mediaType) << p.target;
    EXPECT_TRUE(answer.body == fileBytes(folder / p.file)) << p.target;
  }
  std::filesystem::remove_all(folder);

  struct Failure {
    std::string target;
    std::vector<std::string> arguments;
    int status;
  };
  const Failure failures[] = {
      {"/api/list?from=abc", {"list", "abc"}, 400},
      {"/api/show/2025-09-08", {"show", "2025-09-08"}, 404},
      {"/api/show/2025-13-01", {"show", "2025-13-01"}, 400},
      {"/api/next?place=Xyzzyville", {"next", "-p", "Xyzzyville"}, 404},
      {"/api/next?place=Rome&n=500", {"next", "-p", "Rome", "-n", "500"}, 400},
      {"/api/list?from=2025&seen=whole", {"list", "2025", "--seen", "whole"}, 400},
      {"/api/saros/128?seen=part", {"saros", "128", "--seen", "part"}, 400},
      {"/api/visible?from=2025&place=Rome&seen=half",
       {"visible", "2025", "-p", "Rome", "--seen", "half"}, 400},
      {"/api/next?place=Rome&min_magnitude=x", {"next", "-p", "Rome", "--min-magnitude", "x"},
       400},
      {"/api/visible?from=2025&place=Rome&format=xml",
       {"visible", "2025", "-p", "Rome", "-f", "xml"}, 400},
      {"/api/map/2025-09-07.png?size=5000x100", {"map", "2025-09-07", "-o", "x.png", "--size",
                                                 "5000x100"}, 400},
  };
  for (const Failure& f : failures) {
    const HttpAnswer answer = exchange(server.port(), f.target);
    const ProgramRun expected = commandLine(f.arguments);
    EXPECT_EQ(answer.status, f.status) << f.target << ": " << answer.body;
    EXPECT_EQ(answer.header("content-type"), "application/json") << f.target;
    // The error's line (after any note on the place taken).
    std::string line = expected.err.substr(0, expected.err.find("try 'umbrarium --help'"));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    const std::size_t lastBreak = line.rfind('\n');
    if (lastBreak != std::string::npos) line.erase(0, lastBreak + 1);
    EXPECT_EQ("umbrarium: " + nlohmann::json::parse(answer.body).at("error").get<std::string>(),
              line)
        << f.target;
  }
}

// kind= keeps the eclipses of those kinds, as the page's filter asks: the
// command line's list with the others left out.
TEST(Serve, KindKeepsTheEclipsesOfThoseKinds) {
  Server server;
  ASSERT_GT(server.port(), 0);
  const nlohmann::json every =
      nlohmann::json::parse(commandLine({"list", "1900", "2000", "-f", "json"}).out);
  struct Case {
    std::string kinds;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"total", {"total"}},
      {"partial,total", {"total", "partial"}},
      {"penumbral", {"penumbral", "total penumbral"}},
  };
  for (const Case& c : cases) {
    nlohmann::json kept = nlohmann::json::array();
    for (const nlohmann::json& eclipse : every) {
      if (c.names.count(eclipse.at("kind").get<std::string>()) == 1) kept.push_back(eclipse);
    }
    const HttpAnswer answer = exchange(server.port(), "/api/list?from=1900&to=2000&kind=" + c.kinds);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(nlohmann::json::parse(answer.body), kept) << c.kinds;
    EXPECT_GT(kept.size(), 10u);
  }
  EXPECT_EQ(exchange(server.port(), "/api/list?from=1900&kind=annular").status, 400);
}

// The city field's suggestions: the places whose names begin with what is
// typed, the most populous first, and an empty list when none does.
TEST(Serve, SuggestsThePlacesWhoseNamesBeginWithTheTextTyped) {
  Server server;
  ASSERT_GT(server.port(), 0);
  struct Case {
    std::string typed, first;
    std::size_t count;
  };
  const Case cases[] = {
      {"lond", "London", 5}, {"new%20y", "New York City", 5}, {"S%C3%A3o%20P", "São Paulo", 5},
      {"sao%20p", "São Paulo", 5}, {"xqzw", "", 0},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer =
        exchange(server.port(), "/api/places?complete=1&n=5&q=" + c.typed);
    ASSERT_EQ(answer.status, 200) << c.typed << ": " << answer.body;
    const nlohmann::json cities = nlohmann::json::parse(answer.body);
    ASSERT_EQ(cities.empty(), c.count == 0) << c.typed;
    EXPECT_LE(cities.size(), c.count) << c.typed;
    if (c.count > 0) {
      EXPECT_EQ(cities[0].at("name"), c.first) << c.typed;
    }
    for (std::size_t i = 1; i < cities.size(); ++i) {
      EXPECT_GE(cities[i - 1].at("population").get<long>(), cities[i].at("population").get<long>());
    }
  }
}

// A long answer is compressed with gzip even where brotli is offered
// (cpp-httplib's brotli takes seconds over the whole canon).
TEST(Serve, CompressesLongAnswersWithGzip) {
  Server server;
  ASSERT_GT(server.port(), 0);
  const HttpAnswer answer = exchange(server.port(), "/api/list?from=1900&to=2000", "GET",
                                     "Accept-Encoding: gzip, deflate, br\r\n");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("content-encoding"), "gzip");
}

TEST(Serve, RefusesWhatItMustNotAnswerAndMarksEveryAnswer) {
  Server server;
  const int port = server.port();
  ASSERT_GT(port, 0);
  struct Case {
    std::string request;
    int status;
  };
  const std::string host = "Host: localhost:" + std::to_string(port) + "\r\n";
  const Case cases[] = {
      {"POST /api/list?from=2025 HTTP/1.1\r\n" + host + "Content-Length: 0\r\n", 405},
      {"DELETE / HTTP/1.1\r\n" + host, 405},
      {"GET /api/show/2025-09-07 HTTP/1.1\r\nHost: rebind.example:" + std::to_string(port) + "\r\n",
       403},
      {"GET /api/show/2025-09-07 HTTP/1.1\r\n", 403},  // no Host at all
      {"GET /api/places?q=" + std::string(9000, 'a') + " HTTP/1.1\r\n" + host, 414},
      {"GET / HTTP/1.1\r\n" + host + "X-Padding: " + std::string(4000, 'p') +
           "\r\nX-More: " + std::string(4500, 'q') + "\r\n",
       431},
      {"GET /static/..%2f..%2fetc%2fpasswd HTTP/1.1\r\n" + host, 400},
      {"GET /static/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host, 400},
      {"GET /static/a%00b HTTP/1.1\r\n" + host, 400},
      {"GET /api/places?q=" + std::string(201, 'a') + " HTTP/1.1\r\n" + host, 400},
      {"GET /api/show/2025-09-07?colour=red HTTP/1.1\r\n" + host, 400},
      {"GET /no/such/page HTTP/1.1\r\n" + host, 404},
      {"GET /api/nothing HTTP/1.1\r\n" + host, 404},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = exchangeBytes(port, c.request + "Connection: close\r\n\r\n");
    EXPECT_EQ(answer.status, c.status) << c.request.substr(0, 80);
    if (answer.status != 414 && answer.status != 431 && answer.status != 0) {
      EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << c.request.substr(0, 60);
      EXPECT_EQ(answer.header("content-security-policy"), "default-src 'self'; img-src 'self' data:")
          << c.request.substr(0, 60);
    }
    EXPECT_EQ(answer.body.find("root:"), std::string::npos);
  }
  // HEAD: the headers of GET without the body.
  const HttpAnswer head = exchange(port, "/api/show/2025-09-07", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(head.header("content-length"),
            std::to_string(exchange(port, "/api/show/2025-09-07").body.size()));
  // A slow client is let go: the server closes a request never finished
  // (before the test's own 20 s wait), and answers others meanwhile.
  HttpAnswer unfinished;
  std::thread slow([&] { unfinished = exchangeBytes(port, "GET / HTTP/1.1\r\nHost: loc"); });
  EXPECT_EQ(exchange(port, "/api/show/2025-09-07").status, 200);
  slow.join();
  EXPECT_TRUE(unfinished.closedByServer);
  EXPECT_EQ(server.stop().status, 0);
}

}  // namespace
}  // namespace umbrarium::testing
