#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/answers.h"
#include "console/cp437.h"
#include "graphics/picture.h"

namespace umbrarium::console {

namespace {

constexpr int kZoneWidth = 14;
constexpr int kMaxAnswerLength = 255;
constexpr int kScreenCells = kScrollRows * kColumns;  // cells of the scrolling area

// The character a key types: the code page 437 byte's own character, or the
// one the code page does not hold.
char32_t typedCharacter(const Key& key) {
  if (key.beyondCodePage != 0) return key.beyondCodePage;
  const auto byte = static_cast<unsigned char>(key.character);
  return byte < 128 ? byte : unicodeOfCp437(key.character);
}

}  // namespace

OutputFailed::OutputFailed(int error)
    : std::runtime_error(std::string("cannot write to standard output (") + std::strerror(error) +
                         ")"),
      error_(error) {}

std::string ScreenModel::rowText(int screenRow) const {
  std::string text(kColumns, ' ');
  const Row& cellsOfRow = row(screenRow);
  for (int column = 0; column < kColumns; ++column) {
    text[static_cast<std::size_t>(column)] = cellsOfRow[static_cast<std::size_t>(column)].character;
  }
  return text;
}

void ScreenModel::scrollUp() {
  firstScrollRow = (firstScrollRow + 1) % kScrollRows;
  row(kScrollRows).fill(Cell{' ', 7});
}

struct Console::State {
  ScreenModel screen;
  // Declared last so that it is destroyed first: a terminal may show the
  // screen one last time as it goes.
  std::unique_ptr<Terminal> terminal;

  // The cell at a position counted from 0 at row 1, column 1.
  Cell& cellAt(int position) { return screen.at(position / kColumns + 1, position % kColumns + 1); }
  int cursorPosition() const {
    return (screen.cursorRow - 1) * kColumns + (screen.cursorColumn - 1);
  }
  void setCursorPosition(int position) {
    screen.cursorRow = position / kColumns + 1;
    screen.cursorColumn = position % kColumns + 1;
  }

  void scrollUp() { screen.scrollUp(); }

  // Column 1 of the next row, scrolling when the cursor is on row 24.
  void nextRow() {
    if (screen.cursorRow >= kScrollRows) {
      scrollUp();
      screen.cursorRow = kScrollRows;
    } else {
      ++screen.cursorRow;
    }
    screen.cursorColumn = 1;
  }

  // On the graphics screen rows are given out only when it is cleared (see
  // clear), as the texts of a picture rather than as lines.
  void lineEnd() {
    if (screen.mode == ScreenMode::Text) terminal->rowFinished(screen, screen.cursorRow);
    nextRow();
  }

  // One character at the cursor; after column 80 the cursor wraps.
  void put(char character) {
    screen.at(screen.cursorRow, screen.cursorColumn) =
        Cell{character, static_cast<std::uint8_t>(screen.color)};
    if (screen.cursorColumn == kColumns) {
      lineEnd();
    } else {
      ++screen.cursorColumn;
    }
  }

  void putAll(std::string_view text) {
    // Row by row: the characters that fit before column 80 at once, then the
    // wrap, exactly as put() one by one would do.
    const auto color = static_cast<std::uint8_t>(screen.color);
    while (!text.empty()) {
      const std::size_t room = static_cast<std::size_t>(kColumns - screen.cursorColumn + 1);
      const std::size_t count = std::min(room, text.size());
      ScreenModel::Row& row = screen.row(screen.cursorRow);
      for (std::size_t i = 0; i < count; ++i) {
        row[static_cast<std::size_t>(screen.cursorColumn - 1) + i] = Cell{text[i], color};
      }
      text.remove_prefix(count);
      if (count == room) {
        lineEnd();
      } else {
        screen.cursorColumn += static_cast<int>(count);
      }
    }
  }

  void clear() {
    if (screen.mode == ScreenMode::Graphics) {
      giveOutPictureTexts();
    } else if (screen.cursorColumn > 1) {
      // A row that holds text but was never ended still counts as shown.
      terminal->rowFinished(screen, screen.cursorRow);
    }
    for (auto& row : screen.cells) row.fill(Cell{' ', 7});
    screen.firstScrollRow = 0;
    screen.cursorRow = 1;
    screen.cursorColumn = 1;
    terminal->cleared();
  }

