// Fuzz target: any bytes as typed answers. The answer parsers take the whole
// input as one line; then the console asks through the pipe front end, one
// answer a line, until the input ends, as behind "Redo from start" and
// "Overflow".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/answers.h"
#include "console/console.h"
#include "console/standard_terminal.h"

using umbrarium::console::AnswerFault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto number = umbrarium::console::parseNumberAnswer(line);
  if (number.fault == AnswerFault::None && !std::isfinite(number.value)) __builtin_trap();
  const auto integer = umbrarium::console::parseIntegerAnswer(line);
  if (integer.fault == AnswerFault::None && number.fault != AnswerFault::None) __builtin_trap();
  const auto text = umbrarium::console::parseTextAnswer(line);
  if (text.value.size() > size) __builtin_trap();

  if (size == 0) return 0;
  std::vector<char> bytes(data, data + size);
  std::FILE* input = ::fmemopen(bytes.data(), bytes.size(), "r");
  std::FILE* output = std::fopen("/dev/null", "w");
  if (input != nullptr && output != nullptr) {
    umbrarium::console::Console console(umbrarium::console::makePipeTerminal(input, output));
    try {
      for (int i = 0;; ++i) {
        if (i % 3 == 0) static_cast<void>(console.askInteger("  Your Choice = "));
        if (i % 3 == 1) static_cast<void>(console.askNumber("  Year = "));
        if (i % 3 == 2) {
          const std::string answer = console.askText("  Name = ");
          if (answer.size() > 255) __builtin_trap();
        }
      }
    } catch (const umbrarium::console::InputEnded&) {
    }
  }
  if (input != nullptr) std::fclose(input);
  if (output != nullptr) std::fclose(output);
  return 0;
}
