// The names every face gives the kinds of eclipse and the instants of an
// eclipse: one table each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace umbrarium::sky {

// The names of one kind of eclipse (the canon's kinds 1 to 4).
struct KindNames {
  std::string_view name;   // "total penumbral": the command line, CSV, JSON, calendar files
  std::string_view brief;  // "total pen.": at most 10 characters, for an 80-column table
  std::string_view title;  // "Total penumbral eclipse": the menus' screens and the pictures
};

inline constexpr std::array<KindNames, 5> kKindNames = {{
    {"unknown", "unknown", "Unknown eclipse kind"},
    {"total", "total", "Total eclipse"},
    {"partial", "partial", "Partial eclipse"},
    {"total penumbral", "total pen.", "Total penumbral eclipse"},
    {"penumbral", "penumbral", "Partial penumbral eclipse"},
}};

// The names of a kind 1 to 4; the "unknown" row for any other number.
constexpr const KindNames& kindNames(int kind) {
  return kKindNames[kind >= 1 && kind <= 4 ? static_cast<std::size_t>(kind) : 0];
}

// The instants of an eclipse in the order they happen: the contacts with the
// penumbra (P1, P4) and with the umbra (U1 to U4), and the maximum.
enum class InstantName : std::uint8_t { P1, U1, U2, Max, U3, U4, P4 };
inline constexpr std::size_t kInstantCount = 7;
inline constexpr std::array<InstantName, kInstantCount> kInstantOrder = {
    InstantName::P1, InstantName::U1, InstantName::U2, InstantName::Max,
    InstantName::U3, InstantName::U4, InstantName::P4};

struct InstantNaming {
  std::string_view name;         // "U1": the command line, the maps, the calendar file
  std::string_view key;          // "u1": JSON and CSV
  std::string_view description;  // "first contact with the umbra"
};

inline constexpr std::array<InstantNaming, kInstantCount> kInstantNamings = {{
    {"P1", "p1", "first contact with the penumbra"},
    {"U1", "u1", "first contact with the umbra"},
    {"U2", "u2", "total eclipse begins"},
    {"Max", "max", "maximum of the eclipse"},
    {"U3", "u3", "total eclipse ends"},
    {"U4", "u4", "last contact with the umbra"},
    {"P4", "p4", "last contact with the penumbra"},
}};

constexpr const InstantNaming& instantNaming(InstantName name) {
  return kInstantNamings[static_cast<std::size_t>(name)];
}

// Whether the instant decides whether a place sees the eclipse: the maximum
// and the contacts with the umbra do, the contacts with the penumbra do not.
constexpr bool decidesVerdict(InstantName name) {
  return name != InstantName::P1 && name != InstantName::P4;
}

}  // namespace umbrarium::sky
