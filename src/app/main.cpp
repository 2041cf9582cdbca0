#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "canon/canon_file.h"
#include "canon/canon_location.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/signals.h"
#include "console/standard_terminal.h"

namespace {

// Any of standard input, output and error that was closed at start is opened
// on /dev/null, so that no file the program opens later takes its number
// (a list file on descriptor 1 would receive the screen's text). True when
// standard output was closed.
bool openClosedStandardDescriptors() {
  bool outputClosed = false;
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0) continue;
    if (descriptor == STDOUT_FILENO) outputClosed = true;
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
  return outputClosed;
}

// Standard output closed at start, for the answers of the command line: each
// write fails as it would on the closed descriptor, so that an answer is not
// lost without a word. (The menu's screen may go nowhere: its lists go to
// their files.)
class ClosedOutput : public std::streambuf {
 protected:
  int_type overflow(int_type) override {
    errno = EBADF;
    return traits_type::eof();
  }
  std::streamsize xsputn(const char*, std::streamsize) override {
    errno = EBADF;
    return 0;
  }
};

void printError(const std::string& text) {
  std::fprintf(stderr, "umbrarium: %s\n", umbrarium::console::printableUtf8(text).c_str());
}

// The status of a program ended by a signal that arrived at a prompt: the
// same signal again by its default action, so that the shell sees it.
int endBySignal(int status) {
  const int signalNumber = status - 128;
  if (signalNumber == SIGINT || signalNumber == SIGTERM || signalNumber == SIGHUP) {
    std::fflush(nullptr);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool outputClosed = openClosedStandardDescriptors();
  ClosedOutput closedOutput;
  std::ostream closedStream(&closedOutput);
  namespace app = umbrarium::app;
  namespace canon = umbrarium::canon;
  int status = 0;
  {
    const umbrarium::console::signals::ProgramSignals signals;
    try {
      app::ProgramSettings settings;
      const app::CommandLineResult commandLine =
          app::parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                canon::runningExecutable(), settings,
                                outputClosed ? closedStream : std::cout, std::cerr);
      if (commandLine.outcome != app::CommandLineOutcome::Continue) return commandLine.exitStatus;

      std::string stopReason;
      {
        // The console gives the terminal back when it is destroyed, before
        // anything below is printed.
        umbrarium::console::Console console(umbrarium::console::makeStandardTerminal(
            umbrarium::console::terminalPreferences(std::getenv("NO_COLOR"), std::getenv("TERM"))));
        status =
            app::startProgram(console, app::standardMenuOptions(settings.canon.path), &stopReason);
      }
      // The stop message left with the program's screen; say it once more
      // on standard error, where the user sees it after the terminal is
      // restored.
      if (!stopReason.empty()) printError(stopReason);
      // When the stop was for a canon file found nowhere, say where it was
      // looked for.
      if (!settings.canon.found &&
          stopReason == canon::CanonFileMissing(settings.canon.path).detail()) {
        printError("no canon file; looked in " + canon::placesText(settings.canon.placesLookedIn) +
                   " (another can be given with --canon FILE)");
      }
    } catch (const umbrarium::console::OutputFailed& failed) {
      // A reader that stopped early (a closed pipe) needs no message.
      if (failed.error() == EPIPE) return 128 + SIGPIPE;
      printError(failed.what());
      return 1;
    } catch (const umbrarium::console::TerminalTooSmall& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    } catch (const std::exception& error) {
      printError(error.what());
      return 1;
    }
  }
  if (status == 128 + SIGINT || status == 128 + SIGTERM || status == 128 + SIGHUP) {
    return endBySignal(status);
  }
  return status;
}
