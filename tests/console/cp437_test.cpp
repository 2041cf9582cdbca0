// Texts of unknown bytes made safe for a terminal.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrarium::console {
namespace {

TEST(PrintableUtf8, ControlsAndInvalidBytesBecomeQuestionMarks) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x94\x82 ok", "caf\xC3\xA9 \xE2\x94\x82 ok"},  // valid UTF-8 stays
      {"a\x1b[2Jb\x07", "a?[2Jb?"},                                    // C0 controls
      {"x\xC2\x9B"
       "1m",
       "x?1m"},  // C1 control U+009B
      {"\x9B"
       "31m",
       "?31m"},  // a lone CSI byte
      {"\xE2\x94"
       "A",
       "??A"},                            // a cut sequence
      {"\xC0\xAF\xED\xA0\x80", "?????"},  // overlong form and surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(printableUtf8(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace umbrarium::console
