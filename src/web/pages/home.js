// The home page: the next three eclipses seen from the user's city.
import {
  apiURL,
  clockMinutes,
  degrees,
  element,
  eclipsePath,
  fetchJSON,
  instantNames,
  instantOrder,
  kindName,
  longDate,
  magnitudeText,
  minuteOf,
  placeLabel,
  placeOfBrowserZone,
  showStatus,
  storePlace,
  storedPlace,
  timeParts,
  verdictText,
  weekday,
} from "./common.js";
import { attachPlacePicker } from "./place-picker.js";
import { compassWords } from "./sky-words.js";

const heading = document.getElementById("city-heading");
const status = document.getElementById("status");
const cards = document.getElementById("next-eclipses");
let shown = 0; // the number of the last request, so that an older answer is dropped

function riseSetText(eclipse) {
  const event = eclipse.rise_set;
  if (!event) return null;
  const verb = event.event === "rise" ? "The Moon rises" : "The Moon sets";
  return `${verb} at ${clockMinutes(event)}, during the eclipse.`;
}

function lookText(max) {
  const height =
    max.altitude >= 0
      ? `${degrees(max.altitude)} above the horizon`
      : `${degrees(-max.altitude)} below the horizon`;
  const words = compassWords(max.compass);
  return `${words[0].toUpperCase()}${words.slice(1)} (${max.compass}, azimuth ${degrees(max.azimuth)}), ${height}`;
}

function phaseTable(eclipse) {
  const rows = instantOrder
    .filter((name) => eclipse[name])
    .map((name) => {
      const instant = eclipse[name];
      return element(
        "tr",
        { class: instant.altitude < 0 ? "below-horizon" : null },
        element("th", { scope: "row" }, instantNames[name]),
        element("td", {}, element("time", { datetime: instant.time }, clockMinutes(instant))),
        element("td", {}, degrees(instant.altitude)),
      );
    });
  return element(
    "table",
    { class: "phases" },
    element("caption", { class: "visually-hidden" }, "Phases, local time, and the Moon's altitude"),
    element(
      "thead",
      {},
      element(
        "tr",
        {},
        element("th", { scope: "col" }, "Phase"),
        element("th", { scope: "col" }, "Time"),
        element("th", { scope: "col" }, "Moon's altitude"),
      ),
    ),
    element("tbody", {}, rows),
  );
}

function card(eclipse, place) {
  const max = eclipse.max;
  const local = timeParts(max.time);
  const maximumDate = minuteOf(max.time, max.jd).date;
  const day = [weekday(maximumDate), longDate(maximumDate)].filter(Boolean).join(" ");
  const page = eclipsePath(eclipse.date, place);
  const calendar = apiURL("/api/next", { place: place.query, n: 1, from: eclipse.date, format: "ics" });
  const map = apiURL(`/api/map/${eclipse.date}.svg`, { place: place.query, size: "480x270" });
  const seen = eclipse.seen
    ? `From ${clockMinutes(eclipse.seen.from)} to ${clockMinutes(eclipse.seen.until)}`
    : null;
  return element(
    "article",
    { class: "eclipse-card" },
    element(
      "h3",
      {},
      element("a", { href: page }, `${kindName(eclipse.kind)} eclipse, ${day}`),
    ),
    element(
      "p",
      { class: `verdict verdict-${eclipse.verdict}` },
      verdictText(eclipse.verdict),
      seen ? ` · ${seen}` : "",
    ),
    element(
      "dl",
      { class: "facts" },
      element("dt", {}, "Maximum"),
      element(
        "dd",
        {},
        element("time", { datetime: max.time }, clockMinutes(max)),
        ` ${local ? local.offset : ""}`,
      ),
      element("dt", {}, "Magnitude"),
      element("dd", {}, magnitudeText(eclipse)),
      element("dt", {}, "Where to look"),
      element("dd", {}, lookText(max)),
      eclipse.rise_set ? [element("dt", {}, "Moonrise or set"), element("dd", {}, riseSetText(eclipse))] : null,
    ),
    phaseTable(eclipse),
    element("img", {
      class: "map",
      src: map,
      width: 480,
      height: 270,
      alt: `World map of the eclipse of ${longDate(eclipse.date)}: where the Moon is up during it, with ${place.name} marked.`,
    }),
    element(
      "p",
      { class: "card-links" },
      element("a", { href: page }, "Details and animation"),
      element("a", { href: calendar, download: `eclipse-${eclipse.date}.ics` }, "Add to calendar (.ics)"),
    ),
  );
}

async function showPlace(place) {
  const request = ++shown;
  heading.textContent = place.name;
  document.title = `Lunar eclipses from ${place.name} · Umbrarium`;
  showStatus(status, `Looking for the next eclipses seen from ${placeLabel(place)}…`);
  try {
    const eclipses = await fetchJSON(apiURL("/api/next", { place: place.query, n: 3 }));
    if (request !== shown) return;
    cards.replaceChildren(...eclipses.map((eclipse) => card(eclipse, place)));
    const where = eclipses.length && eclipses[0].place ? eclipses[0].place : null;
    showStatus(
      status,
      eclipses.length
        ? `The next ${eclipses.length} eclipses seen from ${placeLabel(place)}${
            where ? `, in the clock of ${where.zone}` : ""
          }.`
        : `No eclipse seen from ${placeLabel(place)} in the canon's years.`,
    );
  } catch (error) {
    if (request !== shown) return;
    cards.replaceChildren();
    showStatus(status, error.message, true);
  }
}

const picker = attachPlacePicker(document.getElementById("place-form"), (place) => {
  storePlace(place);
  showPlace(place);
});

async function start() {
  let place = storedPlace();
  if (!place) {
    place = await placeOfBrowserZone();
    if (place) storePlace(place);
  }
  if (place) {
    picker.setValue(place.name);
    showPlace(place);
  } else {
    heading.textContent = "your city";
    showStatus(status, "Choose your city to see the next eclipses seen from there.");
  }
}

start();
