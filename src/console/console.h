// The text console: an 80 x 25 screen model with a cursor and a colour, the
// question rules, and the front end (real terminal, pipe, or scripted test
// keyboard) that shows the screen and supplies the keys.
//
// Texts are strings of code page 437 bytes. All system texts are ASCII except
// the two column separators kLightBar (179, shown │) and kDoubleBar (186,
// shown ║).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace umbrarium::graphics {
class Picture;  // the description of a picture, graphics/picture.h
}

namespace umbrarium::console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;        // row 25 is never written
inline constexpr int kScrollRows = 24;  // rows 1 to 24 scroll

inline constexpr char kLightBarCode = '\xB3';   // code page 437 code 179, │
inline constexpr char kDoubleBarCode = '\xBA';  // code page 437 code 186, ║
inline constexpr std::string_view kLightBar = "\xB3";
inline constexpr std::string_view kDoubleBar = "\xBA";

// The 16 text colours; adding kBlink (16) makes the text blink.
inline constexpr int kBlink = 16;

// The ways the user ends the program while it waits at a prompt; thrown by
// the asking operations. The program ends at once, the terminal given back;
// a list file whose lines were all written is kept.
struct PromptEnded {};

// The input ended (Ctrl-D on an empty answer at a terminal, end of file on a
// pipe). The program ends as on choice 0.
struct InputEnded : PromptEnded {};

// Ctrl-C typed at a terminal: a non-zero status.
struct Interrupted : PromptEnded {};

// A signal that ends the program (SIGINT, SIGTERM, SIGHUP) arrived while it
// waited for an answer. The program ends as that signal would end it.
struct EndedBySignal : PromptEnded {
  int signalNumber = 0;
};

// Thrown when the program must stop on a file error ("File not found", a list
// file that cannot be created). `what()` is the reason shown to the user.
class FatalFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output cannot be written (a full disk, a closed pipe, the
// terminal gone); error() is the system's error number. The program ends with
// a message (none for a closed pipe) and a non-zero status.
class OutputFailed : public std::runtime_error {
 public:
  explicit OutputFailed(int error);
  int error() const { return error_; }

 private:
  int error_;
};

struct Cell {
  char character = ' ';    // code page 437 byte
  std::uint8_t color = 7;  // 0 to 31; one byte keeps the scrolling of long lists cheap
};

enum class ScreenMode { Text, Graphics };

// What the console shows: the cells, the cursor and the colour.
struct ScreenModel {
  using Row = std::array<Cell, kColumns>;

  // The rows in storage order. Rows 1 to 24 form a ring that starts at
  // firstScrollRow, so that scrolling a long list moves no cells; row 25 is
  // always the last one. Reach cells through at() and row().
  std::array<Row, kRows> cells{};
  int firstScrollRow = 0;
  int cursorRow = 1;
  int cursorColumn = 1;
  int color = 7;
  ScreenMode mode = ScreenMode::Text;

  // Rows and columns counted from 1.
  const Row& row(int screenRow) const { return cells[storageRow(screenRow)]; }
  Row& row(int screenRow) { return cells[storageRow(screenRow)]; }
  const Cell& at(int screenRow, int column) const { return row(screenRow)[column - 1]; }
  Cell& at(int screenRow, int column) { return row(screenRow)[column - 1]; }
  // The characters of one row, trailing blanks included (80 characters).
  std::string rowText(int screenRow) const;
  // Rows 1 to 24 move up by one; row 24 becomes empty, row 25 stays empty.
  void scrollUp();

 private:
  std::size_t storageRow(int screenRow) const {
    if (screenRow > kScrollRows) return static_cast<std::size_t>(screenRow - 1);
    return static_cast<std::size_t>((firstScrollRow + screenRow - 1) % kScrollRows);
  }
};

// A key as the front end delivers it while an answer is being typed.
enum class KeyCode {
  Character,  // `character` holds the code page 437 byte
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  EndOfInput,  // Ctrl-D, or the end of a pipe
  Interrupt,   // Ctrl-C typed in raw mode
  Other,       // any other control key: ignored
};

struct Key {
  KeyCode code = KeyCode::Other;
  char character = 0;
  // A character typed that code page 437 does not hold; `character` is then
  // '?', which the screen shows for it.
  char32_t beyondCodePage = 0;
};

// The device behind the console. The console keeps the screen model and calls
// the front end to show its changes and to get keys or whole lines.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // True for an interactive keyboard (keys one by one, answers edited on the
  // screen); false for a pipe, where every answer is one whole line.
  virtual bool interactive() const = 0;

  // Shows the screen model as it now is (a terminal redraws what changed).
  virtual void show(const ScreenModel& screen) = 0;
  // A row has been completed by a line end or a wrap (the pipe prints it).
  virtual void rowFinished(const ScreenModel& screen, int row) = 0;
  // The screen was cleared.
  virtual void cleared() = 0;
  virtual void bell() = 0;
  // A picture will be shown soon: a front end that must ask the terminal
  // what it can show sends its queries now, and reads the replies while the
  // program waits (the pause before a drawing).
  virtual void askPictureAbilities() {}
  // Graphics mode: shows the picture, rendered for what the terminal can
  // show. A front end that cannot show pictures (a pipe) does nothing.
  virtual void showPicture(const graphics::Picture& /*picture*/) {}

  // Interactive front ends: the next key, waiting for it.
  virtual Key readKey() = 0;
  // Waits up to `seconds` for a key; true if one is queued (it stays queued).
  virtual bool waitForKey(double seconds) = 0;
  // Non-interactive front ends: the next line in UTF-8, as read, or false
  // at the end of input.
  virtual bool readLine(std::string& line) = 0;
  // Sends out everything shown so far; throws OutputFailed when it cannot.
  virtual void flushOutput() {}
};

class Console {
 public:
  explicit Console(std::unique_ptr<Terminal> terminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clearScreen();
  void setColor(int color);  // 0 to 31
  int color() const;
  void write(std::string_view text);
  // Writes the text at the cursor with no fit test; it wraps at column 80.
  void writeWrapping(std::string_view text);
  void endLine();
  void writeLine(std::string_view text);
  void nextZone();
  void tabTo(int column);
  void locate(int row, int column);

  std::int16_t askInteger(std::string_view question);
  double askNumber(std::string_view question);
  std::string askText(std::string_view question);
  // Asks like askText for a name, which may not be empty (an empty answer
  // gets "Redo from start"), and returns it in UTF-8 as typed: characters
  // that code page 437 does not hold are kept (the screen shows '?').
  std::string askName(std::string_view question);
  void waitForEnter(std::string_view prompt);
  // Waits for any one key (a whole line on a pipe); the end of the input
  // also ends the wait. Used by the stop on a file error.
  void waitForAnyKey();
  void beep();
  void pause(double seconds);
  // The pause before a picture: the terminal is asked what it can show at
  // its start, and its replies are read during it.
  void pauseBeforePicture(double seconds);
  void enterGraphics();
  void leaveGraphics();
  // Graphics mode: shows the picture. Its labels on rows 1 to 24 are also
  // written on the screen in their colours (the pipe gives them out when
  // the graphics screen is left), each as one line; the colour is kept.
  void showPicture(const graphics::Picture& picture);

  const ScreenModel& screen() const;
  Terminal& terminal();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole answer converted to upper case (only the letters a to z change).
std::string upperCase(std::string_view text);

}  // namespace umbrarium::console
