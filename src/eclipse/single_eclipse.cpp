#include "eclipse/single_eclipse.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "canon/calendar.h"
#include "canon/delta_t.h"
#include "console/console.h"
#include "console/numbers.h"
#include "eclipse/drawing.h"
#include "eclipse/magnitude_dialogue.h"
#include "eclipse/world_map.h"

namespace umbrarium::eclipse {

namespace {

constexpr int kMessageColor = 12;
constexpr int kUnderlineColor = 13;
constexpr std::string_view kNotBefore = "Not before the year -1999, please !";
constexpr std::string_view kNotAfter = "Not after the year 4000, please !";

enum class Step { YearQuestion, Offer, OptionMenu, Done };

// A line end, the message in colour 12 at column 15, colour 7 again.
void writeMessage(console::Console& console, std::string_view message) {
  console.writeLine("");
  console.setColor(kMessageColor);
  console.nextZone();
  console.writeLine(message);
  console.setColor(7);
}

void writeUnderline(console::Console& console) {
  console.setColor(kUnderlineColor);
  console.writeLine(std::string(75, '_'));
  console.setColor(7);
}

void writeAtZone(console::Console& console, std::string_view text) {
  console.nextZone();
  console.writeLine(text);
}

// A field of a canon line rounded to an integer, halves to the even neighbour.
std::int16_t roundedField(std::string_view line, int column, int width) {
  const double value =
      std::nearbyint(canon::readCanonNumber(canon::canonField(line, column, width)));
  if (!(value >= -32768 && value <= 32767)) return 0;
  return static_cast<std::int16_t>(value);
}

// True when an eclipse line remains in the canon file; blank lines (a stray
// line end at the end of the file, say) are passed over.
bool eclipseLineAhead(SingleEclipseState& state) {
  while (!state.lineAhead) {
    if (state.canonFile.atEnd()) return false;
    std::string line = state.canonFile.readLine();
    if (line.find_first_not_of(" \t") != std::string::npos) state.lineAhead = std::move(line);
  }
  return true;
}

// Makes the line ahead the eclipse on offer.
void takeEclipseLine(SingleEclipseState& state) {
  state.currentLine = std::move(*state.lineAhead);
  state.lineAhead.reset();
  state.currentYear = canon::canonLineYear(state.currentLine);
}

// The end of the file reached while looking for the next eclipse: a beep, the
// message, the file closed; the year is asked again.
Step endOfFileInOffer(console::Console& console, SingleEclipseState& state) {
  console.beep();
  writeMessage(console, kNotAfter);
  state.canonFile.close();
  return Step::YearQuestion;
}

Step yearQuestionAndSearch(console::Console& console, SingleEclipseState& state) {
  for (;;) {
    console.writeLine("");
    state.requestedYear = console.askNumber("  Year = ");
    if (state.requestedYear < -1999) {
      console.beep();
      writeMessage(console, kNotBefore);
    } else if (state.requestedYear > 4000) {
      console.beep();
      writeMessage(console, kNotAfter);
    } else {
      break;
    }
  }
  state.canonFile.open(state.canonPath);
  state.lineAhead.reset();
  for (;;) {
    if (!eclipseLineAhead(state)) return endOfFileInOffer(console, state);
    takeEclipseLine(state);
    if (state.currentYear >= state.requestedYear) return Step::Offer;
  }
}

void proposeDeltaT(console::Console& console, SingleEclipseState& state) {
  state.record = canon::parseEclipseRecord(state.currentLine);
  state.deltaT = std::floor(canon::deltaTSeconds(state.record.year, state.record.month) + 0.5);
  console.write("  Proposed value for Delta T (= TD - UT) = ");
  console::writeNumber(console, state.deltaT);
  console.write("seconds");
  console.endLine();
  const std::string answer =
      console.askText("  Enter * if O.K.,  else enter your value (seconds) : ");
  if (answer != "*") state.deltaT = canon::readCanonNumber(answer);
}

Step offer(console::Console& console, SingleEclipseState& state) {
  const std::string_view line = state.currentLine;
  const std::int16_t month = roundedField(line, 7, 2);
  const double day = canon::readCanonNumber(canon::canonField(line, 10, 2));
  console.writeLine("");
  console.nextZone();
  console::writeNumber(console, state.currentYear);
  console.write(month >= 1 && month <= 12 ? canon::monthNames[static_cast<std::size_t>(month)]
                                          : std::string_view());
  console::writeNumber(console, day);
  console.endLine();
  writeAtZone(console, kindText(canon::canonLineKind(line)));
  for (;;) {
    console.writeLine("");
    writeAtZone(console, "Y - Yes");
    writeAtZone(console, "N - Next eclipse");
    writeAtZone(console, "O - Other eclipse");
    console.writeLine("");
    console.nextZone();
    const std::string answer = console::upperCase(console.askText("Your Choice = "));
    if (answer == "O") {
      state.canonFile.close();
      return Step::YearQuestion;
    }
    if (answer == "N") {
      writeUnderline(console);
      if (!eclipseLineAhead(state)) return endOfFileInOffer(console, state);
      takeEclipseLine(state);
      return Step::Offer;
    }
    if (answer == "Y") {
      proposeDeltaT(console, state);
      state.circumstances = computeCircumstances(state.record, state.deltaT);
      showEclipseData(console, state.record, state.circumstances);
      return Step::OptionMenu;
    }
    console.beep();
  }
}

Step optionMenu(console::Console& console, SingleEclipseState& state) {
  console.setColor(7);
  console.writeLine("");
  writeAtZone(console, "D - Drawing                      N - Next eclipse");
  writeAtZone(console, "M - Magnitude at a given time    O - Other eclipse");
  writeAtZone(console, "X - Exit (return to main menu)   W - World map");
  console.writeLine("");
  console.nextZone();
  const std::string answer = console::upperCase(console.askText("Your Choice = "));
  if (answer == "D") {
    drawEclipse(console, state.record, state.circumstances, state.deltaT);
    return Step::OptionMenu;
  }
  if (answer == "M") {
    magnitudeAtTimeDialogue(console, state.record, state.deltaT);
    return Step::OptionMenu;
  }
  if (answer == "W") {
    showWorldMap(console, state.record, state.circumstances, state.deltaT);
    return Step::OptionMenu;
  }
  if (answer == "N") {
    if (!eclipseLineAhead(state)) {
      console.setColor(kMessageColor);
      console.writeLine("");
      console.nextZone();
      console.writeLine(kNotAfter);
      console.writeLine("");
      console.setColor(7);
      return Step::OptionMenu;
    }
    writeUnderline(console);
    takeEclipseLine(state);
    return Step::Offer;
  }
  state.canonFile.close();
  return answer == "O" ? Step::YearQuestion : Step::Done;
}

}  // namespace

void runSingleEclipseOption(console::Console& console, const std::filesystem::path& canonPath) {
  SingleEclipseState state;
  state.canonPath = canonPath;
  console.clearScreen();
  Step step = Step::YearQuestion;
  while (step != Step::Done) {
    switch (step) {
      case Step::YearQuestion:
        step = yearQuestionAndSearch(console, state);
        break;
      case Step::Offer:
        step = offer(console, state);
        break;
      case Step::OptionMenu:
        step = optionMenu(console, state);
        break;
      case Step::Done:
        break;
    }
  }
}

}  // namespace umbrarium::eclipse
