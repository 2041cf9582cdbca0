// The built program lays out the long answers' code together, in the order
// src/app/code_order.txt gives (CMakeLists.txt, UMBRARIUM_CODE_ORDER), and
// that order still names the program's functions: a run of those answers
// maps a few hundred kilobytes of its code, not nearly all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Placed {
  std::uint64_t address = 0, size = 0;
};

// The functions the program defines, with their places (nm).
std::map<std::string, Placed> definedFunctions(const fs::path& program) {
  umbrarium::testing::Command nm;
  nm.arguments = {"nm", "--defined-only", "--print-size", program.string()};
  const umbrarium::testing::ProgramRun run = umbrarium::testing::run(nm);
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, Placed> functions;
  std::istringstream lines(run.out);
  std::string address, size, type, name;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    if (!(words >> address >> size >> type >> name)) continue;  // a symbol without a size
    if (type != "t" && type != "T" && type != "W" && type != "w") continue;
    functions[name] = {std::stoull(address, nullptr, 16), std::stoull(size, nullptr, 16)};
  }
  return functions;
}

std::vector<std::string> orderedNames() {
  std::istringstream lines(
      umbrarium::testing::readBytes(fs::path(UMBRARIUM_SOURCE_DIR) / "src/app/code_order.txt"));
  std::vector<std::string> names;
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.front() != '#') names.push_back(line);
  }
  return names;
}

TEST(CodeOrder, TheLongAnswersFunctionsLieTogetherAndTheOrderStillNamesThem) {
#if !UMBRARIUM_ORDERED_CODE
  GTEST_SKIP() << "built without lld: the code is in the usual order";
#endif
  const std::vector<std::string> names = orderedNames();
  ASSERT_GT(names.size(), 100u);
  const std::map<std::string, Placed> functions = definedFunctions(UMBRARIUM_PROGRAM);
  std::size_t found = 0;
  std::uint64_t first = UINT64_MAX, end = 0, bytes = 0;
  for (const std::string& name : names) {
    const auto function = functions.find(name);
    if (function == functions.end()) continue;
    ++found;
    first = std::min(first, function->second.address);
    end = std::max(end, function->second.address + function->second.size);
    bytes += function->second.size;
  }
  // Renamed or moved functions fall out of the order: past a tenth of it,
  // scripts/code-order.sh should write it again. It writes the order from a
  // plain g++ build; clang, and the sanitizers' builds, inline otherwise and
  // name their copies otherwise.
#if !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_GE(found * 10, names.size() * 9)
      << found << " of the " << names.size()
      << " functions of src/app/code_order.txt are in the program: run scripts/code-order.sh";
#endif
  // Together: their span is their own bytes and the alignment between them,
  // not the program's whole text.
  ASSERT_GT(bytes, 0u);
  EXPECT_LT(end - first, bytes + bytes / 4)
      << "the ordered functions' " << bytes << " bytes are spread over " << end - first;
}

}  // namespace
