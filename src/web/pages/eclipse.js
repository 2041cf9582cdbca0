// The page of one eclipse: /eclipse/DATE?place=NAME.
import {
  apiURL,
  clockSeconds,
  degrees,
  element,
  eclipsePath,
  fetchJSON,
  instantNames,
  keepTableRoles,
  instantOrder,
  kindName,
  longDate,
  placeLabel,
  showStatus,
  storePlace,
  storedPlace,
  timeParts,
  verdictText,
  yearOf,
} from "./common.js";
import { attachPlacePicker } from "./place-picker.js";
import { compassWords } from "./sky-words.js";
import { startAnimation } from "./shadow-animation.js";

const firstYear = -1999;
const lastYear = 4000;

const date = decodeURIComponent(location.pathname.replace(/^\/eclipse\//, ""));
const status = document.getElementById("status");
const content = document.getElementById("content");
let animation = null;

// The place of the page's address, else the one the user chose before.
function placeOfAddress() {
  const query = new URLSearchParams(location.search).get("place");
  if (query) return { query, name: query.split(",")[0], division: "", country: "", zone: "" };
  return storedPlace();
}

// The eclipse of `date` seen from `place`, with the Moon's altitude at each
// instant. The canon's years are those of its own dates, which can differ from
// the UT date at a year's end: the neighbouring years are looked at then.
async function visibleFrom(place) {
  const year = yearOf(date);
  const find = (eclipses) => eclipses.find((eclipse) => eclipse.date === date) || null;
  const ask = (from, to) =>
    fetchJSON(apiURL("/api/visible", { from, to, place: place.query, all: 1 }));
  const found = find(await ask(year, year));
  if (found) return found;
  return find(await ask(Math.max(firstYear, year - 1), Math.min(lastYear, year + 1)));
}

function summaryItem(term, ...description) {
  return element("div", {}, element("dt", {}, term), element("dd", {}, ...description));
}

async function sarosLinks(eclipse, place) {
  const links = element("span", { class: "saros-links" });
  try {
    const members = await fetchJSON(`/api/saros/${eclipse.saros}`);
    const index = members.findIndex((member) => member.date === eclipse.date);
    if (index < 0) return links;
    links.append(`member ${index + 1} of ${members.length}`);
    if (index > 0) {
      const previous = members[index - 1].date;
      links.append(
        element("a", { href: eclipsePath(previous, place), rel: "prev" }, `← ${longDate(previous)}`),
      );
    }
    if (index + 1 < members.length) {
      const next = members[index + 1].date;
      links.append(element("a", { href: eclipsePath(next, place), rel: "next" }, `${longDate(next)} →`));
    }
  } catch {
    // The series' members are a help, not the page: without them the
    // Saros number still links to its series.
  }
  return links;
}

// "20529 s ± 516 s": Delta T and its standard error, as the command line
// gives them.
function deltaTText(eclipse) {
  const sigma = eclipse.delta_t_sigma;
  if (typeof sigma !== "number") return `${eclipse.delta_t.toFixed(1)} s`;
  return sigma >= 1
    ? `${Math.round(eclipse.delta_t)} s ± ${Math.round(sigma)} s`
    : `${eclipse.delta_t.toFixed(1)} s ± ${sigma.toFixed(1)} s`;
}

// What Delta T's uncertainty leaves open: " (or in part, with Delta T
// within 2σ)" when the verdicts across it differ.
function uncertainText(seen) {
  const others = (seen.verdicts || []).filter((verdict) => verdict !== seen.verdict);
  if (others.length === 0) return "";
  const words = { whole: "whole", part: "in part", none: "not at all" };
  return ` (or ${others.map((verdict) => words[verdict] || verdict).join(" or ")}, with Delta T within 2σ)`;
}

async function showSummary(eclipse, seen, place) {
  const items = [
    summaryItem(
      "Magnitude",
      element("span", { class: "line" }, `${eclipse.magnitude_umbral.toFixed(4)} umbral`),
      element("span", { class: "line" }, `${eclipse.magnitude_penumbral.toFixed(4)} penumbral`),
    ),
    summaryItem("Delta T (TT − UT)", deltaTText(eclipse)),
    summaryItem(
      "Saros",
      element("a", { href: `/saros/${eclipse.saros}` }, `Saros ${eclipse.saros}`),
      " ",
      await sarosLinks(eclipse, place),
    ),
    summaryItem(
      "Moon at the zenith at the maximum",
      `${Math.abs(eclipse.sublunar.lat).toFixed(2)}° ${eclipse.sublunar.lat < 0 ? "S" : "N"}, ` +
        `${Math.abs(eclipse.sublunar.lon).toFixed(2)}° ${eclipse.sublunar.lon < 0 ? "W" : "E"}`,
    ),
  ];
  if (seen) {
    items.unshift(
      summaryItem(
        `From ${seen.place.name}`,
        element("span", { class: `verdict-${seen.verdict}` }, verdictText(seen.verdict)),
        uncertainText(seen),
        seen.rise_set
          ? ` (the Moon ${seen.rise_set.event === "rise" ? "rises" : "sets"} at ${clockSeconds(
              seen.rise_set.time,
            ).slice(0, 5)})`
          : "",
      ),
    );
  }
  document.getElementById("summary").replaceChildren(...items);
}

// A time of day, with its date below it when that is not the column's own
// date (the date of the maximum on that clock).
function timeCell(iso, columnDate, label) {
  const parts = timeParts(iso);
  return element(
    "td",
    { class: "nowrap", "data-label": label },
    element("time", { datetime: iso }, clockSeconds(iso)),
    parts.date !== columnDate ? element("span", { class: "cell-date" }, longDate(parts.date)) : null,
  );
}

function showContacts(eclipse, seen) {
  const head = document.getElementById("contacts-head");
  const utDate = timeParts(eclipse.max.time).date;
  const localDate = seen ? timeParts(seen.max.time).date : "";
  const columns = ["Instant", `UT, ${longDate(utDate)}`];
  if (seen) {
    const zone = timeParts(seen.max.time).offset;
    columns.push(`${seen.place.name}, ${longDate(localDate)} (${zone})`, "Moon's altitude", "Direction");
  }
  columns.push("Position angle");
  head.replaceChildren(...columns.map((name) => element("th", { scope: "col" }, name)));
  document.getElementById("contacts-note").textContent =
    `The maximum is at ${clockSeconds(eclipse.max.time)} UT on ${longDate(utDate)}` +
    (seen
      ? `, ${clockSeconds(seen.max.time)} on ${longDate(localDate)} in ${seen.place.name} ` +
        `(${timeParts(seen.max.time).offset}).`
      : ".");
  const rows = instantOrder
    .filter((name) => eclipse[name])
    .map((name) => {
      const instant = eclipse[name];
      const local = seen && seen[name];
      const cells = [
        element("th", { scope: "row" }, instantNames[name]),
        timeCell(instant.time, utDate, "UT"),
      ];
      if (seen) {
        cells.push(
          timeCell(local.time, localDate, seen.place.name),
          element(
            "td",
            {
              class: local.altitude < 0 ? "below-horizon nowrap" : "nowrap",
              "data-label": "Altitude",
            },
            degrees(local.altitude, 1),
          ),
          element(
            "td",
            { class: "nowrap" },
            element("abbr", { title: compassWords(local.compass) }, local.compass),
            ` ${degrees(local.azimuth)}`,
          ),
        );
      }
      cells.push(
        element("td", { class: "nowrap", "data-label": "Position angle" }, degrees(instant.position_angle, 1)),
      );
      return element("tr", {}, cells);
    });
  document.querySelector("#contacts tbody").replaceChildren(...rows);
  keepTableRoles(document.getElementById("contacts"));
}

function showPictures(eclipse, place) {
  const map = document.getElementById("map");
  const where = place ? place.query : "";
  map.src = apiURL(`/api/map/${date}.svg`, { place: where, size: "960x540" });
  document.getElementById("map-full").href = apiURL(`/api/map/${date}.svg`, { place: where });
  document.getElementById("map-png").href = apiURL(`/api/map/${date}.png`, { place: where });
  map.alt = `World map of the eclipse of ${longDate(date)}: where the Moon is up during it${
    place ? `, with ${place.name} marked` : ""
  }.`;
  const drawing = document.getElementById("drawing");
  drawing.src = `/api/draw/${date}.svg?size=640x480`;
  document.getElementById("drawing-full").href = `/api/draw/${date}.svg`;
  document.getElementById("drawing-png").href = `/api/draw/${date}.png`;
  drawing.alt = `Drawing of the ${eclipse.kind} eclipse of ${longDate(date)}: the Moon's path through the Earth's shadow.`;
}

// Shows the eclipse, in UT and, with a place, on the place's clock.
async function showEclipse(place) {
  showStatus(status, "Reading the eclipse…");
  let eclipse;
  try {
    eclipse = await fetchJSON(`/api/show/${encodeURIComponent(date)}`);
  } catch (error) {
    content.hidden = true;
    showStatus(status, error.message, true);
    const nearest = /nearest is (-?\d{4}-\d\d-\d\d)/.exec(error.message);
    if (nearest) {
      status.append(" ", element("a", { href: eclipsePath(nearest[1], place) }, `See ${longDate(nearest[1])}.`));
    }
    return;
  }
  let seen = null;
  if (place) {
    try {
      seen = await visibleFrom(place);
    } catch (error) {
      showStatus(status, error.message, true);
      place = null;
    }
  }
  const title = `${kindName(eclipse.kind)} lunar eclipse of ${longDate(date)}`;
  document.getElementById("title").textContent = title;
  document.title = `${title} · Umbrarium`;
  await showSummary(eclipse, seen, place);
  showContacts(eclipse, seen);
  showPictures(eclipse, place);
  content.hidden = false;
  if (!status.classList.contains("error")) {
    showStatus(status, seen ? `Times in UT and in ${placeLabel(place)}'s own clock.` : "Times in UT.");
  }
  const track = await fetchJSON(
    apiURL(`/api/track/${encodeURIComponent(date)}`, { place: place ? place.query : "" }),
  );
  if (animation) animation.stop();
  animation = startAnimation(track, eclipse.max.time);
}

const picker = attachPlacePicker(document.getElementById("place-form"), (place) => {
  storePlace(place);
  const address = eclipsePath(date, place);
  history.replaceState(null, "", address);
  showEclipse(place);
});

const place = placeOfAddress();
if (place) {
  picker.setValue(place.query);
  history.replaceState(null, "", eclipsePath(date, place));
}
showEclipse(place).catch((error) => showStatus(status, error.message, true));
