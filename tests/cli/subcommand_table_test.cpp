// The table of subcommands against what the user reads: the usage and the
// help of each subcommand (the committed texts, by every way of asking), and
// the usage, the help and the manual page leaving out no subcommand and no
// option of the table.
#include "cli/subcommand_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using cli::OptionEntry;
using cli::SubcommandEntry;

const std::filesystem::path kGolden =
    std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "tests/cli/golden/help";

// Each way of asking for a help prints its committed text on standard
// output, with status 0 and nothing on standard error.
TEST(SubcommandHelp, EveryWayOfAskingPrintsTheCommittedText) {
  std::vector<std::pair<std::vector<std::string>, std::string>> asked = {
      {{"--help"}, "usage"}, {{"-h"}, "usage"}, {{"help"}, "usage"}};
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    const std::string name(subcommand.name);
    // help's own help is "help help"; help alone, asked for help, gives the
    // usage.
    const std::string file = name == cli::kHelpSubcommand ? "usage" : name;
    asked.push_back({{"help", name}, name});
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{name, "--help"}, {name, "-h"}, {"-h", name}}) {
      asked.emplace_back(std::move(arguments), file);
    }
  }
  for (const auto& [arguments, file] : asked) {
    const std::string expected = readBytes(kGolden / (file + ".txt"));
    ASSERT_FALSE(expected.empty()) << file;
    const ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 0) << arguments[0] << " " << arguments.back();
    EXPECT_EQ(run.out, expected) << arguments[0] << " " << arguments.back();
    EXPECT_EQ(run.err, "") << arguments[0] << " " << arguments.back();
  }
}

// The subcommands that the usage's lines name ("draw|map" names two).
std::set<std::string> subcommandsInUsage(const std::string& usage) {
  std::set<std::string> names;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    const std::string lead = "       umbrarium ";
    if (line.rfind(lead, 0) != 0) continue;
    const std::string word = line.substr(lead.size(), line.find(' ', lead.size()) - lead.size());
    std::istringstream parts(word);
    for (std::string part; std::getline(parts, part, '|');) names.insert(part);
  }
  return names;
}

// `word` in `text` as a word of its own.
bool namesWord(const std::string& text, const std::string& word) {
  const auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !isLetter(text[at - 1]);
    const std::size_t end = at + word.size();
    if (before && (end == text.size() || !isLetter(text[end]))) return true;
  }
  return false;
}

TEST(SubcommandTable, TheUsageAndHelpsNameEverySubcommand) {
  const std::string usage = runProgram({"--help"}).out;
  const std::set<std::string> inUsage = subcommandsInUsage(usage);
  const std::string helpOfHelp = runProgram({"help", "help"}).out;
  std::set<std::string> leftOut;
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    const std::string name(subcommand.name);
    if (inUsage.count(name) == 0) leftOut.insert(name);
    // Its own help, and help's list of them.
    EXPECT_NE(runProgram({"help", name}).out.find("Usage: umbrarium " + name + " "),
              std::string::npos)
        << name;
    if (name != cli::kHelpSubcommand) {
      EXPECT_TRUE(namesWord(helpOfHelp, name)) << name;
    }
  }
  // Every subcommand has its line (draw and map share one).
  EXPECT_EQ(leftOut, std::set<std::string>{}) << usage;
  EXPECT_EQ(inUsage.size(), cli::subcommandTable().size()) << usage;
}

TEST(SubcommandTable, EachHelpNamesEveryOptionOfItsSubcommand) {
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    const std::string name(subcommand.name);
    const std::string help = runProgram({"help", name}).out;
    for (const OptionEntry& option : subcommand.options) {
      if (cli::isArgument(option)) continue;
      const std::string longName(cli::longName(option));
      const bool named = help.find(" " + longName + " ") != std::string::npos ||
                         help.find(" " + longName + "\n") != std::string::npos;
      EXPECT_TRUE(named) << name << " " << longName;
      const std::string_view shortName = cli::shortName(option);
      if (!shortName.empty()) {
        EXPECT_NE(help.find("  " + std::string(shortName) + ", " + longName), std::string::npos)
            << name << " " << shortName;
      }
    }
    EXPECT_EQ(help.find("--canon FILE") != std::string::npos, subcommand.readsCanon) << name;
  }
}

