// The real terminal: raw keyboard mode through termios, the alternate screen,
// and the screen model drawn with standard escape sequences in the 16
// colours on black, at the top left of the terminal.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <system_error>

#include "console/cp437.h"
#include "console/signals.h"
#include "console/standard_terminal.h"
#include "console/terminal_preferences.h"
#include "graphics/detect.h"
#include "graphics/output.h"
#include "graphics/palette.h"
#include "graphics/picture.h"

namespace umbrarium::console {

namespace {

// Writes everything to standard output; the system's error number when a
// write fails, else 0.
int writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// How long a wait for a key sleeps at most before it looks again for a
// signal that arrived just before it began to wait.
constexpr int kWaitSliceMs = 250;

// The escape sequence for a colour 0 to 31: the palette's order (black,
// blue, green, cyan, red, magenta, brown, grey) mapped onto the terminal's
// (black, red, green, yellow, blue, magenta, cyan, white), bright for 8 to
// 15, blinking from 16.
std::string colorSequence(int color) {
  std::string sequence = "\x1b[0;";
  if ((color & kBlink) != 0) sequence += "5;";
  sequence += std::to_string(graphics::sgrForeground(color)) + ";40m";
  return sequence;
}

// How long the replies to the capability queries are awaited, from the
// moment they were sent: the length of the pause before a drawing.
constexpr auto kReplyWait = std::chrono::seconds(3);

class RawTerminal : public Terminal {
 public:
  RawTerminal(bool colour, bool brailleGlyphs) : colour_(colour), brailleGlyphs_(brailleGlyphs) {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) {
      throw std::system_error(errno, std::generic_category(), "tcgetattr");
    }
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    signals_.emplace(saved_, raw);
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
      const int error = errno;
      signals_.reset();
      throw std::system_error(error, std::generic_category(), "tcsetattr");
    }
    // The alternate screen, then the screen cleared in light grey on black.
    out_ = std::string(signals::kTakeSequence) + "\x1b[0;37;40m\x1b[2J";
    sendOutput();
    forgetShown();
  }

  ~RawTerminal() override {
    try {
      if (model_ != nullptr && outputError_ == 0) flush();
      removePicture();
      if (outputError_ == 0) sendOutput();
    } catch (const OutputFailed&) {
    }
    signals_.reset();
    writeAll(signals::kGiveBackSequence, sizeof signals::kGiveBackSequence - 1);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }

  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool interactive() const override { return true; }

  void show(const ScreenModel& screen) override {
    model_ = &screen;
    const auto now = std::chrono::steady_clock::now();
    // Long lists are written faster than a terminal can show them: redraw at
    // most every 40 ms while writing; every wait for a key redraws at once.
    if (now - lastFlush_ >= std::chrono::milliseconds(40)) flush();
  }

  void rowFinished(const ScreenModel&, int) override {}

  void cleared() override {
    removePicture();
    out_ += "\x1b[0;37;40m\x1b[2J";
    forgetShown();
  }

  void bell() override { out_ += '\a'; }

  Key readKey() override {
    flushIfShown();
    const int byte = nextByte(-1);
    if (byte < 0) return Key{KeyCode::EndOfInput, 0};
    switch (byte) {
      case 3:
        return Key{KeyCode::Interrupt, 0};
      case 26:  // Ctrl-Z: suspended like any full-screen program
        ::raise(SIGTSTP);
        return Key{KeyCode::Other, 0};
      case 4:
        return Key{KeyCode::EndOfInput, 0};
      case '\r':
      case '\n':
        return Key{KeyCode::Enter, 0};
      case 8:
      case 127:
        return Key{KeyCode::Backspace, 0};
      case 27:
        return escapeKey();
      default:
        break;
    }
    if (byte < 32) return Key{KeyCode::Other, 0};
    if (byte < 128) return Key{KeyCode::Character, static_cast<char>(byte)};
    return utf8Key(byte);
  }

