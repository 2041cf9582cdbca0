// The table of subcommands, one entry each: its name, its line in the
// program's usage, its help, its options (what each takes and where the
// parse puts it) and its run. The options CLI11 reads, the usage, the help,
// the dispatch and the bash completion (bash_completion.h) all come from it,
// so that a subcommand or an option is added in one place.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/subcommands.h"

namespace CLI {
class App;
}

namespace umbrarium::cli {

// What an option or an argument takes: how the parse reads it and how the
// completion completes it.
enum class ValueKind {
  Flag,            // nothing: the option alone
  Text,            // a year, a date, a number, a size or a name, as typed
  Words,           // every word left, read as one text (places' QUERY)
  Format,          // text, csv or json
  CalendarFormat,  // text, csv, json or ics
  TimeScale,       // ut or tt
  Zone,            // local, utc, lmt or a zone of the system's database
  Place,           // a city's name or a place number from 1 to 43
  Sighting,        // whole, part, rising or setting
  File,            // a file's name
  Subcommand,      // a subcommand's name
};

// An option ("-f,--format", "--tz") or an argument ("FROM") of a
// subcommand. Exactly one of the three fields is set, by the kind of value:
// `flag` for Flag, `words` for Words, `text` for the others (the program's
// own options below set none).
struct OptionEntry {
  std::string_view names;  // as CLI11 takes them: short and long, or the argument's name
  ValueKind value = ValueKind::Text;
  std::string SubcommandArguments::*text = nullptr;
  bool SubcommandArguments::*flag = nullptr;
  std::vector<std::string> SubcommandArguments::*words = nullptr;
  std::string_view help;  // its lines in the subcommand's help; none when the help leaves it out
};

// An option with a value, a flag, an argument and the words left.
constexpr OptionEntry valueOption(std::string_view names, ValueKind value,
                                  std::string SubcommandArguments::*field,
                                  std::string_view help = {}) {
  return {names, value, field, nullptr, nullptr, help};
}
constexpr OptionEntry flagOption(std::string_view names, bool SubcommandArguments::*field,
                                 std::string_view help) {
  return {names, ValueKind::Flag, nullptr, field, nullptr, help};
}
constexpr OptionEntry argument(std::string_view name, ValueKind value,
                               std::string SubcommandArguments::*field) {
  return {name, value, field, nullptr, nullptr, {}};
}
constexpr OptionEntry wordsArgument(std::string_view name,
                                    std::vector<std::string> SubcommandArguments::*field) {
  return {name, ValueKind::Words, nullptr, nullptr, field, {}};
}

// An argument is named without a dash; an option with one.
constexpr bool isArgument(const OptionEntry& option) {
  return !option.names.starts_with('-');
}
// "--format" of "-f,--format".
std::string_view longName(const OptionEntry& option);
// "-f" of "-f,--format"; empty when there is none.
std::string_view shortName(const OptionEntry& option);

using SubcommandRun = void (*)(const SubcommandArguments& arguments,
                               const CanonSource& source, std::ostream& out);

struct SubcommandEntry {
  std::string_view name;
  // Its line in the program's usage ("list FROM [TO]" and what it answers);
  // none for a subcommand the usage leaves out to fit a screen.
  std::string_view synopsis;
  std::string_view summary;
  // The head of its help: its usage line and what it answers.
  std::string_view about;
  std::span<const OptionEntry> options;
  bool readsCanon = false;  // takes the program's --canon FILE (named in its help)
  SubcommandRun run = nullptr;  // none for serve
};

// Every subcommand, in the order the usage and the help name them.
std::span<const SubcommandEntry> subcommandTable();

// The subcommand of that name; none for a name that is not one.
const SubcommandEntry* findSubcommand(std::string_view name);

// The subcommand that serves the web page; the program runs it itself.
inline constexpr std::string_view kServeSubcommand = "serve";

// The subcommand that gives the help of the others.
inline constexpr std::string_view kHelpSubcommand = "help";

// The options of the program itself, before or after a subcommand.
// (The program reads them itself: they fill no field of the arguments.)
constexpr OptionEntry programOption(std::string_view names, ValueKind value,
                                    std::string_view help = {}) {
  return {names, value, nullptr, nullptr, nullptr, help};
}
inline constexpr OptionEntry kCanonOption =
    programOption("--canon", ValueKind::File, "      --canon FILE   read the eclipses from FILE\n");
inline constexpr OptionEntry kHelpOption = programOption("-h,--help", ValueKind::Flag);
inline constexpr OptionEntry kVersionOption = programOption("-V,--version", ValueKind::Flag);
inline constexpr OptionEntry kProgramOptions[] = {kCanonOption, kHelpOption, kVersionOption};

// The help of a subcommand: its head, then its options.
std::string subcommandHelp(const SubcommandEntry& subcommand);

// The subcommands' lines of the program's usage, in the table's order.
std::string usageLines();

// "list, show or help": the names of the subcommands.
std::string subcommandNames(bool withHelp);

// ---- The parse ----

// The subcommands as declared on the program's CLI11 App, one a table
// entry, and the arguments their options fill.
struct Subcommands {
  std::vector<CLI::App*> commands;  // in the table's order
  SubcommandArguments arguments;
  // The first option given an empty value ("--tz ''"), which the run
  // refuses: an empty value would read as the option left out.
  std::string emptyOption;
};

// Declares every subcommand of the table and its options on `app`.
void addSubcommands(CLI::App& app, Subcommands& subcommands);

// After the parse: "umbrarium help list" names its topic.
void settleHelpTopic(Subcommands& subcommands);

// The subcommand that the parse found, if any.
const SubcommandEntry* givenSubcommand(const Subcommands& subcommands);

// Runs the given subcommand with the canon of `source`: its answer, or
// its help for -h, to `out`. Throws ArgumentError (an option given an empty
// value among them), QueryFailed, or the
// canon's own errors (canon::CanonFileError).
void runSubcommand(const Subcommands& subcommands, const CanonSource& source,
                   std::ostream& out);

}  // namespace umbrarium::cli
