/*
 * Tests the magnitude-at-a-given-time part of the eclipse code. It covers reading a typed HH.MMSS
 * number as hours, placing that time within twelve hours of the record's reference hour with Delta
 * T added, and the penumbral and umbral magnitudes and position angle at an instant. It also runs
 * the console dialogue that asks for times until 99. Each record is built by the test support from
 * a straight pass of the Moon with a given offset.
 */
#include "eclipse/magnitude_dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canon/record.h"
#include "eclipse_test_support.h"
#include "sky/angles.h"
#include "sky/magnitudes.h"

namespace umbrarium::eclipse {
namespace {

using testing::canonLine;
using testing::straightPass;

TEST(TypedTime, ReadsHoursMinutesAndSecondsAsTyped) {
  struct Case {
    double typed;
    double hours;
    const char* meaning;
  };
  const Case cases[] = {
      {20.3715, 20 + 37 / 60.0 + 15 / 3600.0, "20 h 37 min 15 s"},
      {1.15, 1.25, "1 h 15 min (the nudge keeps it from 14 min 100 s)"},
      {20.5, 20 + 50 / 60.0, "20 h 50 min"},
      {-1.30, -1.5, "1 h 30 min before 0 h"},
      {20.75, 21.25, "20 h plus 75 min"},
      {98.99, 98 + 99 / 60.0, "a time like any other"},
      {0, 0, "0 h"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(universalHoursOfTypedTime(c.typed), c.hours, 1e-7) << c.typed << ": " << c.meaning;
  }
  // Without the nudge 1.15 would be 1 h 14 min 100 s: 1.2611 h, not 1.25 h.
  EXPECT_LT(std::abs(universalHoursOfTypedTime(1.15) - 1.25), 1e-9);
}

// With reference hour 23, a typed 1.0 gives 1 - 23 = -22, which is moved by a day to 2. Delta T of
// 3600 s adds one hour. A difference of exactly 12, as in 13 - 1, is kept and not moved to -12.
TEST(TypedTime, IsTakenWithinTwelveHoursOfTheReferenceInstant) {
  canon::EclipseRecord record;
  record.referenceHour = 23;
  EXPECT_NEAR(hoursFromReference(record, 1.0, 0), 2.0, 1e-12);  // next day
  EXPECT_NEAR(hoursFromReference(record, 22.0, 0), -1.0, 1e-12);
  EXPECT_NEAR(hoursFromReference(record, 23.0, 3600), 1.0, 1e-12);  // Delta T added
  record.referenceHour = 1;
  EXPECT_NEAR(hoursFromReference(record, 23.0, 0), -2.0, 1e-12);  // previous day
  EXPECT_NEAR(hoursFromReference(record, 13.0, 0), 12.0, 1e-12);  // exactly 12 stays
}

TEST(MagnitudesAt, FollowTheDistanceFromTheShadowsCentre) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(straightPass(0.1)));
  const sky::MagnitudesAtInstant atMaximum = sky::magnitudesAt(record, 0);
  EXPECT_NEAR(atMaximum.penumbral, (0.25 - 0.1 + 1.25) / 0.5, 1e-9);
  EXPECT_NEAR(atMaximum.umbral, (0.25 - 0.1 + 0.7) / 0.5, 1e-9);
  EXPECT_NEAR(atMaximum.positionAngle, 0, 1e-9);
  // Two hours before: 1.1 degrees west; outside the umbra the magnitude is negative.
  const sky::MagnitudesAtInstant before = sky::magnitudesAt(record, -2);
  const double distance = std::hypot(1.1, 0.1);
  EXPECT_NEAR(before.umbral, (0.25 - distance + 0.7) / 0.5, 1e-9);
  EXPECT_LT(before.umbral, 0);
  // The factor 45 / atan(1) turns radians into degrees. A Moon west of the centre gives an angle
  // just above 270.
  EXPECT_NEAR(before.positionAngle, 270 + std::atan(0.1 / 1.1) * 45 / std::atan(1.0), 1e-9);
}

// The last scripted line, "not read", is there to show that input stops being taken once 99.0 is
// typed.
TEST(MagnitudeDialogue, AnswersEachTimeThroughTheTemplatesUntil99) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(straightPass(0.1)));
  // 10 h and 8 h UT with Delta T 0; 98.99 is a time; 99.0 ends.
  testing::ScriptedConsole screen("10\n8\n98.99\n99.0\nnot read\n");
  magnitudeAtTimeDialogue(*screen.console, record, 0);
  const std::string all = screen.transcript();
  const std::string question = "  Time, UT (HH.MMSS)  (99 to return to menu)  = ? ";
  const std::string expectedStart =
      "\n\n\n"
      "              The umbra and the penumbra\n"
      "              are supposed to be circular.\n"
      "\n"
      "              P is the position angle (in degrees)\n"
      "              of the MOON with respect to the center of the shadow.\n"
      "\n"
      "\n" +
      question + "10\n" +
      "\n\n"
      "    magnitude in penumbra     2.8000\n"
      "    magnitude in umbra        1.7000\n" +
      std::string(42, ' ') + "P =   0.00\n" + "\n\n" + question + "8\n" +
      "\n\n"
      "    magnitude in penumbra     0.7909\n"
      "    magnitude in umbra       -0.3091\n" +
      std::string(42, ' ') + "P = 275.19\n" + "\n\n" + question + "98.99\n";
  // Only the prefix is compared because the values printed for 98.99 are not pinned down. The
  // checks below only require that they appear.
  EXPECT_EQ(all.substr(0, expectedStart.size()), expectedStart);
  // 98.99 was computed (three result lines), and 99.0 ended the dialogue.
  const std::string afterLast = all.substr(expectedStart.size());
  EXPECT_NE(afterLast.find("magnitude in penumbra"), std::string::npos);
  EXPECT_NE(afterLast.find(question + "99.0\n"), std::string::npos);
  // The echoed 99.0 must be the very end of the transcript, so nothing is printed after the
  // dialogue ends.
  EXPECT_EQ(afterLast.find("99.0\n") + 5, afterLast.size());
}

// "soon" is not a number, so it is answered with "Redo from start" and the question is asked
// again. The 99 then ends the dialogue before any magnitude line is printed.
TEST(MagnitudeDialogue, The99EndsAtOnceAndANonNumberIsAskedAgain) {
  const canon::EclipseRecord record = canon::parseEclipseRecord(canonLine(straightPass(0.1)));
  testing::ScriptedConsole screen("soon\n99\n");
  magnitudeAtTimeDialogue(*screen.console, record, 0);
  const std::string all = screen.transcript();
  EXPECT_NE(all.find("Redo from start"), std::string::npos);
  EXPECT_EQ(all.find("magnitude in"), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::eclipse
