// tenebra_generator: computes the canon file TENEBRA.TXT from the Swiss
// Ephemeris.
//
//   tenebra_generator [--ephemeris FOLDER] [--from YEAR] [--to YEAR]
//                     [--jobs N] [--output FILE]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "files/atomic_file.h"
#include "generator/generate.h"

namespace {

using umbrarium::generator::GeneratorOptions;

// Printed to standard output for --help or -h, and to standard error after a missing value or an
// unknown option.
constexpr const char* kUsage =
    "usage: tenebra_generator [--ephemeris FOLDER] [--from YEAR] [--to YEAR] [--jobs N]\n"
    "                         [--output FILE]\n"
    "  --ephemeris FOLDER  Swiss Ephemeris files (default /usr/share/libswe/ephe)\n"
    "  --from YEAR         first year, astronomical numbering (default -1999)\n"
    "  --to YEAR           last year (default 4000)\n"
    "  --jobs N            worker processes (default 2)\n"
    "  --output FILE       the canon file to write (default TENEBRA.TXT)\n";

// Accepts the text only when std::stoi consumes all of it, so "12x" fails with used 2 of 3. Text
// with no digits, or a value outside int, makes stoi throw, which becomes false. On failure value
// is left unchanged.
bool parseInt(std::string_view text, int& value) {
  try {
    std::size_t used = 0;
    const int parsed = std::stoi(std::string(text), &used);
    if (used != text.size()) return false;
    value = parsed;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Writes the file through a temporary beside it, so that a failure never
// leaves a partial canon; the reason of a failure names the file.
void writeFile(const std::string& path, const std::string& text) {
  try {
    umbrarium::files::AtomicFile file(path);
    file.write(text);
    file.commit();
  } catch (const std::system_error& error) {
    // The system error's code value is turned into text with strerror and wrapped with the path,
    // so main's handler prints a single message.
    throw std::runtime_error("cannot write " + path + " (" + std::strerror(error.code().value()) +
                             ")");
  }
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorOptions options;
  std::string output = "TENEBRA.TXT";
  // Every option except --help takes the next argument as its value, so each option advances i
  // twice.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // An option in the last position has no value. Exit status 2 marks usage errors and 1 a failed
    // run.
    if (i + 1 >= argc) {
      std::cerr << "tenebra_generator: missing value after " << arg << "\n" << kUsage;
      return 2;
    }
    const std::string_view value = argv[++i];
    bool ok = true;
    if (arg == "--ephemeris") {
      options.ephemerisPath = std::string(value);
    } else if (arg == "--from") {
      ok = parseInt(value, options.firstYear);
    } else if (arg == "--to") {
      ok = parseInt(value, options.lastYear);
    } else if (arg == "--jobs") {
      // A worker count of zero or less is reported as a bad value.
      ok = parseInt(value, options.workers) && options.workers >= 1;
    } else if (arg == "--output") {
      output = std::string(value);
    } else {
      std::cerr << "tenebra_generator: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
    if (!ok) {
      std::cerr << "tenebra_generator: bad value for " << arg << ": " << value << "\n";
      return 2;
    }
  }
  // Checked only after all options are read, so --to may come before --from; --from 2000 --to 1999
  // is refused.
  if (options.firstYear < -1999 || options.lastYear > 4000 ||
      options.firstYear > options.lastYear) {
    std::cerr << "tenebra_generator: the years must lie in -1999 to 4000, first before last\n";
    return 2;
  }

  // Progress is drawn only when standard error is a terminal, so redirected output gets just the
  // final summary line.
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  int shownPercent = -1;
  // Redraws in place with a carriage return only when the truncated whole percent changes:
  // fractions 0.421 and 0.429 both give 42, so the second call draws nothing.
  const auto progress = [&](double fraction, std::size_t eclipses) {
    const int percent = static_cast<int>(fraction * 100.0);
    if (!terminal || percent == shownPercent) return;
    shownPercent = percent;
    std::fprintf(stderr, "\rComputing the canon: %3d%%, %zu eclipses", percent, eclipses);
    std::fflush(stderr);
  };

  const auto start = std::chrono::steady_clock::now();
  try {
    const auto lines = umbrarium::generator::generateCanon(options, progress);
    // The write happens only after every line is computed, so an exception from generateCanon
    // leaves the output untouched.
    writeFile(output, umbrarium::generator::canonFileText(lines));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ends the progress line so the summary starts on a line of its own.
    if (terminal) std::fprintf(stderr, "\n");
    std::fprintf(stderr, "tenebra_generator: %zu eclipses of %d to %d written to %s in %.1f s\n",
                 lines.size(), options.firstYear, options.lastYear, output.c_str(), seconds);
  } catch (const std::exception& error) {
    if (terminal) std::fprintf(stderr, "\n");
    std::fprintf(stderr, "tenebra_generator: %s\n", error.what());
    return 1;
  }
  return 0;
}
