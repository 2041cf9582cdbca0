// The bash completion as bash runs it: the script sourced by a bash without
// its start-up files (no bash-completion package), the command line set in
// COMP_WORDS and COMP_CWORD, _umbrarium called, and COMPREPLY read back.
#include "cli/bash_completion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/subcommand_table.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace umbrarium::cli {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What a bash without its start-up files prints for `script`, in `folder`
// (its errors too), and its status when that is not 0.
std::string outputOf(const fs::path& folder, const std::string& script) {
  testing::Command command;
  command.arguments = {"bash", "--norc", "--noprofile", "-c", script};
  command.folder = folder;
  command.errorsIntoOutput = true;
  const testing::ProgramRun run = testing::run(command);
  std::string out = run.out;
  if (run.status != 0) out += "(status " + std::to_string(run.status) + ")";
  return out;
}

class BashCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::writeBytes(script_, bashCompletionScript()));
    ASSERT_TRUE(testing::writeBytes(folder_.path() / "TENEBRA.TXT", "canon"));
    ASSERT_TRUE(testing::writeBytes(folder_.path() / "figure.svg", "picture"));
    fs::create_directory(folder_.path() / "pictures");
  }

  // The words bash offers for the command line `words`, whose last word is
  // the one being completed, one line each.
  std::string offered(const std::vector<std::string>& words) const {
    std::string array;
    for (const std::string& word : words) array += " " + quoted(word);
    const std::string program = "source " + quoted(script_.string()) + " && COMP_WORDS=(" + array +
                                ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                                " && { _umbrarium; printf '%s\\n' \"${COMPREPLY[@]}\"; }";
    std::string out = outputOf(folder_.path(), program);
    return out == "\n" ? "" : out;  // printf prints one empty line for no word
  }

  testing::WorkFolder folder_{"umbrarium-completion", testing::WorkFolder::Current::Stay};
  fs::path script_ = folder_.path() / "umbrarium.bash";
};

// The lines of `words` joined: "a\nb\n".
std::string lines(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + "\n";
  return text;
}

TEST_F(BashCompletionTest, RegistersItselfForTheProgram) {
  EXPECT_EQ(outputOf(folder_.path(),
                     "source " + quoted(script_.string()) + " && complete -p umbrarium"),
            "complete -F _umbrarium umbrarium\n");
}

// Every subcommand of the table by its first letters, and after its name
// and an argument, every option of it (by their long names), the program's
// --canon where it reads the canon, and --help.
TEST_F(BashCompletionTest, CompletesEverySubcommandAndEachOfItsOptions) {
  std::vector<std::string> names;
  for (const SubcommandEntry& subcommand : subcommandTable()) {
    names.emplace_back(subcommand.name);
    std::vector<std::string> options;
    for (const OptionEntry& option : subcommand.options) {
      if (!isArgument(option)) options.emplace_back(longName(option));
    }
    if (subcommand.readsCanon) options.emplace_back("--canon");
    options.emplace_back("--help");
    EXPECT_EQ(offered({"umbrarium", std::string(subcommand.name), "2025-09-07", "-"}),
              lines(options))
        << subcommand.name;
  }
  EXPECT_EQ(offered({"umbrarium", ""}), lines(names));
  EXPECT_EQ(offered({"umbrarium", "-"}), lines({"--canon", "--help", "--version"}));
}

TEST_F(BashCompletionTest, CompletesTheNamesAndValuesAUserTypes) {
  const bool zones = fs::is_regular_file("/usr/share/zoneinfo/Asia/Tokyo");
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  } cases[] = {
      {{"umbrarium", "m"}, {"map"}},
      {{"umbrarium", "d"}, {"draw"}},
      {{"umbrarium", "--canon", "x", "s"}, {"show", "saros", "serve"}},
      {{"umbrarium", "help", "s"}, {"show", "saros", "serve"}},
      {{"umbrarium", "help", "list", "s"}, {}},
      {{"umbrarium", "map", "2025-09-07", "-"},
       {"--output", "--size", "--delta-t", "--place", "--lat", "--lon", "--canon", "--help"}},
      {{"umbrarium", "visible", "2025", "--pl"}, {"--place"}},
      {{"umbrarium", "list", "-5"}, {}},  // a negative year, not an option
      // --format: ics for visible and next only.
      {{"umbrarium", "list", "2007", "--format", ""}, {"text", "csv", "json"}},
      {{"umbrarium", "saros", "128", "-f", "j"}, {"json"}},
      {{"umbrarium", "show", "2007-08-28", "-f", "i"}, {}},
      {{"umbrarium", "visible", "2025", "-f", "i"}, {"ics"}},
      {{"umbrarium", "next", "--format", "=", ""}, {"text", "csv", "json", "ics"}},
      {{"umbrarium", "next", "--format", "=", "c"}, {"csv"}},
      {{"umbrarium", "places", "Paris", "-f", ""}, {"text", "csv", "json"}},
      {{"umbrarium", "show", "2007-08-28", "-t", ""}, {"ut", "tt"}},
      {{"umbrarium", "list", "2007", "--tz", "u"}, {"utc"}},
      {{"umbrarium", "next", "--place", "Tokyo", "--tz", "l"}, {"local", "lmt"}},
      {{"umbrarium", "visible", "2025", "-p", "4"}, {"4", "40", "41", "42", "43"}},
      {{"umbrarium", "visible", "2025", "--seen", ""}, {"whole", "part", "rising", "setting"}},
      {{"umbrarium", "next", "--seen", "=", "s"}, {"setting"}},
      {{"umbrarium", "list", "2025", "--min-magnitude", ""}, {}},
      {{"umbrarium", "map", "2025-09-07", "--place", "39"}, {"39"}},
      // Numbers, dates, sizes and names are typed.
      {{"umbrarium", "show", "2007-08-28", "-d", ""}, {}},
      {{"umbrarium", "next", "--from", ""}, {}},
      {{"umbrarium", "draw", "2007-08-28", "--size", ""}, {}},
      {{"umbrarium", "places", "-n", ""}, {}},
      // File names after -o and --canon, before or after the subcommand.
      {{"umbrarium", "draw", "2007-08-28", "-o", "fig"}, {"figure.svg"}},
      {{"umbrarium", "draw", "2007-08-28", "-o", "pic"}, {"pictures"}},
      {{"umbrarium", "map", "2007-08-28", "--output", "=", "figure."}, {"figure.svg"}},
      {{"umbrarium", "--canon", "TEN"}, {"TENEBRA.TXT"}},
      {{"umbrarium", "list", "2007", "--canon", "TEN"}, {"TENEBRA.TXT"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offered(c.words), lines(c.offered))
        << c.words[c.words.size() - 2] << " " << c.words.back();
  }
  if (!zones) GTEST_SKIP() << "no zone database in /usr/share/zoneinfo (Debian tzdata)";
  // Zones of the system's database, a folder with its slash to go on.
  EXPECT_EQ(offered({"umbrarium", "visible", "2025", "--tz", "Asia/Tok"}), "Asia/Tokyo\n");
  EXPECT_EQ(offered({"umbrarium", "next", "--tz", "Europe/Pari"}), "Europe/Paris\n");
  EXPECT_EQ(offered({"umbrarium", "list", "2007", "--tz", "Antarc"}), "Antarctica/\n");
  EXPECT_EQ(offered({"umbrarium", "visible", "2025", "--tz", "Asia/Tokyo/"}), "");
}

}  // namespace
}  // namespace umbrarium::cli