// ---- The manual page ----

// The roff of the manual page, as the build configures it.
std::string manualPage() {
  return readBytes(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "packaging/umbrarium.1.in");
}

// One section (".SH NAME" to the next).
std::string section(const std::string& page, const std::string& name) {
  const std::size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A line of roff as words: the macro at its start, the font escapes, quotes
// and punctuation taken away, "\-" read as "-".
std::vector<std::string> wordsOf(std::string line) {
  if (line.rfind('.', 0) == 0) {
    line = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' '));
  }
  std::string plain;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else if (line.compare(i, 2, "\\f") == 0) {
      i += 2;  // \fB, \fI, \fP
      plain += ' ';
    } else {
      plain += line[i];
    }
  }
  std::vector<std::string> words;
  std::string word;
  for (const char c : plain + " ") {
    if (c == ' ' || c == '"' || c == ',' || c == ':' || c == '(' || c == ')' || c == '[' ||
        c == ']') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The entries of a section: each tag (the line after .TP) with its body.
std::vector<std::pair<std::string, std::vector<std::string>>> taggedEntries(
    const std::string& text) {
  std::vector<std::pair<std::string, std::vector<std::string>>> entries;
  const std::vector<std::string> lines = linesOf(text);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    std::vector<std::string> body;
    for (std::size_t j = i + 2; j < lines.size() && lines[j] != ".TP" && lines[j] != ".PP" &&
                                lines[j].rfind(".SH", 0) != 0;
         ++j) {
      body.push_back(lines[j]);
    }
    entries.emplace_back(lines[i + 1], body);
  }
  return entries;
}

TEST(ManualPage, HasASynopsisAndAnEntryForEverySubcommand) {
  const std::string page = manualPage();
  const std::string synopsis = section(page, "SYNOPSIS");
  std::set<std::string> tagged;
  for (const auto& [tag, body] : taggedEntries(section(page, "SUBCOMMANDS"))) {
    const std::vector<std::string> words = wordsOf(tag);
    if (!words.empty()) tagged.insert(words.front());
  }
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    const std::string name(subcommand.name);
    EXPECT_NE(synopsis.find("\n.B umbrarium " + name + "\n"), std::string::npos) << name;
    EXPECT_EQ(tagged.count(name), 1u) << name;
  }
}

// Every option of every subcommand has an entry in OPTIONS that applies to
// that subcommand: an entry for every subcommand, or one whose first words
// ("For show, draw and map:") name it.
TEST(ManualPage, DocumentsEveryOptionForEachOfItsSubcommands) {
  const std::string page = manualPage();
  std::set<std::string> subcommandNames;
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    subcommandNames.emplace(subcommand.name);
  }
  // For each long option: the subcommands its entries are for ("*": all).
  std::map<std::string, std::set<std::string>> documented;
  for (const auto& [tag, body] : taggedEntries(section(page, "OPTIONS"))) {
    std::set<std::string> scope;
    if (!body.empty() && body.front() == "For") {
      for (std::size_t i = 1; i < body.size(); ++i) {
        for (const std::string& word : wordsOf(body[i])) {
          if (subcommandNames.count(word) == 1) scope.insert(word);
        }
        if (body[i].find(':') != std::string::npos) break;
      }
    } else {
      scope.insert("*");
    }
    for (const std::string& word : wordsOf(tag)) {
      if (word.rfind("--", 0) == 0) documented[word].insert(scope.begin(), scope.end());
    }
  }
  for (const OptionEntry& option : cli::kProgramOptions) {
    EXPECT_EQ(documented[std::string(cli::longName(option))].count("*"), 1u)
        << cli::longName(option);
  }
  for (const SubcommandEntry& subcommand : cli::subcommandTable()) {
    for (const OptionEntry& option : subcommand.options) {
      if (cli::isArgument(option)) continue;
      const std::set<std::string>& scope = documented[std::string(cli::longName(option))];
      EXPECT_TRUE(scope.count("*") == 1 || scope.count(std::string(subcommand.name)) == 1)
          << subcommand.name << " " << cli::longName(option);
    }
  }
}

}  // namespace
}  // namespace umbrarium::clitest
