// The front end for a pipe: one answer a line, the finished rows as text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/signals.h"
#include "console/standard_terminal.h"

namespace umbrarium::console {

namespace {

// The longest answer the console keeps is 255 characters; in UTF-8 a
// character takes up to 4 bytes.
constexpr std::size_t kMaxLineBytes = 4 * 255;

class PipeTerminal : public Terminal {
 public:
  PipeTerminal(std::FILE* input, std::FILE* output, bool showQuestions)
      : input_(input), output_(output), showQuestions_(showQuestions) {}
  ~PipeTerminal() override { std::fflush(output_); }  // errors are seen by flushOutput
  PipeTerminal(const PipeTerminal&) = delete;
  PipeTerminal& operator=(const PipeTerminal&) = delete;

  bool interactive() const override { return false; }
  void show(const ScreenModel& screen) override { model_ = &screen; }
  // The row without its trailing blanks, in UTF-8; the buffers are kept
  // from row to row because a long list finishes one row per eclipse.
  void rowFinished(const ScreenModel& screen, int row) override {
    if (questionShown_) {
      // The question went out before the answer, which the terminal echoed.
      questionShown_ = false;
      return;
    }
    rowText_ = screen.rowText(row);
    rowText_.erase(rowText_.find_last_not_of(' ') + 1);
    rowUtf8_.clear();
    appendUtf8OfCp437(rowUtf8_, rowText_);
    rowUtf8_ += '\n';
    if (std::fwrite(rowUtf8_.data(), 1, rowUtf8_.size(), output_) != rowUtf8_.size()) {
      throw OutputFailed(errno != 0 ? errno : EIO);
    }
  }
  void cleared() override {}
  void bell() override {}
  Key readKey() override { return Key{KeyCode::EndOfInput, 0}; }
  bool waitForKey(double) override { return false; }

  // One line of the input, of which the first kMaxLineBytes bytes are kept
  // and the rest is read and dropped. A signal that ends the program while
  // it waits throws EndedBySignal.
  bool readLine(std::string& line) override {
    if (showQuestions_ && model_ != nullptr) {
      // The row so far: the question the answer is typed after.
      const std::string row = model_->rowText(model_->cursorRow);
      rowUtf8_.clear();
      appendUtf8OfCp437(rowUtf8_, std::string_view(row).substr(
                                      0, static_cast<std::size_t>(model_->cursorColumn - 1)));
      if (std::fwrite(rowUtf8_.data(), 1, rowUtf8_.size(), output_) != rowUtf8_.size()) {
        throw OutputFailed(errno != 0 ? errno : EIO);
      }
      questionShown_ = true;
    }
    flushOutput();
    const signals::WaitingForAnswer waiting;
    std::string raw;
    bool any = false;
    for (;;) {
      if (const int signalNumber = signals::takeEndingSignal(); signalNumber != 0) {
        throw EndedBySignal{{}, signalNumber};
      }
      errno = 0;
      const int c = std::fgetc(input_);
      if (c == EOF) {
        if (std::ferror(input_) && errno == EINTR) {
          std::clearerr(input_);
          continue;
        }
        break;
      }
      any = true;
      if (c == '\n') break;
      if (raw.size() < kMaxLineBytes) raw += static_cast<char>(c);
    }
    if (!any) return false;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = std::move(raw);
    return true;
  }

  void flushOutput() override {
    if (std::fflush(output_) != 0 || std::ferror(output_)) {
      const int error = errno != 0 ? errno : EIO;
      std::clearerr(output_);
      throw OutputFailed(error);
    }
  }

 private:
  std::FILE* input_;
  std::FILE* output_;
  bool showQuestions_;
  bool questionShown_ = false;
  const ScreenModel* model_ = nullptr;
  std::string rowText_;
  std::string rowUtf8_;
};

}  // namespace

std::unique_ptr<Terminal> makePipeTerminal(std::FILE* input, std::FILE* output,
                                           bool showQuestions) {
  return std::make_unique<PipeTerminal>(input, output, showQuestions);
}

}  // namespace umbrarium::console
