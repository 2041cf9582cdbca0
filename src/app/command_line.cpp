// The command line, parsed with CLI11 into the settings of the run, or a
// subcommand run at once.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <sstream>

#include "app/program.h"
#include "canon/canon_file.h"
#include "cli/errors.h"
#include "cli/subcommand_table.h"
#include "console/console.h"
#include "console/cp437.h"
#include "web/server.h"

#ifndef UMBRARIUM_VERSION
#error "UMBRARIUM_VERSION is set by the build from the project's version"
#endif

namespace umbrarium::app {

namespace {

constexpr const char* kProgramName = "umbrarium";

// The ephemeris the canon is computed from, by tools/generator.
constexpr const char* kCanonEphemeris = "Swiss Ephemeris (JPL DE431)";

// The usage: the program's own line, the subcommands' lines from their
// table, then this.
constexpr const char* kUsageHead =
    "Usage: umbrarium [--canon FILE]          the interactive program\n";
constexpr const char* kUsageTail =
    R"(
Umbrarium knows the 14459 lunar eclipses of the years -1999 to 4000. Alone, it
asks on an 80 x 25 terminal or reads a pipe; subcommands answer at once.

Options (-f and -t after the subcommand):
  -f, --format FMT  text (the default), csv or json
  -t, --time SCALE  ut (the default) or tt
      --canon FILE  read the eclipses from FILE (else ./TENEBRA.TXT, else
                    PREFIX/share/umbrarium/TENEBRA.TXT)
  -h, --help        show this help and exit
  -V, --version     show the version and the canon's eclipse count, and exit

Exit status: 0 done, 1 the work could not be done, 2 a wrong command line,
141 a closed pipe, 130 Ctrl-C, 128 + N ended by signal N. See umbrarium(1).
)";

std::string yearText(double year) {
  std::ostringstream text;
  text << std::lround(year);
  return text.str();
}

// Arguments and paths are written as printable text: a control character
// in them cannot reach the terminal. One line, then where to find help.
CommandLineResult usageError(std::ostream& err, const std::string& problem) {
  err << kProgramName << ": " << console::printableUtf8(problem) << "\n"
      << "try '" << kProgramName << " --help'\n";
  return {CommandLineOutcome::ExitError, kUsageErrorStatus};
}

bool looksLikeNumber(const std::string& text) {
  return text.size() > 1 && text[0] == '-' &&
         (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.');
}

// The first argument that no option or positional took, as a problem.
std::optional<std::string> leftOverProblem(const CLI::App& app) {
  std::vector<std::string> left = app.remaining();
  // After "--" every argument is taken as it stands.
  const bool optionsEnded = !left.empty() && left.front() == "--";
  if (optionsEnded) left.erase(left.begin());
  if (left.empty()) return std::nullopt;
  const std::string& first = left.front();
  if (!optionsEnded && first.size() > 1 && first[0] == '-' && !looksLikeNumber(first)) {
    return "unknown option " + cli::quotedArgument(first);
  }
  return "unexpected argument " + cli::quotedArgument(first);
}

// CLI11's message for an option given without its value, said plainly.
std::string parseProblem(const CLI::ParseError& error) {
  const std::string text = error.what();
  const std::size_t colon = text.find(':');
  if (text.find("required") != std::string::npos && text.find("missing") != std::string::npos &&
      colon != std::string::npos && text.rfind("-", 0) == 0) {
    return "option '" + text.substr(0, colon) + "' needs a value";
  }
  return text;
}

// Writes `text` to `out` and flushes it. A failed write throws OutputFailed
// with the system's reason (EPIPE for a reader that stopped early).
void writeChecked(std::ostream& out, const char* text, std::size_t size) {
  errno = 0;
  out.write(text, static_cast<std::streamsize>(size)).flush();
  if (!out) throw console::OutputFailed(errno != 0 ? errno : EIO);
}

void writeChecked(std::ostream& out, const std::string& text) {
  writeChecked(out, text.data(), text.size());
}

// The stream a subcommand answers on: what it writes goes on to `out` in
// pieces of 64 KB and at the end (sync), and a write that fails throws
// OutputFailed out of the subcommand. What is left when the subcommand
// fails is not sent, so that an error often comes alone.
class CheckedOutput : public std::streambuf {
 public:
  explicit CheckedOutput(std::ostream& out) : out_(out) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

 protected:
  int_type overflow(int_type c) override {
    send();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    send();
    return 0;
  }
  // The same pieces, but those that begin with the buffer empty go on
  // straight from the text, without a copy.
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    const auto piece = static_cast<std::streamsize>(buffer_.size());
    std::streamsize done = 0;
    while (done < size) {
      if (pptr() == pbase() && size - done >= piece) {
        writeChecked(out_, text + done, buffer_.size());
        done += piece;
        continue;
      }
      const std::streamsize part = std::min<std::streamsize>(epptr() - pptr(), size - done);
      std::memcpy(pptr(), text + done, static_cast<std::size_t>(part));
      pbump(static_cast<int>(part));
      done += part;
      if (pptr() == epptr()) send();
    }
    return size;
  }

 private:
  void send() {
    writeChecked(out_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  std::ostream& out_;
  std::array<char, 64 * 1024> buffer_;
};

}  // namespace

// Runs the subcommand that was given; its answer goes to `out` as it comes.
CommandLineResult runSubcommand(const cli::Subcommands& subcommands,
                                const ProgramSettings& settings, std::ostream& out,
                                std::ostream& err) {
  CheckedOutput checked(out);
  std::ostream answer(&checked);
  // A failed write's OutputFailed leaves the stream, not just its bad bit.
  answer.exceptions(std::ios::badbit);
  try {
    const cli::SubcommandEntry* given = cli::givenSubcommand(subcommands);
    if (given != nullptr && given->name == cli::kServeSubcommand &&
        !subcommands.arguments.help) {
      // The server's first line, its address, goes out at once.
      const int status =
          web::serve(web::serveSettingsOf(subcommands.arguments), settings.canon.path, answer, err);
      answer.flush();
      return {status == 0 ? CommandLineOutcome::ExitOk : CommandLineOutcome::ExitError, status};
    }
    cli::runSubcommand(subcommands, cli::CanonSource{settings.canon.path}, answer);
    answer.flush();
  } catch (const cli::ArgumentError& error) {
    return usageError(err, error.what());
  } catch (const cli::QueryFailed& error) {
    err << kProgramName << ": " << console::printableUtf8(error.what()) << "\n";
    return {CommandLineOutcome::ExitError, kFileErrorStatus};
  } catch (const canon::CanonFileError& error) {
    err << kProgramName << ": " << console::printableUtf8(error.detail()) << "\n";
    if (!settings.canon.found) {
      err << kProgramName << ": no canon file; looked in "
          << console::printableUtf8(canon::placesText(settings.canon.placesLookedIn))
          << " (another can be given with --canon FILE)\n";
    }
    return {CommandLineOutcome::ExitError, kFileErrorStatus};
  }
  return {CommandLineOutcome::ExitOk, 0};
}

std::string usageText() {
  return kUsageHead + cli::usageLines() + kUsageTail;
}

std::string versionText(const canon::CanonLocation& canon) {
  std::string text = std::string(kProgramName) + " " + UMBRARIUM_VERSION + "\n";
  if (!canon.found) {
    return text + "Canon: not found (looked in " +
           console::printableUtf8(canon::placesText(canon.placesLookedIn)) + ")\n";
  }
  const std::string file = console::printableUtf8(canon::placesText({canon.path}));
  const auto summary = canon::summarizeCanon(canon.path);
  if (!summary) return text + "Canon: " + file + " cannot be read\n";
  if (summary->fault) {
    return text + "Canon: " + file + " is not a canon file: " +
           console::printableUtf8(canon::faultText(*summary->fault)) + "\n";
  }
  return text + "Canon: " + std::to_string(summary->eclipseCount) + " eclipses from " +
         yearText(summary->firstYear) + " to " + yearText(summary->lastYear) +
         ", computed with the " + kCanonEphemeris + ", in " + file + "\n";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& executable,
                                   ProgramSettings& settings, std::ostream& out,
                                   std::ostream& err) {
  CLI::App app{"umbrarium", kProgramName};
  app.set_help_flag();
  app.allow_extras();
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  bool help = false;
  bool version = false;
  std::string canonText;
  CLI::Option* canonOption = app.add_option(std::string(cli::kCanonOption.names), canonText);
  app.add_flag(std::string(cli::kHelpOption.names), help);
  app.add_flag(std::string(cli::kVersionOption.names), version);
  cli::Subcommands subcommands;
  cli::addSubcommands(app, subcommands);
  // An option a subcommand does not know (--canon) is the program's.
  for (CLI::App* command : app.get_subcommands({})) command->fallthrough();

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return usageError(err, parseProblem(error));
  }
  cli::settleHelpTopic(subcommands);
  const cli::SubcommandEntry* command = cli::givenSubcommand(subcommands);
  if (const auto problem = leftOverProblem(app)) return usageError(err, *problem);
  if (canonOption->count() > 0 && canonText.empty()) {
    return usageError(err, "option '--canon' needs a value");
  }
  std::optional<std::filesystem::path> canonFile;
  if (canonOption->count() > 0) canonFile = canonText;

  if (help && command == nullptr) {
    writeChecked(out, usageText());
    return {CommandLineOutcome::ExitOk, 0};
  }
  settings.canon = canon::locateCanon(canon::canonPlaces(canonFile, executable));
  if (version) {
    writeChecked(out, versionText(settings.canon));
    return {CommandLineOutcome::ExitOk, 0};
  }
  if (command != nullptr && command->name == cli::kHelpSubcommand &&
      subcommands.arguments.topic.empty()) {
    writeChecked(out, usageText());  // umbrarium help
    return {CommandLineOutcome::ExitOk, 0};
  }
  if (command != nullptr) {
    if (help) subcommands.arguments.help = true;  // umbrarium -h list
    subcommands.arguments.messages = &err;
    return runSubcommand(subcommands, settings, out, err);
  }
  if (canonFile && !settings.canon.found) {
    err << kProgramName << ": "
        << console::printableUtf8(canon::CanonFileMissing(settings.canon.path).detail()) << "\n";
    return {CommandLineOutcome::ExitError, kFileErrorStatus};
  }
  return {CommandLineOutcome::Continue, 0};
}

}  // namespace umbrarium::app
