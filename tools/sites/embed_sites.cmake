# Writes the C++ table of the historical observing sites from data/sites.csv.
#   cmake -DINPUT=data/sites.csv -DOUTPUT=site_table.cpp -P embed_sites.cmake
#
# The file is CSV (RFC 4180) in UTF-8 with LF line ends: a header row, then
# one site a row with these columns:
#   name         the site's name as the lists show it (UTF-8)
#   ascii_name   the same in ASCII letters; empty when the name is ASCII
#   other_names  other names that find it, '|' between them
#   region       the historical region
#   country      ISO 3166-1 alpha-2 code of the country it lies in now
#   lat, lon     degrees, north and EAST positive, 4 decimals
#   coordinates  where they come from: Pleiades, "GeoNames: QUERY" (the place
#                of the program's gazetteer that QUERY takes) or
#                "Wikipedia: ARTICLE"
#   pleiades     the place's ID in the Pleiades gazetteer; empty for none
#   city_from    the year from which the name means a city that bears it too
#   note         what was recorded there
# A field is quoted when it holds a comma; no field holds a semicolon, a
# quote or a backslash. Every row is checked, and a wrong one stops the
# build with its line number.

cmake_minimum_required(VERSION 3.20)

set(columns name ascii_name other_names region country lat lon coordinates pleiades city_from note)
list(LENGTH columns column_count)

file(READ "${INPUT}" text)
# A semicolon would split CMake's lists; brackets and backslashes would be
# read by CMake or by the C++ compiler.
if(text MATCHES "[;\\\r]" OR text MATCHES "[][]")
  message(FATAL_ERROR "${INPUT}: holds a semicolon, a bracket, a backslash or a carriage return")
endif()
string(REGEX REPLACE "\n$" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

# The fields of one row: field_0 ... in the caller's scope, and their count.
function(split_row row line_number)
  set(rest "${row}")
  set(count 0)
  while(TRUE)
    if(rest MATCHES "^\"([^\"]*)\"(,|$)")
      set(field "${CMAKE_MATCH_1}")
    elseif(rest MATCHES "^([^,\"]*)(,|$)")
      set(field "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${INPUT}:${line_number}: a field is not CSV: ${rest}")
    endif()
    set(separator "${CMAKE_MATCH_2}")
    string(LENGTH "${CMAKE_MATCH_0}" taken)
    set(field_${count} "${field}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
    string(SUBSTRING "${rest}" ${taken} -1 rest)
    if(separator STREQUAL "")
      break()
    endif()
  endwhile()
  set(field_count ${count} PARENT_SCOPE)
endfunction()

list(GET lines 0 header)
string(REPLACE ";" "," expected_header "${columns}")
if(NOT header STREQUAL expected_header)
  message(FATAL_ERROR "${INPUT}:1: the header is not ${expected_header}")
endif()
list(REMOVE_AT lines 0)

set(rows "")
set(names "")
set(line_number 1)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  split_row("${line}" ${line_number})
  if(NOT field_count EQUAL column_count)
    message(FATAL_ERROR "${INPUT}:${line_number}: ${field_count} fields, not ${column_count}")
  endif()
  set(i 0)
  foreach(column IN LISTS columns)
    set(${column} "${field_${i}}")
    math(EXPR i "${i} + 1")
  endforeach()
  set(where "${INPUT}:${line_number} (${name})")
  if(name STREQUAL "" OR region STREQUAL "" OR note STREQUAL "" OR coordinates STREQUAL "")
    message(FATAL_ERROR "${where}: the name, region, coordinates and note are needed")
  endif()
  if(name IN_LIST names)
    message(FATAL_ERROR "${where}: a second site of that name")
  endif()
  list(APPEND names "${name}")
  if(NOT country MATCHES "^[A-Z][A-Z]$")
    message(FATAL_ERROR "${where}: the country is not two capital letters")
  endif()
  foreach(coordinate lat lon)
    if(NOT ${coordinate} MATCHES "^-?[0-9]+\\.[0-9][0-9][0-9][0-9]$")
      message(FATAL_ERROR "${where}: ${coordinate} is not a number with 4 decimals")
    endif()
  endforeach()
  if(lat LESS -90 OR lat GREATER 90 OR lon LESS -180 OR lon GREATER 180)
    message(FATAL_ERROR "${where}: the coordinates are out of range")
  endif()
  if(NOT coordinates MATCHES "^(Pleiades|GeoNames: .+|Wikipedia: .+)$")
    message(FATAL_ERROR "${where}: the coordinates come from Pleiades, GeoNames: or Wikipedia:")
  endif()
  if(NOT pleiades MATCHES "^[0-9]*$" OR (coordinates STREQUAL "Pleiades" AND pleiades STREQUAL ""))
    message(FATAL_ERROR "${where}: the Pleiades ID is not a number")
  endif()
  if(NOT city_from MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "${where}: city_from is not a year")
  endif()
  if(ascii_name STREQUAL "")
    set(ascii_name "${name}")
  endif()
  if(NOT ascii_name MATCHES "^[ -~]+$")
    message(FATAL_ERROR "${where}: the ASCII name is needed, in ASCII letters")
  endif()
  string(APPEND rows "    {\"${name}\", \"${ascii_name}\", \"${other_names}\", \"${region}\", "
         "\"${country}\", ${lat}, ${lon},\n     \"${coordinates}\", \"${pleiades}\", ${city_from},\n"
         "     \"${note}\"},\n")
endforeach()
list(LENGTH names count)

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from data/${input_name} by tools/sites/embed_sites.cmake; do not edit.
#include <array>

#include \"places/historical_sites.h\"

namespace umbrarium::places {

namespace {

constexpr std::array<HistoricalSite, ${count}> kSites = {{
${rows}}};

}  // namespace

std::span<const HistoricalSite> historicalSites() {
  return kSites;
}

}  // namespace umbrarium::places
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
