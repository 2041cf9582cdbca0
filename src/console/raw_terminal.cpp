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
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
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

// How long the next byte of a key's escape sequence or UTF-8 character is
// awaited: past it, what came is decoded as it stands (ESC alone is the
// Escape key).
constexpr int kSequenceGapMs = 30;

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
    const std::optional<TerminalInput> input = nextKey();
    if (!input) return Key{KeyCode::EndOfInput, 0};
    if (input->kind == TerminalInput::Kind::Suspend) {
      ::raise(SIGTSTP);  // like any full-screen program
      return Key{KeyCode::Other, 0};
    }
    return input->key;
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

  // Keys are queued, or begun: the held bytes of a key's sequence become a
  // key. Held bytes that may begin a reply to the queries wait for the rest
  // of the reply, however late it comes (a terminal answers in pieces over
  // a slow connection, or after the pause), and are keys only once the
  // bytes after them show they are not a reply, or the input has ended.
  // Before the queries no reply is awaited: they are a key's.
  bool keysQueued() const {
    if (!keys_.empty()) return true;
    const HeldInput held = heldInput(decoder_);
    return held == HeldInput::KeySequence || (held == HeldInput::PossibleReply && !asked_);
  }

  // Queues the keys; a reply to the queries is noted (before the queries,
  // nothing asked for it and it is dropped), and a new text area size or
  // largest Sixel image while a picture is shown draws it again.
  void take(std::vector<TerminalInput> inputs) {
    const graphics::TerminalReplies before = replies_;
    for (TerminalInput& input : inputs) {
      if (input.kind != TerminalInput::Kind::Reply) {
        keys_.push_back(std::move(input));
      } else if (asked_) {
        graphics::takeReplies(input.reply, replies_);
      }
    }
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

  // Reads what is available and decodes it, waiting up to `timeoutMs` (-1:
  // without limit); false on a timeout, an interruption or the end, where
  // what is held is decoded as it stands. In raw mode a read gives at least
  // one byte: nothing, or EIO, is a hangup.
  bool fillInput(int timeoutMs) {
    if (ended_) return false;
    pollfd descriptor{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&descriptor, 1, timeoutMs);
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      if (count == 0 || errno == EIO) hungUp_ = true;
      if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;
        take(flushHeldInput(decoder_));
      }
      return false;
    }
    take(decodeInput(decoder_, std::string_view(buffer, static_cast<std::size_t>(count))));
    return true;
  }

  // The next key, waiting for it; none at the end of the input. The program
  // waits for an answer: a signal that ends the program then throws
  // EndedBySignal, and so does a hangup, as SIGHUP; a resumption or a
  // resize redraws. The held bytes of a key's sequence wait for their rest
  // kSequenceGapMs at a time.
  std::optional<TerminalInput> nextKey() {
    while (keys_.empty()) {
      if (keysQueued()) {
        if (!fillInput(kSequenceGapMs)) take(flushHeldInput(decoder_));
        continue;
      }
      if (ended_) {
        if (hungUp_) throw EndedBySignal{{}, SIGHUP};
        return std::nullopt;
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
    TerminalInput input = std::move(keys_.front());
    keys_.pop_front();
    return input;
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
  KeyDecoder decoder_;              // what was read: keys and replies
  std::deque<TerminalInput> keys_;  // the keys decoded, not yet read
  bool ended_ = false;              // no more input
  bool hungUp_ = false;             // the terminal is gone: nothing more is sent
  // The capability queries: whether and when they were sent, and what the
  // replies said so far.
  bool asked_ = false;
  std::chrono::steady_clock::time_point askedAt_{};
  graphics::TerminalReplies replies_;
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
