/*
 * Tests Console by driving it through a ScriptedTerminal, which holds queued keys and records a
 * transcript of given-out rows, screen clears and bells. The fixture creates the terminal, keeps a
 * raw pointer to it and moves ownership into the Console. Each test queues keys first, because the
 * asking methods read them in that order. Checks read the Console's screen model: 1-based rows and
 * columns, the cursor, and the colour of each cell. PipeConsoleTest builds the same setup with a
 * non-interactive terminal.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/answers.h"
#include "console/scripted_terminal.h"

namespace umbrarium::console {
namespace {

// A console on a scripted keyboard, interactive unless asked otherwise.
class ConsoleTest : public ::testing::Test {
 protected:
  // The pointer is taken before the move because terminal is empty afterwards. The Console owns
  // the terminal, so keys stays valid for as long as console lives.
  explicit ConsoleTest(bool interactive = true) {
    auto terminal = std::make_unique<ScriptedTerminal>(interactive);
    keys = terminal.get();
    console = std::make_unique<Console>(std::move(terminal));
  }

  // The text of a row from a column on, trailing blanks removed.
  std::string textAt(int row, int column = 1) const {
    // The column is 1-based, so column 71 starts at index 70.
    std::string text = console->screen().rowText(row).substr(column - 1);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased and an empty row reads as "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int cursorRow() const { return console->screen().cursorRow; }
  int cursorColumn() const { return console->screen().cursorColumn; }

  // Non-owning; the Console owns the terminal it points to.
  ScriptedTerminal* keys = nullptr;
  std::unique_ptr<Console> console;
};

class PipeConsoleTest : public ConsoleTest {
 protected:
  // false makes the terminal non-interactive, which changes how answers are read and when rows
  // reach the transcript.
  PipeConsoleTest() : ConsoleTest(false) {}
};

TEST_F(ConsoleTest, StartsEmptyInColour7AtTheTopLeft) {
  EXPECT_EQ(console->color(), 7);
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(console->screen().mode, ScreenMode::Text);
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(textAt(row), "");
}

TEST_F(ConsoleTest, WriteWrapsAfterColumn80AndFitTestMovesAWholeItem) {
  // 85 characters: 80 fill row 1 and 5 go to row 2, which leaves the cursor at column 6.
  console->writeWrapping(std::string(85, 'x'));
  EXPECT_EQ(textAt(1), std::string(80, 'x'));
  EXPECT_EQ(textAt(2), "xxxxx");
  EXPECT_EQ(cursorColumn(), 6);

  // 10 characters fit at column 71 (71 to 80) ...
  console->tabTo(71);
  console->write("0123456789");
  EXPECT_EQ(textAt(2, 71), "0123456789");
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorColumn(), 1);
  // ... 11 do not: the item moves to the next row whole.
  console->tabTo(71);
  // Eleven characters from column 71 would need column 81. The item goes to row 4, and row 3,
  // where the cursor had been, stays blank.
  console->write("0123456789A");
  EXPECT_EQ(textAt(3), "");
  EXPECT_EQ(textAt(4), "0123456789A");
  // At column 1 an item longer than the row is written from there and wraps.
  console->endLine();
  console->write(std::string(81, 'y'));
  EXPECT_EQ(textAt(5), std::string(80, 'y'));
  EXPECT_EQ(textAt(6), "y");
}

TEST_F(ConsoleTest, LineEndsScrollRows1To24AndRow25StaysEmpty) {
  for (int i = 1; i <= 30; ++i) console->writeLine("line " + std::to_string(i));
  EXPECT_EQ(textAt(1), "line 8");
  EXPECT_EQ(textAt(23), "line 30");
  EXPECT_EQ(textAt(24), "");
  EXPECT_EQ(textAt(25), "");
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 1);
  // The transcript keeps every ended line, including those scrolled off the top.
  ASSERT_EQ(keys->transcript().size(), 30u);
  EXPECT_EQ(keys->transcript().front(), "line 1");
}

TEST_F(ConsoleTest, WritingRow24ToColumn80WrapsWithAScroll) {
  console->locate(24, 75);
  console->write("abcdefgh");  // does not fit: new row (scroll), then written there
  EXPECT_EQ(textAt(23, 75), "");
  EXPECT_EQ(textAt(24), "abcdefgh");
  console->locate(24, 73);
  console->writeWrapping("12345678");  // columns 73 to 80: wraps, scrolls
  // Row 24 has scrolled to row 23. It holds abcdefgh in columns 1 to 8, 64 blanks in 9 to 72, and
  // 12345678 in 73 to 80. writeWrapping never moves the item whole.
  EXPECT_EQ(textAt(23), "abcdefgh" + std::string(64, ' ') + "12345678");
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ConsoleTest, NextZoneMovesToTheZonesAndPastColumn57ToTheNextRow) {
  // Zones start every 14 columns: 15, 29, 43, 57.
  console->nextZone();
  EXPECT_EQ(cursorColumn(), 15);
  console->nextZone();
  EXPECT_EQ(cursorColumn(), 29);
  console->nextZone();
  console->nextZone();
  EXPECT_EQ(cursorColumn(), 57);
  console->nextZone();  // the zone at 71 leaves fewer than 14 columns
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(cursorColumn(), 1);
  console->write("ab");
  console->nextZone();  // from column 3, at least one column: to 15
  EXPECT_EQ(cursorColumn(), 15);
  // tabTo to the current column does not move, but nextZone still advances to the next zone.
  console->tabTo(15);
  console->nextZone();  // from 15 to 29
  EXPECT_EQ(cursorColumn(), 29);
  console->nextZone();
  console->write("message");
  // The last nextZone went from 29 to 43.
  EXPECT_EQ(textAt(2, 43), "message");
}

TEST_F(ConsoleTest, TabToMovesRightOrToTheNextRowAndFoldsColumns) {
  console->write(std::string(19, '.'));
  ASSERT_EQ(cursorColumn(), 20);
  console->tabTo(14);  // behind the cursor: next row, column 14
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(cursorColumn(), 14);
  console->tabTo(14);  // already there: no move
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(cursorColumn(), 14);
  console->tabTo(0);  // counts as 1: behind, so the next row
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorColumn(), 1);
  console->tabTo(94);  // ((94 - 1) mod 80) + 1 = 14
  EXPECT_EQ(cursorColumn(), 14);
  console->write("x");
  // Column 14 is preceded by 13 blanks.
  EXPECT_EQ(textAt(3), std::string(13, ' ') + "x");
}

TEST_F(ConsoleTest, ColourOfWrittenTextAndClearScreenKeepsTheColour) {
  console->setColor(14);
  console->write("yellow");
  // Colour 28 is stored in the cell unchanged, not reduced to 15 or less.
  console->setColor(28);
  console->write("blink");
  EXPECT_EQ(console->screen().at(1, 1).color, 14);
  EXPECT_EQ(console->screen().at(1, 7).color, 28);
  console->clearScreen();
  EXPECT_EQ(textAt(1), "");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 1);
  // clearScreen resets text and cursor but not the colour, and the terminal counts one clear.
  EXPECT_EQ(console->color(), 28);
  EXPECT_EQ(keys->clearCount(), 1);
}

TEST_F(ConsoleTest, AskIntegerRefusesLettersAndOverflowAndTakesEmptyAsZero) {
  keys->type("abc\n99999\n\n");
  console->write("  Your Choice = ");
  console->endLine();
  console->clearScreen();
  // Three answers are read. "abc" is malformed, so Redo from start. "99999" is out of range, so
  // Overflow, then Redo. The empty answer is taken as 0. The prompt appears once; each retry shows
  // only "? ".
  EXPECT_EQ(console->askInteger("  Your Choice = "), 0);
  EXPECT_EQ(textAt(1), "  Your Choice = ? abc");
  EXPECT_EQ(textAt(2), "Redo from start");
  EXPECT_EQ(textAt(3), "? 99999");
  EXPECT_EQ(textAt(4), "Overflow");
  EXPECT_EQ(textAt(5), "Redo from start");
  EXPECT_EQ(textAt(6), "?");
  EXPECT_EQ(cursorRow(), 7);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ConsoleTest, AskIntegerRoundsHalvesToEven) {
  const struct {
    const char* typed;
    int value;
  } cases[] = {{"2.5", 2},   {"3.5", 4},         {"-2.5", -2},       {"  12  ", 12}, {"1e3", 1000},
               {"1D2", 100}, {"-32768", -32768}, {"32767.4", 32767}, {"+7", 7},      {"0.49", 0}};
  for (const auto& c : cases) {
    // Each answer is queued just before its ask, so the cases stay in step. Halves go to the even
    // integer: 2.5 to 2, 3.5 to 4.
    keys->type(std::string(c.typed) + "\n");
    EXPECT_EQ(console->askInteger("n "), c.value) << c.typed;
  }
  // 32767.5 rounds to 32768, which is past the top of the range, so Overflow. "1,2" is malformed.
  // 5 is finally returned.
  keys->type("32767.5\n1,2\n5\n");
  EXPECT_EQ(console->askInteger("n "), 5);
  // Counted from the end, the transcript reads Overflow, Redo, "? 1,2", Redo, and last "? 5".
  EXPECT_EQ(keys->transcript().end()[-5], "Overflow");
  EXPECT_EQ(keys->transcript().end()[-4], "Redo from start");
  EXPECT_EQ(keys->transcript().end()[-3], "? 1,2");
  EXPECT_EQ(keys->transcript().end()[-2], "Redo from start");
}

TEST(NumberAnswer, AcceptanceRules) {
  const struct {
    const char* typed;
    AnswerFault fault;
    double value;
  } cases[] = {
      {"", AnswerFault::None, 0},          {"   ", AnswerFault::None, 0},
      {" 2007 ", AnswerFault::None, 2007}, {"-1999", AnswerFault::None, -1999},
      {"1.5", AnswerFault::None, 1.5},     {".5", AnswerFault::None, 0.5},
      {"5.", AnswerFault::None, 5},        {"-2.5E+2", AnswerFault::None, -250},
      {"2d-1", AnswerFault::None, 0.2},    {"1e400", AnswerFault::Overflow, 0},
      {"abc", AnswerFault::Malformed, 0},  {"1,2", AnswerFault::Malformed, 0},
      {"1 2", AnswerFault::Malformed, 0},  {"1e", AnswerFault::Malformed, 0},
      {"-", AnswerFault::Malformed, 0},    {".", AnswerFault::Malformed, 0},
      {"12x", AnswerFault::Malformed, 0},  {"&H10", AnswerFault::Malformed, 0},
  };
  for (const auto& c : cases) {
    // parseNumberAnswer needs no console. A blank answer is 0 without fault. E or D marks an
    // exponent. A comma, an inner blank, trailing junk or an &H prefix is Malformed. 1e400 is
    // Overflow.
    const NumberAnswer answer = parseNumberAnswer(c.typed);
    EXPECT_EQ(answer.fault, c.fault) << c.typed;
    EXPECT_DOUBLE_EQ(answer.value, c.value) << c.typed;
  }
}

TEST(TextAnswer, AcceptanceRules) {
  const struct {
    const char* typed;
    AnswerFault fault;
    const char* value;
  } cases[] = {
      {"", AnswerFault::None, ""},
      {"   Paris   ", AnswerFault::None, "Paris"},
      {"Paris, France", AnswerFault::Malformed, ""},
      {"\"Paris, France\"", AnswerFault::None, "Paris, France"},
      {"  \"  spaced  \"  ", AnswerFault::None, "  spaced  "},
      {"\"Paris\" France", AnswerFault::Malformed, ""},
      {"\"unclosed, quote", AnswerFault::None, "unclosed, quote"},
      {"O\"Hara", AnswerFault::None, "O\"Hara"},
  };
  for (const auto& c : cases) {
    // Outer blanks are trimmed, and an unquoted comma is Malformed. An opening quote keeps the
    // inner blanks and commas, and its closing quote may be missing. Text after a closing quote is
    // Malformed. A quote that is not first is kept as a character.
    const TextAnswer answer = parseTextAnswer(c.typed);
    EXPECT_EQ(answer.fault, c.fault) << c.typed;
    EXPECT_EQ(answer.value, c.value) << c.typed;
  }
}

TEST_F(ConsoleTest, AskTextRefusesACommaUnlessQuoted) {
  keys->type("Paris, France\n\"Paris, France\"\n");
  // The first line is refused; the quoted second one is returned without its quotes.
  EXPECT_EQ(console->askText("  Name = "), "Paris, France");
  EXPECT_EQ(textAt(1), "  Name = ? Paris, France");
  EXPECT_EQ(textAt(2), "Redo from start");
  EXPECT_EQ(textAt(3), "? \"Paris, France\"");
}

TEST_F(ConsoleTest, AskNumberAndLetterAnswers) {
  keys->type("1e\n-1999.5\ny\nyes\n");
  EXPECT_DOUBLE_EQ(console->askNumber("Year "), -1999.5);
  EXPECT_EQ(textAt(2), "Redo from start");
  // askText returns letters as typed; upperCase folds only a to z, leaving bytes above 127 as they
  // are.
  EXPECT_EQ(upperCase(console->askText("(Y/N) ")), "Y");
  EXPECT_EQ(upperCase(console->askText("(Y/N) ")), "YES");
  EXPECT_EQ(upperCase("aZ-z\x82"), "AZ-Z\x82");
}

TEST_F(ConsoleTest, EchoIsInTheCurrentColourAndEditingKeysWork) {
  console->setColor(13);
  keys->type("abc");
  keys->press({KeyCode::Left, 0});
  keys->press({KeyCode::Left, 0});
  keys->press({KeyCode::Backspace, 0});  // removes a
  keys->press({KeyCode::Delete, 0});     // removes b
  keys->press({KeyCode::End, 0});
  keys->type("d");
  keys->press({KeyCode::Home, 0});
  keys->type("x");
  keys->press({KeyCode::Right, 0});
  keys->press({KeyCode::Other, 0});
  keys->press({KeyCode::EndOfInput, 0});  // ignored: the answer is not empty
  keys->type("y\n");
  // Trace: "abc", two Lefts put the cursor before b. Backspace removes a, and Delete removes b,
  // leaving "c". End then d gives "cd". Home then x gives "xcd". Right moves past c, Other does
  // nothing, and y gives "xcyd".
  EXPECT_EQ(console->askText("Q "), "xcyd");
  EXPECT_EQ(textAt(1), "Q ? xcyd");
  // Column 5 is the first answer character after "Q ? ", echoed in colour 13.
  EXPECT_EQ(console->screen().at(1, 5).color, 13);
  EXPECT_EQ(keys->transcript().back(), "Q ? xcyd");
}

TEST_F(ConsoleTest, AnswersAreAtMost255Characters) {
  keys->type(std::string(300, 'k') + "\n");
  // 300 keys are typed but only 255 are kept.
  EXPECT_EQ(console->askText("").size(), 255u);
  // "? " and 255 characters: rows 1 to 3 full, 17 on row 4.
  EXPECT_EQ(textAt(4), std::string(17, 'k'));
  // 2 + 255 = 257 = 3 × 80 + 17, and the line end moves the cursor to row 5.
  EXPECT_EQ(cursorRow(), 5);
}

TEST_F(ConsoleTest, LongAnswerOnTheLastRowScrollsAndStaysWhole) {
  // The cursor is now on row 24 and writes go to the bottom row, so every overflow scrolls.
  for (int i = 0; i < 23; ++i) console->writeLine("filler");
  console->write(std::string(70, '-'));
  keys->type(std::string(100, 'w') + "\n");
  EXPECT_EQ(console->askText("").size(), 100u);
  // The answer started at row 24, column 73; it took two more rows, and the
  // line end a third scroll: it now spans rows 21 to 23.
  EXPECT_EQ(textAt(21), std::string(70, '-') + "? " + std::string(8, 'w'));
  EXPECT_EQ(textAt(22), std::string(80, 'w'));
  EXPECT_EQ(textAt(23), std::string(12, 'w'));
  EXPECT_EQ(textAt(24), "");
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 1);
  ASSERT_GE(keys->transcript().size(), 3u);
  // The answer's first row reaches the transcript as one line, with prompt and dashes included.
  EXPECT_EQ(keys->transcript().end()[-3], std::string(70, '-') + "? " + std::string(8, 'w'));
}

TEST_F(ConsoleTest, EndOfInputOnAnEmptyAnswerAndCtrlC) {
  // No keys are queued, so the empty answer meets the end of input and throws InputEnded rather
  // than returning 0.
  EXPECT_THROW(console->askInteger("  Your Choice = "), InputEnded);
  keys->press({KeyCode::Interrupt, 0});
  EXPECT_THROW(console->askText("x "), Interrupted);
}

TEST_F(ConsoleTest, AKeyPressedDuringPauseEndsItAndIsReadNext) {
  keys->type("7\n");
  // pause returns at the queued key without consuming it, so the next ask reads "7".
  console->pause(3);
  EXPECT_EQ(console->askInteger("  Your Choice = "), 7);
}

TEST_F(ConsoleTest, WaitForEnterShowsThePromptAndDiscardsTheLine) {
  console->setColor(12);
  keys->type("ignored\n5\n");
  // The typed line is echoed right after the prompt and then dropped. "5" stays queued for the
  // next ask.
  console->waitForEnter("      Press the 'Enter' key to Continue");
  console->setColor(7);
  EXPECT_EQ(textAt(1), "      Press the 'Enter' key to Continueignored");
  // Column 7 holds the P after six blanks, drawn in the colour set before the prompt.
  EXPECT_EQ(console->screen().at(1, 7).color, 12);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(console->askInteger("n "), 5);
}

TEST_F(ConsoleTest, BeepRingsTheBellAndShowsNothing) {
  console->beep();
  console->beep();
  // beep only counts a bell on the terminal; screen and cursor are untouched.
  EXPECT_EQ(keys->bellCount(), 2);
  EXPECT_EQ(textAt(1), "");
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ConsoleTest, GraphicsSwitchesClearAndKeepTextRules) {
  console->writeLine("before");
  console->setColor(8);
  // Entering graphics clears the text rows, but locate and write still place text.
  console->enterGraphics();
  EXPECT_EQ(console->screen().mode, ScreenMode::Graphics);
  EXPECT_EQ(textAt(1), "");
  console->locate(2, 63);
  console->write("Magn. 1.2");
  EXPECT_EQ(textAt(2, 63), "Magn. 1.2");
  // Leaving clears again and homes the cursor.
  console->leaveGraphics();
  EXPECT_EQ(console->screen().mode, ScreenMode::Text);
  EXPECT_EQ(textAt(2), "");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(PipeConsoleTest, EachAnswerIsOneLineEchoedIntoItsRow) {
  keys->type("abc\n12\n");
  EXPECT_EQ(console->askInteger("  Your Choice = "), 12);
  ASSERT_EQ(keys->transcript().size(), 3u);
  EXPECT_EQ(keys->transcript()[0], "  Your Choice = ? abc");
  EXPECT_EQ(keys->transcript()[1], "Redo from start");
  // In pipe mode the transcript entries match the interactive form.
  EXPECT_EQ(keys->transcript()[2], "? 12");
  // pause does not wait, and the end of the input ends the asking.
  console->pause(3);
  // With no input left, waitForEnter throws InputEnded.
  EXPECT_THROW(console->waitForEnter("Press"), InputEnded);
}

TEST_F(PipeConsoleTest, TheTextsOfTheGraphicsScreenAreGivenOutOnceWhenItIsLeft) {
  console->enterGraphics();
  console->setColor(8);
  console->locate(1, 38);
  console->writeLine("north");
  console->setColor(14);
  console->locate(2, 1);
  console->writeLine(" 2007 Mar  3");
  console->locate(2, 63);
  console->writeLine("Magn. 1.2329");
  // While in graphics no row reaches the transcript, even after writeLine.
  EXPECT_TRUE(keys->transcript().empty());
  console->setColor(0);
  keys->type("typed unseen\n");
  console->waitForEnter("");
  console->leaveGraphics();
  console->setColor(7);
  // On leaving, each text row is given out once. Row 1 has north at column 38 after 37 blanks. Row
  // 2 has 12 characters, 50 blanks, then Magn at 63. The answer to the colour-0 prompt is not in
  // the transcript.
  ASSERT_EQ(keys->transcript().size(), 2u);
  EXPECT_EQ(keys->transcript()[0], std::string(37, ' ') + "north");
  EXPECT_EQ(keys->transcript()[1], " 2007 Mar  3" + std::string(50, ' ') + "Magn. 1.2329");
  console->writeLine("text again");
  // After leaving graphics, line ends give rows out again.
  EXPECT_EQ(keys->transcript().back(), "text again");
}

TEST_F(PipeConsoleTest, ARowLeftUnfinishedIsGivenOutWhenTheScreenIsCleared) {
  console->write("partial");
  // The unfinished row is given out on clear. A second clear with nothing written adds nothing.
  console->clearScreen();
  ASSERT_EQ(keys->transcript().size(), 1u);
  EXPECT_EQ(keys->transcript()[0], "partial");
  console->clearScreen();
  EXPECT_EQ(keys->transcript().size(), 1u);
}

}  // namespace
}  // namespace umbrarium::console
