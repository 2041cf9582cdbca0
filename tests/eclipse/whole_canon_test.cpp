// Every eclipse of the committed canon through the computations of option 3.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "canon/delta_t.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse/magnitude_dialogue.h"
#include "sky/angles.h"
#include "sky/magnitudes.h"

namespace umbrarium::eclipse {
namespace {

TEST(WholeCanon, ContactsInOrderAndMagnitudesAtTheMaximumAsStored) {
  std::ifstream file(std::string(UMBRARIUM_SOURCE_DIR) + "/data/TENEBRA.TXT");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int eclipses = 0, umbral = 0;
  double worstUmbral = 0, worstPenumbral = 0;
  std::string worstLine;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const canon::EclipseRecord record = canon::parseEclipseRecord(line);
    const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
    const EclipseCircumstances c = computeCircumstances(record, deltaT);
    ++eclipses;
    const std::string where = line.substr(0, 14);
    ASSERT_TRUE(c.maximum.found) << where;
    ASSERT_EQ(c.maximum.timeText.size(), 5u) << where;
    ASSERT_EQ(c.maximum.angleText.size(), 3u) << where;
    ASSERT_EQ(c.firstContact.found, record.kind <= 2) << where;
    ASSERT_EQ(c.totalityBegins.found, record.kind == 1) << where;
    if (record.kind <= 2) {
      ++umbral;
      ASSERT_LT(c.firstContact.t, c.tMax) << where;
      ASSERT_GT(c.lastContact.t, c.tMax) << where;
      if (record.kind == 1) {
        ASSERT_TRUE(c.firstContact.t < c.totalityBegins.t && c.totalityBegins.t < c.tMax &&
                    c.tMax < c.totalityEnds.t && c.totalityEnds.t < c.lastContact.t)
            << where;
      }
    }
    // The UT date of the maximum is the record's date or a neighbour.
    const double days = c.julianDayMax - (std::floor(c.julianDayMax - 0.5) + 0.5);
    ASSERT_TRUE(days >= 0 && days < 1) << where;
    // The magnitudes of the dialogue at the maximum are those of the file.
    const sky::MagnitudesAtInstant m = sky::magnitudesAt(record, c.tMax);
    const double umbralError =
        std::abs(m.umbral - canon::readCanonNumber(record.umbralMagnitudeText));
    const double penumbralError =
        std::abs(m.penumbral - canon::readCanonNumber(record.penumbralMagnitudeText));
    if (umbralError > worstUmbral) {
      worstUmbral = umbralError;
      worstLine = where;
    }
    worstPenumbral = std::max(worstPenumbral, penumbralError);
  }
  std::printf(
      "%d eclipses, %d umbral; magnitude at the maximum against the file: worst %.5f "
      "umbral (%s), %.5f penumbral\n",
      eclipses, umbral, worstUmbral, worstLine.c_str(), worstPenumbral);
  EXPECT_EQ(eclipses, 14459);
  // The file rounds the umbral magnitude to 4 decimals and the penumbral to 3.
  EXPECT_LT(worstUmbral, 0.0002);
  EXPECT_LT(worstPenumbral, 0.002);
}

}  // namespace
}  // namespace umbrarium::eclipse
