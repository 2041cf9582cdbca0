// What every page shares: reading the API, the remembered place, and the
// dates and times of the API's ISO strings as the pages show them.

// The API's answer as JSON; an answer other than 200 throws an Error that
// carries the server's message and the status.
export async function fetchJSON(url) {
  const response = await fetch(url, { headers: { Accept: "application/json" } });
  let body = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  if (!response.ok) {
    const error = new Error((body && body.error) || `${response.status} ${response.statusText}`);
    error.status = response.status;
    throw error;
  }
  return body;
}

// A URL of the API with its query; empty and absent values are left out.
export function apiURL(path, query = {}) {
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(query)) {
    if (value !== undefined && value !== null && value !== "") params.set(name, String(value));
  }
  const text = params.toString();
  return text ? `${path}?${text}` : path;
}

// ---- The place the user chose, kept in the browser ----

const placeKey = "umbrarium.place";

// A city of /api/places as the pages keep it: the name the API is asked with
// (`query`), and what is shown of it.
export function placeFromCity(city, bareNameIsThisCity) {
  const parts = bareNameIsThisCity ? [city.name] : [city.name, city.division, city.country];
  return {
    query: parts.filter(Boolean).join(", "),
    name: city.name,
    division: city.division || "",
    country: city.country || "",
    zone: city.zone || "",
  };
}

export function placeLabel(place) {
  return [place.name, place.division !== place.name ? place.division : "", place.country]
    .filter(Boolean)
    .join(", ");
}

export function storedPlace() {
  try {
    const place = JSON.parse(localStorage.getItem(placeKey) || "null");
    return place && typeof place.query === "string" && place.query ? place : null;
  } catch {
    return null;
  }
}

export function storePlace(place) {
  try {
    localStorage.setItem(placeKey, JSON.stringify(place));
  } catch {
    // A browser that keeps nothing (private mode, storage off) still works
    // for this visit.
  }
}

// The most populous city of the browser's own time zone, or null.
export async function placeOfBrowserZone() {
  let zone = "";
  try {
    zone = Intl.DateTimeFormat().resolvedOptions().timeZone || "";
  } catch {
    zone = "";
  }
  if (!zone.includes("/") || zone.startsWith("Etc/")) return null;
  try {
    const cities = await fetchJSON(apiURL("/api/places", { zone, n: 1 }));
    return cities.length ? placeFromCity(cities[0], true) : null;
  } catch {
    return null;
  }
}

// ---- Dates and times ----

export const monthNames = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
];

// The parts of an ISO 8601 time as the API writes it ("2025-09-08T03:11:43+09:00",
// "-0382-12-23T20:15:00Z"), read as written: the date is the program's calendar
// (Julian before 1582), so no Date object is made of it.
export function timeParts(iso) {
  const match = /^([+-]?\d{4,6})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(Z|[+-]\d\d:\d\d)$/.exec(iso || "");
  if (!match) return null;
  return {
    year: Number(match[1]),
    month: Number(match[2]),
    day: Number(match[3]),
    hour: Number(match[4]),
    minute: Number(match[5]),
    second: Number(match[6]),
    offset: match[7] === "Z" ? "UTC" : `UTC${match[7]}`,
    date: `${match[1]}-${match[2]}-${match[3]}`,
  };
}

const two = (n) => String(n).padStart(2, "0");

