#include "cli/bash_completion.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/subcommand_table.h"
#include "sky/places.h"

namespace umbrarium::cli {

namespace {

// The parts of the script that do not depend on the table.
constexpr std::string_view kHead =
    R"(# Bash completion for umbrarium, written by the build from the program's
# table of subcommands: the subcommands, the options of each, the values of
# --format, --time, --tz, --seen and --place, and file names after --canon
# and -o.
# Installed as share/bash-completion/completions/umbrarium, where
# bash-completion loads it when umbrarium is first completed; without
# bash-completion, `source` it from ~/.bashrc.

# The zones of the system's database whose names begin with $1; a folder of
# them with its slash (Europe/), to go on into.
_umbrarium_zones() {
  local folder=/usr/share/zoneinfo path name
  [[ -d $folder ]] || return
  for path in "$folder/$1"*; do
    name=${path#"$folder/"}
    [[ -e $path && $name == [A-Z]* ]] || continue
    if [[ -d $path ]]; then
      COMPREPLY+=("$name/")
      compopt -o nospace 2> /dev/null
    else
      COMPREPLY+=("$name")
    fi
  done
  return 0
}

_umbrarium() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --format=json: bash splits the word at '=' (COMP_WORDBREAKS).
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  # The subcommand: the first word that names one, the values of options
  # skipped.
  local i command=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
)";

// After the subcommand is known: its options, the words of its first
// argument, and the values of the option before the word completed.
constexpr std::string_view kTail = R"(  esac

  case $values in
    '') ;;
    @text)
      return  # a year, a date, a number, a size or a name
      ;;
    @file)
      compopt -o filenames 2> /dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    @zone)
      mapfile -t COMPREPLY < <(compgen -W 'local utc lmt' -- "$cur")
      _umbrarium_zones "$cur"
      return
      ;;
    *)
      mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")
  elif [[ -n $arguments && $i -eq $((COMP_CWORD - 1)) ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$arguments" -- "$cur")
  fi
}

complete -F _umbrarium umbrarium
)";

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

std::string subcommandWords(bool withHelp) {
  std::vector<std::string> names;
  for (const SubcommandEntry& subcommand : subcommandTable()) {
    if (withHelp || subcommand.name != kHelpSubcommand) names.emplace_back(subcommand.name);
  }
  return joined(names, " ");
}

// What the script completes for a value of this kind, as it stands between
// double quotes: its words, or @file, @zone, or @text for a value typed
// freely.
std::string valuesOf(ValueKind kind) {
  switch (kind) {
    case ValueKind::Format:
      return "text csv json";
    case ValueKind::CalendarFormat:
      return "text csv json ics";
    case ValueKind::TimeScale:
      return "ut tt";
    case ValueKind::Sighting:
      return "whole part rising setting";
    case ValueKind::Place:  // the numbers of the program's places
      return "$(echo {1.." + std::to_string(sky::kBuiltInPlaceCount) + "})";
    case ValueKind::Subcommand:
      return subcommandWords(true);
    case ValueKind::File:
      return "@file";
    case ValueKind::Zone:
      return "@zone";
    case ValueKind::Flag:
    case ValueKind::Text:
    case ValueKind::Words:
      break;
  }
  return "@text";
}

// "-f | --format", as a case pattern.
std::string pattern(const OptionEntry& option) {
  const std::string_view shortOption = shortName(option);
  return (shortOption.empty() ? "" : std::string(shortOption) + " | ") +
         std::string(longName(option));
}

// A case pattern of many words, folded within the script's width.
std::string foldedPattern(const std::vector<std::string>& words, std::string_view indent) {
  constexpr std::size_t kWidth = 96;
  std::string text(indent);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      if (text.size() - lineStart + words[i].size() + 4 > kWidth) {
        text += " | \\\n";
        lineStart = text.size();
        text += std::string(indent) + "  ";
      } else {
        text += " | ";
      }
    }
    text += words[i];
  }
  return text + ")\n";
}

// Every option that takes a value, of the program or of any subcommand.
std::vector<std::string> valueOptionNames() {
  std::vector<std::string> names;
  const auto add = [&](const OptionEntry& option) {
    if (isArgument(option) || option.value == ValueKind::Flag) return;
    for (const std::string_view name : {shortName(option), longName(option)}) {
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.emplace_back(name);
      }
    }
  };
  for (const OptionEntry& option : kProgramOptions) add(option);
  for (const SubcommandEntry& subcommand : subcommandTable()) {
    for (const OptionEntry& option : subcommand.options) add(option);
  }
  return names;
}

// The case of one subcommand (or of none, ''): its options, its first
// argument's words and the values of its options.
std::string commandCase(std::string_view label, std::span<const OptionEntry> options,
                        bool readsCanon, bool programOptions) {
  std::vector<std::string> names;
  std::string arguments;
  std::string values;
  bool firstArgument = true;
  for (const OptionEntry& option : options) {
    if (isArgument(option)) {
      const std::string words = valuesOf(option.value);
      if (firstArgument && !words.starts_with('@')) arguments = words;
      firstArgument = false;
      continue;
    }
    names.emplace_back(longName(option));
    if (option.value != ValueKind::Flag) {
      values += "        " + pattern(option) + ") values=\"" + valuesOf(option.value) + "\" ;;\n";
    }
  }
  if (programOptions) {
    for (const OptionEntry& option : kProgramOptions) names.emplace_back(longName(option));
  } else {
    if (readsCanon) names.emplace_back(longName(kCanonOption));
    names.emplace_back(longName(kHelpOption));
  }
  // The program's --canon may follow any subcommand.
  values +=
      "        " + pattern(kCanonOption) + ") values=\"" + valuesOf(kCanonOption.value) + "\" ;;\n";

  std::string text = "    " + std::string(label) + ")\n";
  text += "      options='" + joined(names, " ") + "'\n";
  if (!arguments.empty()) text += "      arguments=\"" + arguments + "\"\n";
  text += "      case $prev in\n" + values + "      esac\n";
  return text + "      ;;\n";
}

}  // namespace

std::string bashCompletionScript() {
  std::string script(kHead);
  script += foldedPattern(valueOptionNames(), "      ");
  script +=
      "        [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))\n"
      "        ((i++))\n"
      "        ;;\n";
  std::vector<std::string> names;
  for (const SubcommandEntry& subcommand : subcommandTable()) names.emplace_back(subcommand.name);
  script += foldedPattern(names, "      ");
  script +=
      "        command=${COMP_WORDS[i]}\n"
      "        break\n"
      "        ;;\n"
      "    esac\n"
      "  done\n"
      "\n"
      "  # What the subcommand takes: its options, the words of its first argument\n"
      "  # and the values of the option before the word completed.\n"
      "  local subcommands='" +
      subcommandWords(true) +
      "' options='' arguments='' values=''\n"
      "  case $command in\n";
  script += commandCase("''", {}, false, true);
  for (const SubcommandEntry& subcommand : subcommandTable()) {
    script += commandCase(subcommand.name, subcommand.options, subcommand.readsCanon, false);
  }
  return script + std::string(kTail);
}

}  // namespace umbrarium::cli
