// The names of the directions.
#include <gtest/gtest.h>

#include <string_view>

#include "sky/rise_set.h"

namespace umbrarium::sky {
namespace {

TEST(CompassPoint, SixteenPointsEachCentredOnItsAzimuth) {
  struct Case {
    double azimuth;
    std::string_view name;
  };
  const Case cases[] = {{0, "N"},         {11.2, "N"},     {11.3, "NNE"}, {22.5, "NNE"},
                        {90, "E"},        {112.5, "ESE"},  {180, "S"},    {241.4, "WSW"},
                        {348.7, "NNW"},   {348.8, "N"},    {359.9, "N"},  {360, "N"},
                        {-10, "N"},       {-22.5, "NNW"},  {720 + 45, "NE"}};
  for (const Case& c : cases) EXPECT_EQ(compassPointName(c.azimuth), c.name) << c.azimuth;
}

}  // namespace
}  // namespace umbrarium::sky
