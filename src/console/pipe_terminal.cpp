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
  PipeTerminal(std::FILE* input, std::FILE* output) : input_(input), output_(output) {}
  ~PipeTerminal() override { std::fflush(output_); }
  PipeTerminal(const PipeTerminal&) = delete;
  PipeTerminal& operator=(const PipeTerminal&) = delete;

  bool interactive() const override { return false; }
  void show(const ScreenModel&) override {}
  // The row without its trailing blanks, in UTF-8; the buffers are kept
  // from row to row because a long list finishes one row per eclipse.
  void rowFinished(const ScreenModel& screen, int row) override {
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
  std::string rowText_;
  std::string rowUtf8_;
};

}  // namespace

std::unique_ptr<Terminal> makePipeTerminal(std::FILE* input, std::FILE* output) {
  return std::make_unique<PipeTerminal>(input, output);
}

}  // namespace umbrarium::console
