#include "readme/readme_pages.h"

#include <array>

#include "console/console.h"

namespace umbrarium::readme {

namespace {

constexpr PageRow empty() {
  return {};
}
constexpr PageRow heading(std::string_view text) {
  return {RowKind::Heading, text, {}, 0, {}};
}
constexpr PageRow body(std::string_view text) {
  return {RowKind::Body, text, {}, kBodyColor, {}};
}
constexpr PageRow bodyWithWord(std::string_view text, std::string_view word, int color,
                               std::string_view rest) {
  return {RowKind::Body, text, word, color, rest};
}

constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;

constexpr std::string_view kMorePrompt = "                       Press 'Enter' for more";
constexpr std::string_view kLastPrompt = "                 Press 'Enter' to return to main menu";

constexpr std::array kPage1{
    empty(),
    heading("  General"),
    body("  The canon of this program holds the elements of all lunar eclipses, the"),
    body("  penumbral ones included, from the year -1999 to the year 4000: 14459"),
    body("  eclipses in all."),
    empty(),
    body("  Years are counted astronomically: the year before the year +1 is called"),
    body("  0, and the year before that -1. So the year that historians call 585 BC"),
    body("  is the year -584 here."),
    empty(),
    body("  Dates up to 1582 October 4 are in the Julian calendar, dates from 1582"),
    body("  October 15 on in the Gregorian calendar."),
    empty(),
    body("  Dates are given as year, month, day: for instance 2007 Aug 28 is the"),
    body("  28th of August of the year 2007."),
    empty(),
    body("  The radii of the penumbra and of the umbra at the distance of the Moon"),
    body("  are computed with the French rule, in use since 1951: the radius of the"),
    body("  Earth at latitude 45 degrees is enlarged by 1/85 for its atmosphere. A"),
    body("  French astronomer showed that the traditional enlargement of the shadow"),
    body("  by 1/50, even if it were right for the umbra, would be wrong for the"),
    body("  penumbra."),
};

constexpr std::array kPage2{
    empty(),
    body("  The shadow of the Earth is not exactly a circular cone, because the Earth"),
    body("  is not a perfect sphere: the section of the umbra at the distance of the"),
    body("  Moon is slightly flattened. For the prediction of lunar eclipses, as in"),
    body("  the almanacs, it is customary to take the umbra as exactly circular,"),
    body("  with a mean radius for the Earth, and this program does the same: it"),
    body("  takes the radius of the Earth at latitude 45 degrees in every"),
    body("  direction."),
    empty(),
    bodyWithWord("  The ", "Saros", kYellow,
                 " numbers of the eclipses follow the standard numbering."),
    empty(),
    body("  The elements of the eclipses were computed from the JPL numerical"),
    body("  ephemeris DE431 of the Sun and the Moon, read through the Swiss"),
    body("  Ephemeris, which gives the apparent positions of both bodies at any"),
    body("  instant; the polynomials of the canon are fitted to those positions."),
    empty(),
    heading("  Options"),
    body("  Besides this read-me, the program offers four options:"),
    body("    1 - obtain the list of all eclipses of a given period"),
    body("    2 - obtain a list of the eclipses visible from a given place"),
    body("    3 - data for a given lunar eclipse"),
    body("    4 - list of the eclipses of a given Saros series"),
    empty(),
};

constexpr std::array kPage3{
    empty(),
    body("  In the lists of options 1 and 2, T1 is the instant of the first contact"),
    body("  with the umbra (beginning of the partial phase), T2 the beginning of the"),
    body("  total phase, Tm the maximum of the eclipse, T3 the end of the total"),
    body("  phase and T4 the last contact with the umbra (end of the partial"),
    body("  phase)."),
    empty(),
    body("  In the list of option 2 the columns h1, h2 and so on give the altitude"),
    body("  of the centre of the Moon's disk, in degrees, at those instants. A"),
    body("  negative altitude means that the Moon is below the horizon: that phase"),
    body("  is not visible from the place."),
    empty(),
    body("  The altitude is geometric: it neglects the refraction of the atmosphere"),
    body("  and the dip of the horizon due to the height of the observer, who is"),
    body("  taken to be at sea level."),
    empty(),
    body("  When the eclipse is only partial in the umbra, T2 and T3 (and h2 and h3)"),
    body("  do not exist; for a penumbral eclipse only Tm (and hm) are given, since"),
    body("  the Moon does not reach the umbra."),
    empty(),
};

constexpr std::array kPage4{
    empty(),
    body("  The instants of contact with the penumbra are not given: such contacts"),
    body("  cannot be observed, because the outer part of the penumbra is too faint,"),
    body("  and they would only confuse the general user."),
    empty(),
    body("  In option 2 an eclipse counts as visible from the place when at least"),
    body("  one of its altitudes h1, h2, hm, h3 or h4 is positive."),
    empty(),
    body("  The column 'Magn.' gives the magnitude of the eclipse, in the umbra or,"),
    body("  for a penumbral eclipse, in the penumbra; a penumbral magnitude is"),
    body("  placed between parentheses."),
    empty(),
    heading("  Delta T"),
    body("  Delta T is the difference between Dynamical Time, the uniform time of"),
    body("  celestial mechanics, and Universal Time, which follows the rotation of"),
    body("  the Earth. It varies slowly and irregularly and can only be deduced"),
    body("  from observations; for the distant past and for the future only"),
    body("  approximate values exist. Options 1 and 2 compute it with the"),
    body("  polynomials published with a canon of solar eclipses in 2006. Option 3"),
    body("  proposes the same value, rounded to the whole second: the user accepts"),
    bodyWithWord("  it by typing an ", "asterisk", kBrightWhite,
                 " (*), or replaces it by typing another value,"),
    body("  in seconds."),
    empty(),
};

constexpr std::array kPage5{
    empty(),
    heading("  Input of a letter"),
    body("  Where a letter is asked for to make a choice, for instance U (Umbral) or"),
    body("  A (All), it may be typed in lower case or in upper case: u is the same"),
    body("  answer as U."),
    empty(),
    heading("  Printing to a File"),
    body("  The lists of options 1, 2 and 4 can also be written to a file. The user"),
    body("  chooses its name, without an extension; the program adds the extension"),
    body("  .TXT, and the file is saved in the current directory, the one the"),
    body("  program was started in, wherever the canon file is."),
    empty(),
    body("  A list written to a file is shown on the screen as well. A list too long"),
    body("  for the screen scrolls, and its first lines go out of view at the top;"),
    body("  the file keeps them all."),
    empty(),
    body("  IMPORTANT. -- A later list must get another file name, or the older"),
    body("  file of that name is overwritten."),
    empty(),
};

constexpr std::array kPage6{
    empty(),
    heading("  Geographic place"),
    body("  In option 2 the place is chosen from the list, or it is a place of your"),
    bodyWithWord("  own: then type its longitude and latitude in degrees and ", "decimals",
                 kBrightWhite, ", not"),
    body("  in degrees, minutes and seconds (so 4 degrees 30 minutes is 4.5)."),
    body("  IMPORTANT: longitudes west of Greenwich are positive, longitudes east of"),
    body("  Greenwich are negative."),
    empty(),
    body("  For historical purposes the list of places includes the ancient sites"),
    body("  of Babylon, Nineveh and Uxmal."),
    empty(),
    heading("  Option 3"),
    body("  Option 3 first gives the general data of the chosen eclipse (for a"),
    body("  penumbral eclipse the magnitude in the umbra is negative) and then"),
    body("  offers several choices: a drawing of the eclipse, the magnitudes at a"),
    body("  given time, the next eclipse or another one."),
    empty(),
    heading("  Drawing"),
    body("  The drawing gives a general view of the eclipse, with celestial north"),
    body("  up. The inner circle is the edge of the umbra of the Earth at the"),
    body("  distance of the Moon, the outer dotted circle the edge of the penumbra."),
    empty(),
};

constexpr std::array kPage7{
    empty(),
    body("  The smaller circles show the Moon at the maximum of the eclipse and,"),
    body("  when the magnitude in the umbra exceeds 40%, at the instants of its"),
    body("  exterior contacts with the umbra. The dashed line through the centre of"),
    body("  the umbra is a part of the ecliptic."),
    empty(),
    heading("  Magnitude at a given time"),
    body("  The time is typed in Universal Time in the form HH.MMSS: the hours, a"),
    body("  decimal point, then two digits for the minutes and two for the seconds;"),
    body("  the seconds may be left out when they are zero."),
    body("  Examples:  17 h 44 min 3 s is typed 17.4403,"),
    body("             6 h 5 min 0 s is typed 6.0500 or 6.05."),
    body("  When the maximum is at 23h06m and the values for 1h17m23s of the next"),
    body("  day are wanted, the time may be typed as 1.1723 or as 25.1723. A time"),
    body("  more than about 12 hours from the maximum is moved one day towards it,"),
    body("  once only: a time more than about 36 hours away stays over 12 hours away."),
    empty(),
    body("  The time must not be typed in the form hh:mm:ss."),
    empty(),
    empty(),
};

constexpr std::array kPage8{
    empty(),
    body("  P is the position angle of the centre of the lunar disk with respect to"),
    body("  the centre of the umbra, in degrees and decimals, measured from the"),
    body("  north in the usual way: P = 0 is due north, P = 90 is east, P = 180"),
    body("  south and P = 270 west."),
    empty(),
    heading("  Note about the date"),
    empty(),
    body("  In the lists of options 1 and 2 and on the data screen of option 3, the"),
    body("  date of an eclipse is that of its maximum: the eclipse of 2003 Nov 9 has"),
    body("       T1 = 23:33  and  Tm = 01:19."),
    body("  Its first contact was on November 8. Option 3 offers an eclipse under"),
    body("  its canon date, in Dynamical Time: the eclipse whose maximum is at"),
    body("  22:39 UT on -999 March 13 is offered as -999 March 14."),
    empty(),
    empty(),
};

constexpr std::array<Page, kPageCount> kPages{{
    {kPage1, kMorePrompt},
    {kPage2, kMorePrompt},
    {kPage3, kMorePrompt},
    {kPage4, kMorePrompt},
    {kPage5, kMorePrompt},
    {kPage6, kMorePrompt},
    {kPage7, kMorePrompt},
    {kPage8, kLastPrompt},
}};

void showRow(console::Console& console, const PageRow& row) {
  switch (row.kind) {
    case RowKind::Empty:
      console.writeLine("");
      return;
    case RowKind::Heading:
      console.setColor(kHeadingColor);
      console.writeLine(row.text);
      console.setColor(kBodyColor);
      return;
    case RowKind::Body:
      console.write(row.text);
      if (!row.word.empty()) {
        console.setColor(row.wordColor);
        console.write(row.word);
        console.setColor(kBodyColor);
        console.write(row.rest);
      }
      console.endLine();
      return;
  }
}

}  // namespace

std::span<const Page> readMePages() {
  return kPages;
}

void showReadMePages(console::Console& console) {
  bool firstPage = true;
  for (const Page& page : kPages) {
    console.clearScreen();
    // The first page's heading follows at once: its colour is set before
    // the first row.
    if (firstPage) console.setColor(kHeadingColor);
    firstPage = false;
    for (const PageRow& row : page.rows) showRow(console, row);
    console.setColor(kPromptColor);
    console.waitForEnter(page.prompt);
    console.setColor(kBodyColor);
  }
  console.clearScreen();
}

}  // namespace umbrarium::readme
