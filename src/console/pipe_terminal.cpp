// The front end for a pipe: one answer a line, the finished rows as text.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/cp437.h"
#include "console/standard_terminal.h"

namespace umbrarium::console {

namespace {

class PipeTerminal : public Terminal {
 public:
  PipeTerminal(std::FILE* input, std::FILE* output, bool showQuestions)
      : input_(input), output_(output), showQuestions_(showQuestions) {}
  ~PipeTerminal() override { std::fflush(output_); }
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
    std::fwrite(rowUtf8_.data(), 1, rowUtf8_.size(), output_);
  }
  void cleared() override {}
  void bell() override {}
  Key readKey() override { return Key{KeyCode::EndOfInput, 0}; }
  bool waitForKey(double) override { return false; }

  bool readLine(std::string& line) override {
    if (showQuestions_ && model_ != nullptr) {
      // The row so far: the question the answer is typed after.
      const std::string row = model_->rowText(model_->cursorRow);
      rowUtf8_.clear();
      appendUtf8OfCp437(rowUtf8_, std::string_view(row).substr(
                                      0, static_cast<std::size_t>(model_->cursorColumn - 1)));
      std::fwrite(rowUtf8_.data(), 1, rowUtf8_.size(), output_);
      questionShown_ = true;
    }
    std::fflush(output_);
    std::string raw;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(input_)) != EOF) {
      any = true;
      if (c == '\n') break;
      raw += static_cast<char>(c);
    }
    if (!any) return false;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = cp437OfUtf8(raw);
    return true;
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
