// The committed canon read the way the lists read it: through CanonFile from
// the current directory, lines judged by their year before they are parsed,
// instants in Universal Time with the program's Delta T.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "canon/calendar.h"
#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "canon/record.h"
#include "sky/instants.h"

namespace umbrarium::sky {
namespace {

using namespace umbrarium::canon;

class CommittedCanonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data");
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // The eclipse of a reference date, scanning the file from its first line
  // and stopping at the first line past its year.
  static std::optional<EclipseRecord> eclipseOf(double year, int month, double day) {
    CanonFile file;
    file.open();
    while (!file.atEnd()) {
      const std::string line = file.readLine();
      const double lineYear = canonLineYear(line);
      if (lineYear < year) {
        continue;
      }
      if (lineYear > year) {
        break;
      }
      const EclipseRecord record = parseEclipseRecord(line);
      if (record.month == month && record.day == day) {
        return record;
      }
    }
    return std::nullopt;
  }

 private:
  std::filesystem::path previous_;
};

std::string dateText(const CalendarDate& date) {
  return std::to_string(static_cast<int>(date.year)) + " " +
         std::string(monthAbbreviations.at(static_cast<std::size_t>(date.month))) + " " +
         std::to_string(static_cast<int>(date.day));
}

TEST_F(CommittedCanonTest, TotalEclipseOf2003November9) {
  const std::optional<EclipseRecord> record = eclipseOf(2003, 11, 9);
  ASSERT_TRUE(record.has_value());
  const double deltaT = deltaTSeconds(record->year, record->month);
  const EclipseInstants e = eclipseInstants(*record);
  ASSERT_TRUE(e.maxSettled);
  ASSERT_TRUE(e.t1.found);
  // First contact late on the 8th in UT, the maximum early on the 9th.
  EXPECT_EQ(formatHoursMinutes(instantTimeOfDay(*record, e.t1.t, deltaT)), "23:33");
  EXPECT_EQ(dateText(instantDate(*record, e.t1.t, deltaT)), "2003 Nov 8");
  EXPECT_EQ(formatHoursMinutes(instantTimeOfDay(*record, e.tMax, deltaT)), "01:19");
  EXPECT_EQ(dateText(instantDate(*record, e.tMax, deltaT)), "2003 Nov 9");
  std::printf("2003 Nov 9: Delta T %.2f s, T1 %s, Tm %s UT\n", deltaT,
              formatHoursMinutes(instantTimeOfDay(*record, e.t1.t, deltaT)).c_str(),
              formatHoursMinutes(instantTimeOfDay(*record, e.tMax, deltaT)).c_str());
}

TEST_F(CommittedCanonTest, TotalEclipseOf2007August28InSaros128) {
  const std::optional<EclipseRecord> record = eclipseOf(2007, 8, 28);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->kind, static_cast<std::int16_t>(EclipseKind::Total));
  EXPECT_EQ(record->saros, 128);
  const double deltaT = deltaTSeconds(record->year, record->month);
  const EclipseInstants e = eclipseInstants(*record);
  ASSERT_TRUE(e.maxSettled);
  EXPECT_TRUE(e.t1.found && e.t2.found && e.t3.found && e.t4.found);
  EXPECT_LT(e.t1.t, e.t2.t);
  EXPECT_LT(e.t2.t, e.tMax);
  EXPECT_LT(e.tMax, e.t3.t);
  EXPECT_LT(e.t3.t, e.t4.t);
  // The least distance falls at 10:38:27 TD, 10:37:21 UT.
  EXPECT_EQ(formatHoursMinutes(instantTimeOfDay(*record, e.tMax, deltaT)), "10:37");
  EXPECT_EQ(dateText(instantDate(*record, e.tMax, deltaT)), "2007 Aug 28");
}

}  // namespace
}  // namespace umbrarium::sky
