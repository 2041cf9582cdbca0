#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

// The state of option 3 from its entry to the return to the main menu. The
// canon file stays open, positioned after the eclipse on offer, while the
// user steps from one eclipse to the next.
struct SingleEclipseState {
  std::filesystem::path canonPath;
  double requestedYear = 0;
  canon::CanonFile canonFile;
  std::optional<std::string> lineAhead;  // the next eclipse line, read ahead of its turn
  std::string currentLine;
  double currentYear = 0;
  canon::EclipseRecord record;
  double deltaT = 0;  // seconds, TD - UT
  EclipseCircumstances circumstances;
};

// Option 3: the data of one eclipse, its drawing and the magnitude at any time.
void runSingleEclipseOption(console::Console& console,
                            const std::filesystem::path& canonPath = canon::kCanonFileName);

}  // namespace umbrarium::eclipse
