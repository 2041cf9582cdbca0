#include "app/program.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "canon/canon_check.h"
#include "canon/canon_file.h"
#include "console/console.h"
#include "console/cp437.h"
#include "eclipse/single_eclipse.h"
#include "lists/list_all_eclipses.h"
#include "readme/readme_pages.h"
#include "saros/saros_series.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::app {

namespace {

constexpr int kNormalColor = 7;
constexpr int kTitleColor = 14;
constexpr int kSubtitleColor = 10;
constexpr int kErrorColor = 12;

void showTitle(console::Console& console) {
  console.writeLine("");
  console.setColor(kTitleColor);
  console.tabTo(14);
  console.writeLine("U m b r a r i u m");
  console.writeLine("");
  console.setColor(kSubtitleColor);
  console.tabTo(7);
  console.writeLine("A canon of the lunar eclipses from -1999 to +4000, 14459 eclipses");
  console.writeLine("");
  console.setColor(kNormalColor);
}

void showMenu(console::Console& console) {
  static constexpr const char* kMenuLines[] = {
      "0 - Stop (exit program)",
      "1 - List of all eclipses",
      "2 - List of eclipses visible from a given place",
      "3 - Data for a given lunar eclipse",
      "4 - Saros Series",
      "5 - Read me (Remarks about this program)",
  };
  for (int i = 0; i < 3; ++i) console.writeLine("");
  for (const char* line : kMenuLines) {
    console.nextZone();
    console.writeLine(line);
  }
  console.writeLine("");
  console.writeLine("");
}

// Runs the option of a choice of 1 or more.
void runChoice(console::Console& console, const MenuOptions& options, int choice) {
  switch (choice) {
    case 2:
      options.listVisibleEclipses(console);
      break;
    case 3:
      options.singleEclipse(console);
      break;
    case 4:
      options.sarosSeries(console);
      break;
    case 5:
      options.readMePages(console);
      break;
    default:  // 1, and every choice from 6 up
      options.listAllEclipses(console);
      break;
  }
}

// The menu loop; returns when the choice is below 1.
void mainMenu(console::Console& console, const MenuOptions& options) {
  for (;;) {
    showMenu(console);
    const int choice = console.askInteger("  Your Choice = ");
    if (choice < 1) return;
    runChoice(console, options, choice);
  }
}

// Files are closed by their owners as the options return (or unwind), so
// what is left is the screen.
int exitProgram(console::Console& console, int status) {
  console.setColor(kNormalColor);
  console.clearScreen();
  console.terminal().flushOutput();
  return status;
}

// The stop on a file that cannot be opened or created: the reason, the
// notice, a key, and the end of the program.
int stopOnFileError(console::Console& console, const std::string& reason) {
  if (console.screen().cursorColumn > 1) console.endLine();
  console.setColor(kErrorColor);
  console.writeLine(reason);
  console.writeLine("Hit any key to return to system");
  console.setColor(kNormalColor);
  try {
    console.waitForAnyKey();
  } catch (const console::PromptEnded&) {
  }
  console.terminal().flushOutput();
  return kFileErrorStatus;
}

// Before an option that reads the canon: the canon checked whole
// (canon_check.h), so that a file that is not one stops the program as a
// file that cannot be read does, before anything of it is shown. A file
// that cannot be read at all is left to the option, which says so when it
// opens it.
void checkCanonBeforeOption(const std::filesystem::path& canonPath) {
  try {
    canon::checkCanonFile(canonPath);
  } catch (const canon::CanonFileInvalid&) {
    throw;
  } catch (const canon::CanonFileError&) {
  }
}

}  // namespace

MenuOptions standardMenuOptions(const std::filesystem::path& canonPath) {
  auto memory = std::make_shared<visibility::PlaceMemory>();
  MenuOptions options;
  options.listAllEclipses = [canonPath](console::Console& console) {
    checkCanonBeforeOption(canonPath);
    lists::listAllEclipses(console, canonPath);
  };
  options.listVisibleEclipses = [memory, canonPath](console::Console& console) {
    checkCanonBeforeOption(canonPath);
    visibility::listVisibleEclipses(console, *memory, canonPath);
  };
  options.singleEclipse = [canonPath](console::Console& console) {
    checkCanonBeforeOption(canonPath);
    eclipse::runSingleEclipseOption(console, canonPath);
  };
  options.sarosSeries = [canonPath](console::Console& console) {
    checkCanonBeforeOption(canonPath);
    saros::listSarosSeries(console, canonPath);
  };
  options.readMePages = readme::showReadMePages;
  return options;
}

int startProgram(console::Console& console) {
  return startProgram(console, standardMenuOptions(canon::kCanonFileName));
}

int startProgram(console::Console& console, const MenuOptions& options, std::string* stopReason) {
  // The screen shows `reason`; the line for standard error may say more.
  const auto stop = [&](const std::string& reason, const std::string& detail) {
    if (stopReason != nullptr) *stopReason = detail;
    return stopOnFileError(console, reason);
  };
  try {
    console.enterGraphics();
    console.leaveGraphics();
    console.setColor(kNormalColor);
    console.clearScreen();
    showTitle(console);
    mainMenu(console, options);
    return exitProgram(console, 0);
  } catch (const console::InputEnded&) {
    return exitProgram(console, 0);
  } catch (const console::Interrupted&) {
    return exitProgram(console, kInterruptedStatus);
  } catch (const console::EndedBySignal& ended) {
    return exitProgram(console, 128 + ended.signalNumber);
  } catch (const canon::CanonFileError& error) {
    // The path is in the file system's UTF-8; the screen is code page 437.
    return stop(console::cp437OfUtf8(error.what()), error.detail());
  } catch (const console::FatalFileError& error) {
    return stop(error.what(), console::utf8OfCp437(error.what()));
  }
}

}  // namespace umbrarium::app
