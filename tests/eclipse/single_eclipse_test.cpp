#include "eclipse/single_eclipse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canon/canon_file.h"
#include "eclipse_test_support.h"

namespace umbrarium::eclipse {
namespace {

using testing::CanonFolder;
using testing::canonLine;
using testing::LineFields;
using testing::ScriptedConsole;
using testing::straightPass;

LineFields at(int year, int month, int day, int kind, double gamma = 0.1) {
  LineFields fields = straightPass(gamma);
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.kind = kind;
  return fields;
}

// A small canon: five eclipses of 2006 to 2008.
std::vector<std::string> smallCanon() {
  return {canonLine(at(2006, 3, 14, 4, 1.0)), canonLine(at(2006, 9, 7, 2, 0.6)),
          canonLine(at(2007, 3, 3, 1)), canonLine(at(2007, 8, 28, 1)),
          canonLine(at(2008, 2, 21, 1))};
}

// The keys of a list of answers, each ended by Enter.
std::string keys(const std::vector<std::string>& answers) {
  std::string all;
  for (const std::string& answer : answers) all += answer + "\n";
  return all;
}

// Runs the option until it returns or the typed answers run out.
void run(ScriptedConsole& screen) {
  try {
    runSingleEclipseOption(*screen.console);
  } catch (const console::InputEnded&) {
  }
}

const std::string kZone(14, ' ');
const std::string kUnderline(75, '_');
const std::string kOfferMenu = "\n" + kZone + "Y - Yes\n" + kZone + "N - Next eclipse\n" + kZone +
                               "O - Other eclipse\n\n" + kZone + "Your Choice = ? ";
const std::string kOptionMenu =
    "\n" + kZone + "D - Drawing                      N - Next eclipse\n" + kZone +
    "M - Magnitude at a given time    O - Other eclipse\n" + kZone +
    "X - Exit (return to main menu)   W - World map\n\n" + kZone + "Your Choice = ? ";

TEST(SingleEclipse, YearBoundsAndTheFirstOffer) {
  CanonFolder folder(smallCanon());
  ScriptedConsole screen(keys({"-1999.5", "4000.2", "2007.5"}));
  screen.console->writeLine("main menu left over");
  run(screen);
  EXPECT_EQ(screen.terminal->clearCount(), 1);  // cleared on entry only
  EXPECT_EQ(screen.terminal->bellCount(), 2);
  const std::string expected =
      "main menu left over\n\n  Year = ? -1999.5\n\n" + kZone +
      "Not before the year -1999, please !\n\n  Year = ? 4000.2\n\n" + kZone +
      "Not after the year 4000, please !\n\n  Year = ? 2007.5\n\n" + kZone + " 2008 February 21\n" +
      kZone + "Total eclipse\n" + kOfferMenu.substr(0, kOfferMenu.size() - 1);
  // The last question is still open on the screen.
  EXPECT_EQ(screen.transcript() + screen.row(screen.console->screen().cursorRow), expected);
  // The message in colour 12 at column 15, the question in colour 7.
  const auto& cells = screen.console->screen();
  for (int r = 1; r <= 24; ++r) {
    if (screen.row(r) == kZone + "Not after the year 4000, please !") {
      EXPECT_EQ(cells.at(r, 15).color, 12);
      EXPECT_EQ(cells.at(r + 2, 3).color, 7);
    }
  }
}

TEST(SingleEclipse, EdgeYearsAndTheEmptyAnswer) {
  struct Case {
    const char* year;
    const char* offered;
  };
  const Case cases[] = {{"-1999", " 2006 March 14"},  // the first line of the file
                        {"", " 2006 March 14"},       // the year 0
                        {"2007", " 2007 March 3"},
                        {"4000", ""}};  // the file ends during the search
  for (const Case& c : cases) {
    CanonFolder folder(smallCanon());
    ScriptedConsole screen(keys({c.year}));
    run(screen);
    const std::string all = screen.transcript();
    if (*c.offered) {
      EXPECT_NE(all.find("\n" + kZone + c.offered + "\n"), std::string::npos) << c.year;
      EXPECT_EQ(screen.terminal->bellCount(), 0);
    } else {
      EXPECT_NE(all.find("  Year = ? 4000\n\n" + kZone + "Not after the year 4000, please !\n\n"),
                std::string::npos)
          << all;
      EXPECT_EQ(screen.row(screen.console->screen().cursorRow), "  Year = ?");
      EXPECT_EQ(screen.terminal->bellCount(), 1);
    }
  }
}

TEST(SingleEclipse, OfferStepsThroughTheFileAndEndsWithABeep) {
  CanonFolder folder(smallCanon());
  ScriptedConsole screen(keys({"2007.9", "maybe", "n"}));
  run(screen);
  const std::string all = screen.transcript();
  const std::string expected = "\n  Year = ? 2007.9\n\n" + kZone + " 2008 February 21\n" + kZone +
                               "Total eclipse\n" + kOfferMenu + "maybe\n" + kOfferMenu + "n\n" +
                               kUnderline + "\n\n" + kZone +
                               "Not after the year 4000, please !\n\n  Year = ?";
  EXPECT_EQ(all + screen.row(screen.console->screen().cursorRow), expected);
  // One beep for "maybe", one for the end of the file.
  EXPECT_EQ(screen.terminal->bellCount(), 2);
}

TEST(SingleEclipse, NextAfterTheFirstOfferShowsTheFollowingLineWhateverItsYear) {
  CanonFolder folder(smallCanon());
  ScriptedConsole screen(keys({"2006", "N", "N", "O", "2006"}));
  run(screen);
  const std::string all = screen.transcript();
  const std::size_t first =
      all.find(kZone + " 2006 March 14\n" + kZone + "Partial penumbral eclipse");
  const std::size_t second = all.find(kZone + " 2006 September 7\n" + kZone + "Partial eclipse");
  const std::size_t third = all.find(kZone + " 2007 March 3\n" + kZone + "Total eclipse");
  const std::size_t again = all.find(kZone + " 2006 March 14", third);
  EXPECT_TRUE(first < second && second < third && third < again) << all;
  // "O" asks the year again without clearing; the search starts from the first line.
  EXPECT_NE(all.find("O\n\n  Year = ? 2006\n"), std::string::npos);
  EXPECT_EQ(screen.terminal->clearCount(), 1);
}

TEST(SingleEclipse, UnknownKindIsNamed) {
  CanonFolder folder({canonLine(at(2007, 3, 3, 7))});
  ScriptedConsole screen(keys({"2007"}));
  run(screen);
  EXPECT_NE(screen.transcript().find(kZone + "Unknown eclipse kind\n"), std::string::npos);
}

// The maximum 100 s after 0 h TD on 2007 Aug 28; the proposal is 66 s.
struct DeltaTCase {
  const char* answer;
  const char* maximumLine;
};

TEST(SingleEclipse, DeltaTAnswersMoveTheMaximum) {
  LineFields fields = at(2007, 8, 28, 1);
  fields.referenceHour = 0;
  fields.x[0] = 0.55 * 100 / 3600;
  const DeltaTCase cases[] = {
      {"*", "    Maximum of the eclipse          00:01      0       2007 Aug 28"},
      {"70.4", "    Maximum of the eclipse          00:00      0       2007 Aug 28"},
      {"", "    Maximum of the eclipse          00:02      0       2007 Aug 28"},
      {"soon", "    Maximum of the eclipse          00:02      0       2007 Aug 28"},
      {"150", "    Maximum of the eclipse          23:59      0       2007 Aug 27"},
      {" * ", "    Maximum of the eclipse          00:01      0       2007 Aug 28"},
  };
  for (const DeltaTCase& c : cases) {
    CanonFolder folder({canonLine(fields)});
    ScriptedConsole screen(keys({"2007", "y", c.answer}));
    run(screen);
    const std::string all = screen.transcript();
    EXPECT_NE(all.find("y\n  Proposed value for Delta T (= TD - UT) =  66 seconds\n"
                       "  Enter * if O.K.,  else enter your value (seconds) : ?"),
              std::string::npos)
        << all;
    // The data screen is shown on a cleared screen, the option menu below it.
    EXPECT_EQ(screen.row(7), c.maximumLine) << "answer \"" << c.answer << "\"";
    EXPECT_EQ(screen.row(17), kUnderline);
    EXPECT_EQ(screen.row(19), kZone + "D - Drawing                      N - Next eclipse");
    EXPECT_EQ(screen.terminal->clearCount(), 2);
  }
}

TEST(SingleEclipse, NegativeProposalKeepsItsSign) {
  // Around 1900 Delta T is a few seconds below zero.
  CanonFolder folder({canonLine(at(1900, 1, 10, 1))});
  ScriptedConsole screen(keys({"1900", "Y"}));
  run(screen);
  EXPECT_NE(screen.transcript().find("(= TD - UT) = -3 seconds\n"), std::string::npos)
      << screen.transcript();
}

TEST(SingleEclipse, OptionMenuAnswers) {
  CanonFolder folder(smallCanon());
  // Accept the last eclipse; N at the end of the file keeps it; M and 99; D
  // and Enter; w and Enter; then x leaves.
  ScriptedConsole screen(keys({"2008", "Y", "*", "n", "m", "99", "d", "", "w", "", "x", "after"}));
  runSingleEclipseOption(*screen.console);
  const std::string all = screen.transcript();
  // N at the end: no beep, the message between two empty lines, the menu again.
  EXPECT_NE(all.find(kOptionMenu + "n\n\n" + kZone + "Not after the year 4000, please !\n\n" +
                     kOptionMenu + "m\n"),
            std::string::npos)
      << all;
  EXPECT_EQ(screen.terminal->bellCount(), 0);
  EXPECT_NE(all.find("  Time, UT (HH.MMSS)  (99 to return to menu)  = ? 99\n" + kOptionMenu +
                     "d\n"
                     "      After the drawing is completed, press the Enter key to continue\n"),
            std::string::npos)
      << all;
  // The map comes with the drawing's notice and pause, and leaves the same way.
  EXPECT_NE(all.find(kOptionMenu + "w\n"
                                   "      After the drawing is completed, press the Enter key "
                                   "to continue\n"),
            std::string::npos)
      << all;
  EXPECT_EQ(screen.terminal->pictures.size(), 2u);
  // After the drawing and the map: a cleared text screen with the option menu alone.
  EXPECT_EQ(screen.row(1), "");
  EXPECT_EQ(screen.row(2), kZone + "D - Drawing                      N - Next eclipse");
  EXPECT_EQ(screen.row(6), kZone + "Your Choice = ? x");
  EXPECT_EQ(screen.console->screen().at(2, 15).color, 7);
  EXPECT_FALSE(testing::canonFileIsOpen());
}

TEST(SingleEclipse, NextFromTheOptionMenuAndOtherAnswersThatLeave) {
  CanonFolder folder(smallCanon());
  ScriptedConsole screen(keys({"2007", "Y", "*", "N", "Y", "", "Q", "after"}));
  runSingleEclipseOption(*screen.console);
  const std::string all = screen.transcript();
  EXPECT_NE(all.find(kOptionMenu + "N\n" + kUnderline + "\n\n" + kZone + " 2007 August 28\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find(kOptionMenu + "Q\n"), std::string::npos);
  EXPECT_FALSE(testing::canonFileIsOpen());
}

TEST(SingleEclipse, BlankLinesOfTheCanonFileArePassedOver) {
  // A blank line between two eclipses and stray ones at the end of the file.
  CanonFolder folder(
      {canonLine(at(2006, 9, 7, 2, 0.6)), "", canonLine(at(2007, 3, 3, 1)), "   ", ""});
  ScriptedConsole screen(keys({"2006", "N", "Y", "*", "N", "X"}));
  runSingleEclipseOption(*screen.console);
  const std::string all = screen.transcript();
  EXPECT_NE(all.find("N\n" + kUnderline + "\n\n" + kZone + " 2007 March 3\n"), std::string::npos)
      << all;
  // Only blank lines follow the last eclipse: the end of the file, no beep.
  EXPECT_NE(all.find(kOptionMenu + "N\n\n" + kZone + "Not after the year 4000, please !\n\n" +
                     kOptionMenu + "X\n"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("Unknown eclipse kind"), std::string::npos);
  EXPECT_EQ(screen.terminal->bellCount(), 0);
}

TEST(SingleEclipse, CanonFileIsOpenOnlyWhileAnEclipseIsOfferedOrAccepted) {
  CanonFolder folder(smallCanon());
  const std::vector<std::string> answers = {"2007", "N", "Y", "*", "O", "2006", "Y", "*", "X"};
  // Whether the file must be open when each answer is typed.
  const std::vector<bool> open = {false, true, true, true, true, false, true, true, true};
  ScriptedConsole screen(keys(answers));
  runSingleEclipseOption(*screen.console);
  std::size_t key = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    ASSERT_LT(key, screen.terminal->canonOpenAtKey.size());
    EXPECT_EQ(screen.terminal->canonOpenAtKey[key], open[i])
        << "answer " << i << ": " << answers[i];
    key += answers[i].size() + 1;
  }
  EXPECT_FALSE(testing::canonFileIsOpen());

  // Leaving because the input ends closes it too.
  ScriptedConsole ended(keys({"2007", "Y", "*"}));
  EXPECT_THROW(runSingleEclipseOption(*ended.console), console::InputEnded);
  EXPECT_FALSE(testing::canonFileIsOpen());
}

TEST(SingleEclipse, MissingCanonFileStopsWithFileNotFound) {
  CanonFolder folder({});
  std::filesystem::remove(folder.path() / "TENEBRA.TXT");
  ScriptedConsole screen(keys({"2007"}));
  EXPECT_THROW(runSingleEclipseOption(*screen.console), canon::CanonFileMissing);
}

}  // namespace
}  // namespace umbrarium::eclipse
