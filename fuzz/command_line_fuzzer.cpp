// Fuzz target: any bytes as a command line, the arguments separated by NUL
// bytes as in /proc/self/cmdline. The arguments are parsed and the
// subcommand, if any, is run as main runs it, against a canon of five
// eclipses unless the arguments name another (so that every run stays
// short); the raw bytes are also read as the date of "show" and the size of
// a picture file. A command line that could name a picture file (an
// argument with ".png" or ".svg" in it) is left out, so that the fuzzer
// writes no file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "cli/errors.h"
#include "cli/picture_file.h"
#include "cli/time_text.h"

namespace {

constexpr std::string_view kSmallCanon =
    " -500  5 15  1  2.165  1.2208  42  10   0.1684884 -0.5812996 -1283   201 -0.3437965"
    " -0.1117434  1159    33 1.293809  1697  -461 0.769691  1711  -461 0.277671   460"
    " -124 224.93431 0.64973  0.000553 -17.66106 -0.12351  0.001045 1.019071  0.000169"
    " -456\r\n"
    " 2006  3 15  3  1.030 -0.0602 113   0  -0.5225562 -0.3982340  -387   -33  0.7636271"
    " -0.2208629  -638    -4 1.181955  1159   117 0.645796  1220   117 0.245862   321"
    "   32 175.25561 0.43686 -0.000040   3.04314 -0.23744 -0.000120 0.902319  0.000118"
    "  116\r\n"
    " 2006  9  7  2  1.133  0.1838 118  19  -0.5150970 -0.5247158   -41   183 -0.7985658"
    "  0.2823169   951  -119 1.300163   838  -493 0.771063   782  -493 0.278707   218"
    " -133 346.71961 0.56553 -0.000303  -6.70274  0.29837  0.000347 1.022873  0.000080"
    " -488\r\n"
    " 2007  3  3  1  2.319  1.2329 123  23   0.0124199 -0.4070466  1173   -29  0.3342240"
    " -0.2189627   112     2 1.189210 -2009    98 0.651449 -1953    98 0.247601  -534"
    "   26 164.30316 0.44900 -0.000324   7.01963 -0.23492 -0.000163 0.908701 -0.000196"
    "   97\r\n"
    " 2007  8 28  1  2.453  1.4759 128  11  -0.2754297 -0.4973226 -1727    99 -0.0980835"
    "  0.2542582  1664   -67 1.267886  3885  -269 0.740128  3836  -269 0.270184  1041"
    "  -73 336.90509 0.54257 -0.000235  -9.85846  0.26930  0.000537 0.991589  0.000382"
    " -266\r\n";

// The small canon as a file of its own, made once.
const std::string& smallCanonPath() {
  static const std::string path = [] {
    const int memory = ::memfd_create("canon", 0);
    std::size_t written = 0;
    while (memory >= 0 && written < kSmallCanon.size()) {
      const ssize_t count =
          ::write(memory, kSmallCanon.data() + written, kSmallCanon.size() - written);
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    return "/proc/self/fd/" + std::to_string(memory);
  }();
  return path;
}

std::vector<std::string> argumentsOf(std::string_view bytes) {
  std::vector<std::string> arguments;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    arguments.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return arguments;
}

bool namesACanon(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.rfind("--canon", 0) == 0) return true;
  }
  return false;
}

// True when an argument holds ".png" or ".svg" in any case: draw and map
// would write a file of that name.
bool namesAPictureFile(const std::vector<std::string>& arguments) {
  for (std::string argument : arguments) {
    for (char& c : argument) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (argument.find(".png") != std::string::npos || argument.find(".svg") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Standard error is for people at a terminal: no control character but the
// line end reaches it.
bool printable(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace app = umbrarium::app;
  namespace cli = umbrarium::cli;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as the date of "show": a date read is one the calendar has,
  // and it is written back as the same date.
  if (const std::optional<cli::CivilDate> date = cli::parseIsoDate(bytes)) {
    if (date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31) __builtin_trap();
    const std::optional<cli::CivilDate> again = cli::parseIsoDate(cli::isoDate(*date));
    if (!again || again->year != date->year || again->month != date->month ||
        again->day != date->day) {
      __builtin_trap();
    }
  }

  // The bytes as a picture's size: one within the caps, or refused.
  try {
    const umbrarium::graphics::PixelSize size =
        cli::pictureSizeArgument(std::string(bytes), {640, 480});
    if (size.width < 16 || size.height < 16 || size.width > umbrarium::graphics::kMaxPictureWidth ||
        size.height > umbrarium::graphics::kMaxPictureWidth ||
        static_cast<long long>(size.width) * size.height > umbrarium::graphics::kMaxPicturePixels) {
      __builtin_trap();
    }
  } catch (const cli::ArgumentError&) {
  }

  std::vector<std::string> arguments = argumentsOf(bytes);
  if (namesAPictureFile(arguments)) return 0;
  if (!namesACanon(arguments)) arguments.insert(arguments.begin(), {"--canon", smallCanonPath()});
  app::ProgramSettings settings;
  std::ostringstream out, err;
  try {
    const app::CommandLineResult result =
        app::parseCommandLine(arguments, std::nullopt, settings, out, err);
    const bool failed = result.outcome == app::CommandLineOutcome::ExitError;
    // A failure says why on standard error, with status 1 or 2; nothing else does.
    if (failed != !err.str().empty()) __builtin_trap();
    if (failed && result.exitStatus != 1 && result.exitStatus != 2) __builtin_trap();
    if (!failed && result.exitStatus != 0) __builtin_trap();
    if (!printable(err.str())) __builtin_trap();
  } catch (const std::logic_error&) {
    // A program error (an index out of range, a number not converted).
    __builtin_trap();
  } catch (const std::exception&) {
    // main reports the others on standard error with status 1.
  }
  return 0;
}
