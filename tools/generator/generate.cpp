/*
 * Builds the canon by splitting the lunations of the requested years among forked worker
 * processes, each with its own Ephemeris, which write their eclipse lines to pipes. The parent
 * first verifies the ephemeris files, then polls all pipes until each reaches end of file,
 * reporting progress from the count of lines received. It then reaps the workers and fails if any
 * exited abnormally or with a non-zero status. Finally it splits the collected text into lines in
 * worker order and checks that their reference instants strictly increase.
 */
#include "generator/generate.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "canon/calendar.h"
#include "canon/record.h"
#include "generator/search.h"

namespace umbrarium::generator {
namespace {

// Mean number of eclipses per year, for the progress only.
constexpr double kEclipsesPerYear = 2.41;

// Loops because write may take only part of the text, and retries when a signal interrupts it; any
// other error returns false.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The body of a worker process: the eclipses of its lunations, one line each
// ended by LF, to the pipe. Never returns.
[[noreturn]] void runWorker(const GeneratorOptions& options, long firstLunation, long lastLunation,
                            int fd) {
  // Exit status is 0 on success, 2 when an exception escaped, and 3 when the pipe could not be
  // written.
  int status = 0;
  try {
    const Ephemeris ephemeris(options.ephemerisPath);
    for (long lunation = firstLunation; lunation <= lastLunation; ++lunation) {
      const std::optional<CanonEntry> entry = eclipseOfLunation(ephemeris, lunation);
      // Lunations without an eclipse, and eclipses outside the requested years, are skipped.
      if (!entry || entry->year < options.firstYear || entry->year > options.lastYear) continue;
      if (!writeAll(fd, entry->line + "\n")) {
        status = 3;
        break;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tenebra_generator: %s\n", error.what());
    status = 2;
  }
  ::close(fd);
  // stderr is flushed by hand because _exit ends the process without stdio cleanup or destructors.
  // The Ephemeris was already destroyed when the try block ended.
  std::fflush(stderr);
  ::_exit(status);
}

// One child: its pid, the read end of its pipe, everything read from it so far, and whether that
// read end is still polled.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string received;
  bool open = false;
};

// Ends the workers already started (after a failure to start the others).
void stopWorkers(const std::vector<Worker>& workers) {
  for (const Worker& w : workers) {
    // Slots not yet filled still hold pid -1 and are skipped, so only started workers are closed,
    // signalled and reaped.
    if (w.pid <= 0) continue;
    ::close(w.fd);
    ::kill(w.pid, SIGTERM);
    int status = 0;
    // Reaps the child, retrying waitpid when a signal interrupts it.
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::size_t countLines(const std::vector<Worker>& workers) {
  std::size_t lines = 0;
  for (const Worker& w : workers) {
    for (char c : w.received) lines += (c == '\n');
  }
  return lines;
}

}  // namespace

void checkEphemeris(const std::string& path, int firstYear, int lastYear) {
  if (!ephemerisFilesPresent(path)) {
    throw MissingEphemeris("no Swiss Ephemeris files (semo_*.se1, sepl_*.se1) in " + path +
                           "; install swe-basic-data and swe-standard-data or give their folder");
  }
  // Files that are present may still not cover the years. So one Moon and one Sun position are
  // taken at 1 January of the first year and at 31 December of the last, and any EphemerisError
  // becomes MissingEphemeris.
  try {
    const Ephemeris ephemeris(path);
    for (double jd :
         {canon::julianDayOfDate(firstYear, 1, 1), canon::julianDayOfDate(lastYear, 12, 31)}) {
      ephemeris.moon(jd);
      ephemeris.sun(jd);
    }
  } catch (const EphemerisError& error) {
    throw MissingEphemeris(std::string("the ephemeris files in ") + path +
                           " do not serve the years: " + error.what());
  }
}

std::vector<std::string> generateCanon(const GeneratorOptions& options,
                                       const ProgressReport& progress) {
  checkEphemeris(options.ephemerisPath, options.firstYear, options.lastYear);
  const LunationRange range = lunationsCoveringYears(options.firstYear, options.lastYear);
  const long total = range.last - range.first + 1;
  // Between 1 and 64 workers, whatever the option asks for.
  const int count = std::max(1, std::min(options.workers, 64));
  // Flushes every stdio buffer before forking, so unwritten output is not copied into each child
  // and written twice.
  std::fflush(nullptr);

  std::vector<Worker> workers(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Integer division gives contiguous shares that cover the whole range: 10 lunations over 3
    // workers give offsets 0-2, 3-5 and 6-9.
    const long first = range.first + total * i / count;
    const long last = range.first + total * (i + 1) / count - 1;
    int fds[2];
    if (::pipe(fds) != 0) {
      stopWorkers(workers);
      throw std::runtime_error("cannot create a pipe for a worker");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      stopWorkers(workers);
      throw std::runtime_error("cannot start a worker process");
    }
    if (pid == 0) {
      ::close(fds[0]);
      // The child drops its own read end and those inherited from earlier workers, so only the
      // parent holds them.
      for (int j = 0; j < i; ++j) ::close(workers[static_cast<std::size_t>(j)].fd);
      runWorker(options, first, last, fds[1]);
    }
    ::close(fds[1]);
    workers[static_cast<std::size_t>(i)] = Worker{pid, fds[0], {}, true};
  }

  const double expected = kEclipsesPerYear * (options.lastYear - options.firstYear + 1);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    // The list is rebuilt each round with only the pipes still open; when none remain, all output
    // has arrived.
    std::vector<pollfd> polled;
    for (const Worker& w : workers) {
      if (w.open) polled.push_back(pollfd{w.fd, POLLIN, 0});
    }
    if (polled.empty()) break;
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Worker& w : workers) {
      if (!w.open) continue;
      for (const pollfd& p : polled) {
        if (p.fd != w.fd || p.revents == 0) continue;
        const ssize_t got = ::read(w.fd, buffer.data(), buffer.size());
        if (got > 0) {
          w.received.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          ::close(w.fd);
          w.open = false;
        }
      }
    }
    if (progress) {
      const std::size_t lines = countLines(workers);
      // The fraction is an estimate from the mean eclipse rate. It is capped at 0.99 so that 1.0
      // is reported only after the lines are checked.
      progress(std::min(0.99, static_cast<double>(lines) / expected), lines);
    }
  }

  bool failed = false;
  for (const Worker& w : workers) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A worker killed by a signal, or exiting with 2 or 3, fails the whole run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
  }
  if (failed) throw std::runtime_error("a worker process failed; no canon written");

  std::vector<std::string> lines;
  for (const Worker& w : workers) {
    std::string_view rest = w.received;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      // Every line must end with LF; a last piece without one means that worker's output was
      // truncated.
      if (end == std::string_view::npos)
        throw std::runtime_error("a worker's output was cut short");
      lines.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
  }
  // The workers' parts follow each other in time: check the order of the
  // reference instants.
  double previous = -1e99;
  for (const std::string& line : lines) {
    const canon::EclipseRecord r = canon::parseEclipseRecord(line);
    const double instant = canon::julianDayOfDate(r.year, r.month, r.day) + r.referenceHour / 24.0;
    // The check is strict, so a repeated instant also fails, such as the same eclipse coming from
    // two shares.
    if (instant <= previous) throw std::runtime_error("canon lines out of chronological order");
    previous = instant;
  }
  if (progress) progress(1.0, lines.size());
  return lines;
}

std::string canonFileText(const std::vector<std::string>& lines) {
  std::string text;
  // Only a capacity hint: each line gets CR LF whatever its length.
  text.reserve(lines.size() * 251);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace umbrarium::generator
