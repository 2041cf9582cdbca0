// Which canon file the program reads: --canon FILE, else TENEBRA.TXT in the
// current folder, else share/umbrarium/TENEBRA.TXT beside the program's bin/.
#include "canon/canon_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace umbrarium::canon {
namespace {

namespace fs = std::filesystem;

TEST(CanonPlaces, AreTheGivenFileAloneOrTheCurrentFolderThenTheInstalledCopy) {
  EXPECT_EQ(canonPlaces(fs::path("my/canon.txt"), fs::path("/opt/u/bin/umbrarium")),
            std::vector<fs::path>{"my/canon.txt"});
  EXPECT_EQ(canonPlaces(std::nullopt, fs::path("/opt/u/bin/umbrarium")),
            (std::vector<fs::path>{"TENEBRA.TXT", "/opt/u/share/umbrarium/TENEBRA.TXT"}));
  EXPECT_EQ(canonPlaces(std::nullopt, fs::path("/usr/bin/../bin/umbrarium")),
            (std::vector<fs::path>{"TENEBRA.TXT", "/usr/share/umbrarium/TENEBRA.TXT"}));
  EXPECT_EQ(canonPlaces(std::nullopt, std::nullopt), std::vector<fs::path>{"TENEBRA.TXT"});
}

TEST(LocateCanon, TakesTheFirstPlaceThatExistsAndElseTheFirstPlace) {
  testing::WorkFolder folder("canon-location");
  fs::create_directories("prefix/share/umbrarium");
  std::ofstream("prefix/share/umbrarium/TENEBRA.TXT") << "installed\r\n";
  const std::vector<fs::path> places =
      canonPlaces(std::nullopt, folder.path() / "prefix/bin/umbrarium");

  CanonLocation location = locateCanon(places);
  EXPECT_TRUE(location.found);
  EXPECT_EQ(location.path, folder.path() / "prefix/share/umbrarium/TENEBRA.TXT");
  EXPECT_EQ(location.placesLookedIn, places);

  // A copy in the current folder comes first, as does one that cannot be
  // read: its opening says why, rather than another file being read.
  std::ofstream("TENEBRA.TXT") << "here\r\n";
  fs::permissions("TENEBRA.TXT", fs::perms::none);
  location = locateCanon(places);
  EXPECT_TRUE(location.found);
  EXPECT_EQ(location.path, fs::path("TENEBRA.TXT"));

  location = locateCanon({"missing.txt", "also-missing.txt"});
  EXPECT_FALSE(location.found);
  EXPECT_EQ(location.path, fs::path("missing.txt"));
  EXPECT_EQ(placesText(location.placesLookedIn), (folder.path() / "missing.txt").string() + ", " +
                                                     (folder.path() / "also-missing.txt").string());
}

TEST(RunningExecutable, IsThisTestProgram) {
  const std::optional<fs::path> executable = runningExecutable();
  ASSERT_TRUE(executable.has_value());
  EXPECT_TRUE(executable->is_absolute());
  EXPECT_EQ(executable->filename(), "canon_tests");
}

TEST(SummarizeCanon, CountsTheEclipsesAndTheirFirstAndLastYears) {
  // The first, one of 2007 and the last line of the project's canon.
  const std::string canon = testing::readBytes(testing::projectCanonPath());
  const auto lineAt = [&](std::size_t start) {
    return canon.substr(start, canon.find('\n', start) + 1 - start);
  };
  const std::string lines = lineAt(0) + lineAt(canon.find(" 2007  8 28  1")) +
                            lineAt(canon.rfind('\n', canon.size() - 2) + 1);
  testing::WorkFolder folder("canon-summary");
  std::ofstream("canon.txt", std::ios::binary) << lines << "\r\n";
  const std::optional<CanonSummary> summary = summarizeCanon("canon.txt");
  ASSERT_TRUE(summary.has_value());
  EXPECT_FALSE(summary->fault.has_value()) << faultText(*summary->fault);
  EXPECT_EQ(summary->eclipseCount, 3);
  EXPECT_EQ(summary->firstYear, -1999);
  EXPECT_EQ(summary->lastYear, 4000);
  EXPECT_FALSE(summarizeCanon("missing.txt").has_value());
  // The whole canon.
  const std::optional<CanonSummary> whole = summarizeCanon(testing::projectCanonPath());
  ASSERT_TRUE(whole.has_value());
  EXPECT_FALSE(whole->fault.has_value()) << faultText(*whole->fault);
  EXPECT_EQ(whole->eclipseCount, 14459);
}

}  // namespace
}  // namespace umbrarium::canon
