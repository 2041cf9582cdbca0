// What the canon covers: the years of its eclipses and the Saros series they
// belong to.
#pragma once

namespace umbrarium::canon {

inline constexpr double kFirstCanonYear = -1999;
inline constexpr double kLastCanonYear = 4000;
inline constexpr int kFirstSarosSeries = -20;
inline constexpr int kLastSarosSeries = 217;

}  // namespace umbrarium::canon