  bool waitForKey(double seconds) override {
    flushIfShown();
    if (keysQueued()) return true;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || ended_) return false;
      // Replies to the capability queries are taken out as they come; only
      // a key ends the wait.
      if (fillInput(static_cast<int>(left.count())) && keysQueued()) return true;
      if (redrawRequested_ || signals::takeRedrawRequest()) {
        redrawRequested_ = true;
        flushIfShown();
      }
    }
  }

  bool readLine(std::string&) override { return false; }

  void flushOutput() override { flushIfShown(); }

  // One round of queries: the Kitty graphics query, the text area in
  // pixels, the largest Sixel image and the device attributes. The replies
  // are taken out of the input as they arrive, mixed with keys.
  void askPictureAbilities() override {
    flushIfShown();
    replies_ = graphics::TerminalReplies{};
    const std::string_view queries =
        brailleGlyphs_ ? graphics::kCapabilityQueries : graphics::kCapabilityQueriesWithoutKitty;
    writeAll(queries.data(), queries.size());
    asked_ = true;
    askedAt_ = std::chrono::steady_clock::now();
  }

  // The picture in the best form the terminal offers (Kitty, Sixel, or the
  // braille picture in the text area), at the size of its text area.
  void showPicture(const graphics::Picture& picture) override {
    flushIfShown();
    if (!asked_) askPictureAbilities();
    awaitReplies();
    shownPicture_ = picture;
    drawPicture();
  }

 private:
  // Waits for the reply to the device attributes, but not past the pause
  // that began when the queries were sent. Keys typed meanwhile stay queued.
  void awaitReplies() {
    const auto end = askedAt_ + kReplyWait;
    while (!replies_.complete) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || ended_) return;
      fillInput(static_cast<int>(left.count()));
    }
  }

  // The target from the replies and the window's size now: its pixels from
  // the terminal driver when it knows them, else from the reply.
  graphics::PictureTarget pictureTarget() const {
    graphics::PictureTarget target;
    target.format = graphics::chooseFormat(replies_, brailleGlyphs_);
    target.areaWidth = replies_.areaWidth;
    target.areaHeight = replies_.areaHeight;
    target.sixelMaxWidth = replies_.sixelMaxWidth;
    target.sixelMaxHeight = replies_.sixelMaxHeight;
    target.windowColumns = kColumns;
    target.windowRows = kRows;
    winsize window{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 &&
        window.ws_col > 0) {
      target.windowColumns = window.ws_col;
      target.windowRows = window.ws_row;
      if (window.ws_xpixel > 0 && window.ws_ypixel > 0) {
        target.areaWidth = window.ws_xpixel;
        target.areaHeight = window.ws_ypixel;
      }
    }
    return target;
  }

  void drawPicture() {
    if (!shownPicture_) return;
    target_ = pictureTarget();
    out_ += graphics::pictureOutput(*shownPicture_, target_);
    pictureOnScreen_ = true;
    sendOutput();
    forgetShown();
  }

  // A Kitty image stays on the screen through a clear: it is deleted first.
  void removePicture() {
    if (pictureOnScreen_) out_ += graphics::pictureRemoval(target_);
    pictureOnScreen_ = false;
    shownPicture_.reset();
  }

  // The window was resized while a picture is shown: it is drawn again at
  // the new size. Where the terminal driver does not know the pixels, the
  // terminal is asked again and the picture follows its reply; so it does
  // when the terminal told its largest Sixel image, which may follow the
  // window's size.
  void redrawPicture() {
    if (pictureOnScreen_) out_ += graphics::pictureRemoval(target_);
    out_ += "\x1b[0;37;40m\x1b[2J";
    drawPicture();
    const bool pixels = target_.format == graphics::PictureFormat::Kitty ||
                        target_.format == graphics::PictureFormat::Sixel;
    if (pixels && target_.areaWidth == replies_.areaWidth &&
        target_.areaHeight == replies_.areaHeight) {
      writeAll("\x1b[14t", 5);
    }
    if (target_.format == graphics::PictureFormat::Sixel && replies_.sixelMaxWidth > 0) {
      writeAll(graphics::kSixelLimitQuery.data(), graphics::kSixelLimitQuery.size());
    }
  }

  // Keys are the input but its last bytes that may begin a reply still
  // arriving: those wait for the rest of the reply, however late it comes
  // (a terminal answers in pieces over a slow connection, or after the
  // pause), and are keys only once the bytes after them show they are not a
  // reply, or the input has ended.
  bool keysQueued() const { return input_.size() > (ended_ ? 0 : pendingReply_); }

  // Takes the replies to the queries out of the input; a new text area size
  // or largest Sixel image while a picture is shown draws it again.
  void separateReplies() {
    std::string bytes(input_.begin(), input_.end());
    const graphics::TerminalReplies before = replies_;
    pendingReply_ = graphics::takeReplies(bytes, replies_);
    input_.assign(bytes.begin(), bytes.end());
    if (shownPicture_ &&
        (replies_.areaWidth != before.areaWidth || replies_.areaHeight != before.areaHeight ||
         replies_.sixelMaxWidth != before.sixelMaxWidth ||
         replies_.sixelMaxHeight != before.sixelMaxHeight)) {
      out_ += graphics::pictureRemoval(target_) + "\x1b[0;37;40m\x1b[2J";
      drawPicture();
    }
  }

  // The display is unknown (after a clear or a resize): every non-blank
  // cell of the model is drawn again.
  void forgetShown() {
    for (auto& row : shown_.cells) row.fill(Cell{' ', 7});
    shownColor_ = -1;
  }

  void flushIfShown() {
    if (model_ != nullptr) {
      flush();
    } else {
      sendOutput();
    }
  }

  void flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    if (redrawRequested_ || signals::takeRedrawRequest()) {
      redrawRequested_ = false;
      if (shownPicture_) {
        redrawPicture();
      } else {
        out_ += "\x1b[0;37;40m\x1b[2J";
        forgetShown();
      }
    }
    const ScreenModel& screen = *model_;
    out_ += "\x1b[?25l";
    if (screen.mode == ScreenMode::Text) {
      int lastRow = 0, lastColumn = 0;
      for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
          const Cell& want = screen.at(row, column);
          Cell& have = shown_.at(row, column);
          const bool bothBlank = want.character == ' ' && have.character == ' ' &&
                                 (want.color & kBlink) == 0 && (have.color & kBlink) == 0;
          if (bothBlank || (want.character == have.character && want.color == have.color)) {
            continue;
          }
          if (row != lastRow || column != lastColumn + 1) {
            out_ += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
          }
          if (want.color != shownColor_) {
            out_ += colorSequence(want.color);
            shownColor_ = want.color;
          }
          out_ += utf8OfCp437(std::string_view(&want.character, 1));
          have = want;
          lastRow = row;
          lastColumn = column;
        }
      }
      out_ += "\x1b[" + std::to_string(screen.cursorRow) + ';' +
              std::to_string(screen.cursorColumn) + "H\x1b[?25h";
    }
    sendOutput();
  }

  // A write error ends the program with the reason, but for EIO: the
  // terminal was hung up (its window closed, its connection lost). Nothing
  // more can be shown then, and the program ends at its next prompt as for
  // SIGHUP (nextByte), keeping the lists it has written.
  void sendOutput() {
    if (out_.empty()) return;
    if (!colour_) out_ = withoutColours(out_);
    const int error = hungUp_ ? 0 : writeAll(out_.data(), out_.size());
    out_.clear();
    if (error == EIO) {
      hungUp_ = true;
    } else if (error != 0) {
      outputError_ = error;
      throw OutputFailed(error);
    }
  }

  // Reads what is available into the input queue, waiting up to `timeoutMs`
  // (-1: without limit); false on a timeout, an interruption or the end. In
  // raw mode a read gives at least one byte: nothing, or EIO, is a hangup.
  bool fillInput(int timeoutMs) {
    if (ended_) return false;
    pollfd descriptor{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&descriptor, 1, timeoutMs);
    if (ready <= 0) return false;
    unsigned char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      if (count == 0 || errno == EIO) hungUp_ = true;
      if (count == 0 || (errno != EINTR && errno != EAGAIN)) ended_ = true;
      return false;
    }
    input_.insert(input_.end(), buffer, buffer + count);
    if (asked_) separateReplies();
    return true;
  }

  // The next input byte, waiting up to `timeoutMs` (-1: without limit); -1
  // at the end of the input or on a timeout. Without a limit the program
  // waits for an answer: a signal that ends the program then throws
  // EndedBySignal, and so does a hangup, as SIGHUP; a resumption or a resize
  // redraws.
  int nextByte(int timeoutMs) {
    while (!keysQueued()) {
      if (ended_) {
        if (hungUp_ && timeoutMs < 0) throw EndedBySignal{{}, SIGHUP};
        return -1;
      }
      if (timeoutMs >= 0) {
        if (!fillInput(timeoutMs)) return -1;
        continue;
      }
      const signals::WaitingForAnswer waiting;
      if (const int signalNumber = signals::takeEndingSignal(); signalNumber != 0) {
        throw EndedBySignal{{}, signalNumber};
      }
      if (!fillInput(kWaitSliceMs) && signals::takeRedrawRequest()) {
        redrawRequested_ = true;
        flushIfShown();
      }
    }
    const int byte = input_.front();
    input_.pop_front();
    return byte;
  }

  // An escape sequence of an editing key (ESC [ or ESC O, parameters, a
  // final byte); a lone Escape or any other sequence is ignored. The key
  // after a lone Escape stays a key of its own.
  Key escapeKey() {
    const int introducer = nextByte(30);
    if (introducer >= 0 && introducer != '[' && introducer != 'O') {
      input_.push_front(static_cast<unsigned char>(introducer));
    }
    if (introducer != '[' && introducer != 'O') return Key{KeyCode::Other, 0};
    std::string parameters;
    int final = -1;
    for (int i = 0; i < 16; ++i) {
      const int byte = nextByte(30);
      if (byte < 0) break;
      if (byte >= 0x40 && byte <= 0x7E) {
        final = byte;
        break;
      }
      parameters += static_cast<char>(byte);
    }
    const std::string first = parameters.substr(0, parameters.find(';'));
    switch (final) {
      case 'C':
        return Key{KeyCode::Right, 0};
      case 'D':
        return Key{KeyCode::Left, 0};
      case 'H':
        return Key{KeyCode::Home, 0};
      case 'F':
        return Key{KeyCode::End, 0};
      case '~':
        if (first == "1" || first == "7") return Key{KeyCode::Home, 0};
        if (first == "4" || first == "8") return Key{KeyCode::End, 0};
        if (first == "3") return Key{KeyCode::Delete, 0};
        return Key{KeyCode::Other, 0};
      default:
        return Key{KeyCode::Other, 0};
    }
  }

  // A character typed in UTF-8: its code page 437 byte when it has one,
  // else '?' with the character itself (a C1 control is ignored). A byte
  // that cannot start a character, or a lead byte not followed by its
  // continuation bytes, is ignored alone: the bytes after it are read anew.
  Key utf8Key(int lead) {
    const int length = lead >= 0xF5   ? 0
                       : lead >= 0xF0 ? 4
                       : lead >= 0xE0 ? 3
                       : lead >= 0xC2 ? 2
                                      : 0;
    if (length == 0) return Key{KeyCode::Other, 0};
    std::string bytes(1, static_cast<char>(lead));
    for (int i = 1; i < length; ++i) {
      const int next = nextByte(30);
      if (next < 0) return Key{KeyCode::Other, 0};
      if ((next & 0xC0) != 0x80) {
        input_.push_front(static_cast<unsigned char>(next));
        return Key{KeyCode::Other, 0};
      }
      bytes += static_cast<char>(next);
    }
    const std::u32string typed = typedCharacters(bytes);
    if (typed.size() != 1 || typed[0] == U'?') return Key{KeyCode::Other, 0};
    const char code = cp437OfUnicode(typed[0]);
    if (code != 0) return Key{KeyCode::Character, code};
    return Key{KeyCode::Character, '?', typed[0]};
  }

  termios saved_{};
  std::optional<signals::TerminalSignals> signals_;
  bool redrawRequested_ = false;
  int outputError_ = 0;
  const ScreenModel* model_ = nullptr;
  ScreenModel shown_;
  int shownColor_ = -1;
  bool colour_;         // false: the colours are taken out of everything sent
  bool brailleGlyphs_;  // false: the terminal's font has no braille patterns
  std::string out_;
  std::deque<unsigned char> input_;
  bool ended_ = false;   // no more input
  bool hungUp_ = false;  // the terminal is gone: nothing more is sent
  // The capability queries: whether and when they were sent, what the
  // replies said so far, and how many bytes at the end of the input may
  // begin a reply still arriving.
  bool asked_ = false;
  std::chrono::steady_clock::time_point askedAt_{};
  graphics::TerminalReplies replies_;
  std::size_t pendingReply_ = 0;
  // The picture of the graphics screen while it is shown, and how.
  std::optional<graphics::Picture> shownPicture_;
  graphics::PictureTarget target_;
  bool pictureOnScreen_ = false;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace

std::unique_ptr<Terminal> makeStandardTerminal(const TerminalPreferences& preferences) {
  const bool atTerminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  if (!atTerminal || preferences.plain) return makePipeTerminal(stdin, stdout, atTerminal);
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      (size.ws_col < kColumns || size.ws_row < kRows)) {
    throw TerminalTooSmall("Umbrarium needs an 80 x 25 terminal; this one is " +
                           std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) + ".");
  }
  return std::make_unique<RawTerminal>(preferences.colour, !preferences.linuxConsole);
}

}  // namespace umbrarium::console