  // The rows of the graphics screen that show text, each once; text in
  // colour 0 (black on black) is not seen and left out.
  void giveOutPictureTexts() {
    ScreenModel visible = screen;
    for (auto& row : visible.cells) {
      for (Cell& cell : row) {
        if ((cell.color & 15) == 0) cell = Cell{' ', 7};
      }
    }
    for (int row = 1; row <= kScrollRows; ++row) {
      if (visible.rowText(row).find_first_not_of(' ') != std::string::npos) {
        terminal->rowFinished(visible, row);
      }
    }
  }

  // The answer in code page 437, as it stands on the screen.
  std::string readAnswer() { return cp437OfTyped(readTypedAnswer()); }
  std::u32string readTypedAnswer();
  std::u32string editAnswer();
};

Console::Console(std::unique_ptr<Terminal> terminal) : state_(std::make_unique<State>()) {
  state_->terminal = std::move(terminal);
}

Console::~Console() = default;

void Console::clearScreen() {
  state_->clear();
  state_->terminal->show(state_->screen);
}

void Console::setColor(int color) {
  state_->screen.color = std::clamp(color, 0, 31);
}

int Console::color() const {
  return state_->screen.color;
}

void Console::write(std::string_view text) {
  ScreenModel& screen = state_->screen;
  const int room = kColumns - screen.cursorColumn + 1;
  if (static_cast<int>(text.size()) > room && screen.cursorColumn > 1) state_->lineEnd();
  state_->putAll(text);
  state_->terminal->show(screen);
}

void Console::writeWrapping(std::string_view text) {
  state_->putAll(text);
  state_->terminal->show(state_->screen);
}

void Console::endLine() {
  state_->lineEnd();
  state_->terminal->show(state_->screen);
}

void Console::writeLine(std::string_view text) {
  write(text);
  endLine();
}

void Console::nextZone() {
  ScreenModel& screen = state_->screen;
  const int next = ((screen.cursorColumn - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next + kZoneWidth - 1 > kColumns) {
    state_->lineEnd();
  } else {
    while (screen.cursorColumn < next) state_->put(' ');
  }
  state_->terminal->show(screen);
}

void Console::tabTo(int column) {
  if (column < 1) column = 1;
  if (column > kColumns) column = (column - 1) % kColumns + 1;
  ScreenModel& screen = state_->screen;
  if (screen.cursorColumn > column) state_->lineEnd();
  while (screen.cursorColumn < column) state_->put(' ');
  state_->terminal->show(screen);
}

void Console::locate(int row, int column) {
  state_->screen.cursorRow = std::clamp(row, 1, kScrollRows);
  state_->screen.cursorColumn = std::clamp(column, 1, kColumns);
  state_->terminal->show(state_->screen);
}

// An answer typed at the keyboard with the editing keys, echoed in the
// current colour, or one line of a pipe. When it is ended the answer stands
// on the screen as if written, and the cursor is at column 1 of the next row.
std::u32string Console::State::readTypedAnswer() {
  std::u32string answer;
  if (terminal->interactive()) {
    answer = editAnswer();
  } else {
    std::string line;
    if (!terminal->readLine(line)) throw InputEnded{};
    answer = typedCharacters(line);
    if (answer.size() > static_cast<std::size_t>(kMaxAnswerLength)) answer.resize(kMaxAnswerLength);
  }
  putAll(cp437OfTyped(answer));
  lineEnd();
  terminal->show(screen);
  return answer;
}

std::u32string Console::State::editAnswer() {
  int start = cursorPosition();
  std::u32string answer;
  std::size_t caret = 0;        // position of the cursor within the answer
  std::size_t shownLength = 0;  // characters of the answer now on the screen

  // Redraws the answer from its start; the screen scrolls when the answer
  // would reach past row 24.
  const auto render = [&] {
    while (start + static_cast<int>(answer.size()) >= kScreenCells) {
      scrollUp();
      start -= kColumns;
    }
    const std::string shown = cp437OfTyped(answer);
    for (std::size_t i = 0; i < std::max(shown.size(), shownLength); ++i) {
      const int position = start + static_cast<int>(i);
      if (position < 0) continue;
      cellAt(position) =
          Cell{i < shown.size() ? shown[i] : ' ', static_cast<std::uint8_t>(screen.color)};
    }
    shownLength = answer.size();
    setCursorPosition(start + static_cast<int>(caret));
    terminal->show(screen);
  };

  terminal->show(screen);
  for (;;) {
    const Key key = terminal->readKey();
    switch (key.code) {
      case KeyCode::Character:
        if (answer.size() < static_cast<std::size_t>(kMaxAnswerLength) &&
            static_cast<unsigned char>(key.character) >= 32) {
          answer.insert(caret, 1, typedCharacter(key));
          ++caret;
        }
        break;
      case KeyCode::Backspace:
        if (caret > 0) {
          --caret;
          answer.erase(caret, 1);
        }
        break;
      case KeyCode::Delete:
        if (caret < answer.size()) answer.erase(caret, 1);
        break;
      case KeyCode::Left:
        if (caret > 0) --caret;
        break;
      case KeyCode::Right:
        if (caret < answer.size()) ++caret;
        break;
      case KeyCode::Home:
        caret = 0;
        break;
      case KeyCode::End:
        caret = answer.size();
        break;
      case KeyCode::Enter: {
        // Blank the edited cells and put the cursor back at the start; the
        // caller writes the answer through the ordinary writing path so that
        // its rows are finished as usual.
        std::u32string finalAnswer = std::move(answer);
        answer.clear();
        caret = 0;
        render();
        return finalAnswer;
      }
      case KeyCode::EndOfInput:
        if (answer.empty()) throw InputEnded{};
        break;
      case KeyCode::Interrupt:
        throw Interrupted{};
      case KeyCode::Other:
        break;
    }
    render();
  }
}

std::int16_t Console::askInteger(std::string_view question) {
  write(question);
  for (;;) {
    write("? ");
    const IntegerAnswer answer = parseIntegerAnswer(state_->readAnswer());
    if (answer.fault == AnswerFault::None) return answer.value;
    if (answer.fault == AnswerFault::Overflow) writeLine("Overflow");
    writeLine("Redo from start");
  }
}

double Console::askNumber(std::string_view question) {
  write(question);
  for (;;) {
    write("? ");
    const NumberAnswer answer = parseNumberAnswer(state_->readAnswer());
    if (answer.fault == AnswerFault::None) return answer.value;
    if (answer.fault == AnswerFault::Overflow) writeLine("Overflow");
    writeLine("Redo from start");
  }
}

std::string Console::askText(std::string_view question) {
  write(question);
  for (;;) {
    write("? ");
    TextAnswer answer = parseTextAnswer(state_->readAnswer());
    if (answer.fault == AnswerFault::None) return std::move(answer.value);
    writeLine("Redo from start");
  }
}

std::string Console::askName(std::string_view question) {
  write(question);
  for (;;) {
    write("? ");
    TextAnswer answer = parseTextAnswer(utf8OfTyped(state_->readTypedAnswer()));
    if (answer.fault == AnswerFault::None && !answer.value.empty()) return std::move(answer.value);
    writeLine("Redo from start");
  }
}

void Console::waitForEnter(std::string_view prompt) {
  write(prompt);
  state_->readAnswer();
}

void Console::waitForAnyKey() {
  Terminal& terminal = *state_->terminal;
  terminal.show(state_->screen);
  if (terminal.interactive()) {
    terminal.readKey();
  } else {
    std::string line;
    terminal.readLine(line);
  }
}

void Console::beep() {
  state_->terminal->bell();
}

void Console::pause(double seconds) {
  Terminal& terminal = *state_->terminal;
  terminal.show(state_->screen);
  if (terminal.interactive()) terminal.waitForKey(seconds);
}

void Console::pauseBeforePicture(double seconds) {
  Terminal& terminal = *state_->terminal;
  if (terminal.interactive()) terminal.askPictureAbilities();
  pause(seconds);
}

void Console::enterGraphics() {
  state_->clear();
  state_->screen.mode = ScreenMode::Graphics;
  state_->terminal->show(state_->screen);
}

void Console::leaveGraphics() {
  state_->clear();
  state_->screen.mode = ScreenMode::Text;
  state_->terminal->show(state_->screen);
}

void Console::showPicture(const graphics::Picture& picture) {
  ScreenModel& screen = state_->screen;
  const int color = screen.color;
  for (const graphics::Label& label : picture.labels()) {
    if (label.row > kScrollRows) continue;
    screen.cursorRow = label.row;
    screen.cursorColumn = label.column;
    screen.color = label.color;
    state_->putAll(label.text);
    if (screen.cursorColumn > 1) state_->lineEnd();
  }
  screen.color = color;
  state_->terminal->showPicture(picture);
  state_->terminal->show(screen);
}

const ScreenModel& Console::screen() const {
  return state_->screen;
}

Terminal& Console::terminal() {
  return *state_->terminal;
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace umbrarium::console