// The day after `date` ("2025-09-07"), in the program's calendar: Julian up
// to 1582-10-04, Gregorian from 1582-10-15 on; years astronomical.
export function nextDay(date) {
  const [, yearText, monthText, dayText] = /^([+-]?\d+)-(\d\d)-(\d\d)$/.exec(date);
  let year = Number(yearText);
  let month = Number(monthText);
  let day = Number(dayText);
  const julian = year < 1582 || (year === 1582 && (month < 10 || (month === 10 && day <= 4)));
  const leap = julian
    ? ((year % 4) + 4) % 4 === 0
    : (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  const monthLengths = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
  if (year === 1582 && month === 10 && day === 4) {
    day = 15;
  } else if (day < monthLengths[month - 1]) {
    day += 1;
  } else {
    day = 1;
    month += 1;
    if (month > 12) {
      month = 1;
      year += 1;
    }
  }
  const yearOut = `${year < 0 ? "-" : ""}${String(Math.abs(year)).padStart(4, "0")}`;
  return `${yearOut}-${two(month)}-${two(day)}`;
}

// The date and the time of day of an ISO time, rounded to the minute:
// { date: "2025-09-08", clock: "03:12" }; 23:59:30 is 00:00 of the next day.
// With the instant's Julian Day (UT), the minute is rounded from it rather
// than from the ISO time's whole seconds, as the command line's texts do.
export function minuteOf(iso, julianDay) {
  const t = timeParts(iso);
  if (!t) return { date: "", clock: "" };
  let seconds = t.hour * 3600 + t.minute * 60 + t.second;
  if (Number.isFinite(julianDay)) {
    // The ISO time is the Julian Day's instant to the second: only the
    // fraction of its second is taken from the day.
    const exactUT = (((julianDay + 0.5) % 1) + 1) % 1 * 86400;
    const fraction = ((exactUT - seconds + 43200) % 60 + 60) % 60;
    seconds += fraction > 30 ? fraction - 60 : fraction;
  }
  const minutes = Math.round(seconds / 60);
  const date = minutes >= 24 * 60 ? nextDay(t.date) : t.date;
  const ofDay = ((minutes % 1440) + 1440) % 1440;
  return { date, clock: `${two(Math.floor(ofDay / 60))}:${two(ofDay % 60)}` };
}

// "03:12": the time of day of an instant of the API ({ time, jd }) or of an
// ISO time, rounded to the minute.
export function clockMinutes(instant) {
  return typeof instant === "string" ? minuteOf(instant).clock : minuteOf(instant.time, instant.jd).clock;
}

// "03:11:43": the time of day as written.
export function clockSeconds(iso) {
  const t = timeParts(iso);
  return t ? `${two(t.hour)}:${two(t.minute)}:${two(t.second)}` : "";
}

// "7 September 2025" for a date "2025-09-07" or an ISO time; years astronomical.
export function longDate(isoOrDate) {
  const match = /^([+-]?\d{4,6})-(\d\d)-(\d\d)/.exec(isoOrDate || "");
  if (!match) return isoOrDate || "";
  return `${Number(match[3])} ${monthNames[Number(match[2]) - 1]} ${Number(match[1])}`;
}

// The weekday of a Gregorian date (from 1582-10-15 on), or "".
export function weekday(isoOrDate) {
  const match = /^(\d{4})-(\d\d)-(\d\d)/.exec(isoOrDate || "");
  if (!match || match[0] < "1582-10-15") return "";
  const date = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
  return ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"][
    date.getUTCDay()
  ];
}

// The year of a date "2025-09-07" or "-0382-12-23".
export function yearOf(date) {
  return Number(/^([+-]?\d+)-/.exec(date)[1]);
}

// ---- Eclipses ----

export const instantNames = {
  p1: "Penumbra first touched (P1)",
  u1: "Partial phase begins (U1)",
  u2: "Total phase begins (U2)",
  max: "Maximum",
  u3: "Total phase ends (U3)",
  u4: "Partial phase ends (U4)",
  p4: "Penumbra left (P4)",
};
export const instantOrder = ["p1", "u1", "u2", "max", "u3", "u4", "p4"];

export function kindName(kind) {
  return { total: "Total", partial: "Partial", penumbral: "Penumbral" }[kind] || kind;
}

// The eclipse's own magnitude: the umbral one, or the penumbral one for a
// penumbral eclipse.
export function magnitudeText(eclipse) {
  return eclipse.kind === "penumbral"
    ? `${eclipse.magnitude_penumbral.toFixed(3)} (penumbral)`
    : eclipse.magnitude_umbral.toFixed(3);
}

export function verdictText(verdict) {
  return (
    {
      whole: "Seen whole",
      part: "Seen in part",
      none: "Not seen",
    }[verdict] || verdict
  );
}

export function degrees(value, digits = 0) {
  return `${value.toFixed(digits)}°`;
}

export function eclipsePath(date, place) {
  return apiURL(`/eclipse/${date}`, { place: place ? place.query : "" });
}

// ---- The document ----

// An element with its text and attributes (no markup is ever parsed).
export function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === "class") node.className = value;
    else node.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

// A table whose rows stack on a narrow screen (.stack-table) keeps its roles
// for assistive technology though its CSS display changes.
export function keepTableRoles(table) {
  table.setAttribute("role", "table");
  for (const group of table.querySelectorAll("thead, tbody")) group.setAttribute("role", "rowgroup");
  for (const row of table.querySelectorAll("tr")) row.setAttribute("role", "row");
  for (const cell of table.querySelectorAll("th[scope=col]")) cell.setAttribute("role", "columnheader");
  for (const cell of table.querySelectorAll("th[scope=row]")) cell.setAttribute("role", "rowheader");
  for (const cell of table.querySelectorAll("td")) cell.setAttribute("role", "cell");
}

// Replaces the status line's text; `isError` gives it the look of an error.
export function showStatus(node, text, isError = false) {
  node.textContent = text;
  node.classList.toggle("error", isError);
  node.hidden = !text;
}
