// The list page: /eclipses?from=&to=&kind=&place=&page=. The selection is read
// a century at a time, and shown a page of rows at a time from the first
// century on, so that even the whole canon (14459 eclipses) shows at once and
// leaves the tab responsive while the rest comes.
import {
  apiURL,
  degrees,
  element,
  eclipsePath,
  fetchJSON,
  keepTableRoles,
  kindName,
  magnitudeText,
  minuteOf,
  showStatus,
  storedPlace,
  verdictText,
} from "./common.js";

const firstYear = -1999;
const lastYear = 4000;
const rowsPerPage = 100;
const yearsPerRead = 100;
const allKinds = ["total", "partial", "penumbral"];

const form = document.getElementById("filters");
const status = document.getElementById("status");
const tableBody = document.querySelector("#eclipses tbody");
const tableHead = document.getElementById("table-head");
const pager = document.getElementById("pager");
const pageNumber = document.getElementById("page-number");
const downloads = document.getElementById("downloads");
const seen = document.getElementById("seen");
const seenLabel = document.getElementById("seen-label");

let eclipses = [];
let selection = null;
let page = 1;
let wantedPage = 1; // the page asked for, shown once its rows have come
let readThrough = null; // the last year read so far; null before the first
let request = 0;

// The selection the address names, with this year and the next ten by default.
function selectionOfAddress() {
  const query = new URLSearchParams(location.search);
  const thisYear = new Date().getFullYear();
  const year = (text, fallback) => {
    const value = Number.parseInt(text ?? "", 10);
    return Number.isFinite(value) ? Math.min(lastYear, Math.max(firstYear, value)) : fallback;
  };
  const from = year(query.get("from"), thisYear);
  const to = year(query.get("to"), Math.max(from, Math.min(lastYear, thisYear + 10)));
  const kinds = (query.get("kind") || "")
    .split(",")
    .filter((kind) => allKinds.includes(kind));
  return {
    from: Math.min(from, to),
    to: Math.max(from, to),
    kinds: kinds.length ? kinds : allKinds,
    place: query.get("place") || "",
    page: Math.max(1, Number.parseInt(query.get("page") || "1", 10) || 1),
  };
}

function kindQuery(kinds) {
  return kinds.length === allKinds.length ? "" : kinds.join(",");
}

function addressOf(chosen, pageShown) {
  return apiURL("/eclipses", {
    from: chosen.from,
    to: chosen.to,
    kind: kindQuery(chosen.kinds),
    place: chosen.place,
    page: pageShown > 1 ? pageShown : "",
  });
}

function apiOf(chosen, format) {
  const query = { from: chosen.from, to: chosen.to, kind: kindQuery(chosen.kinds), format };
  if (!chosen.place) return apiURL("/api/list", query);
  return apiURL("/api/visible", { ...query, place: chosen.place });
}

function fillForm(chosen) {
  form.elements.from.value = chosen.from;
  form.elements.to.value = chosen.to;
  for (const box of form.querySelectorAll("input[name=kind]")) {
    box.checked = chosen.kinds.includes(box.value);
  }
  const place = chosen.place || (storedPlace() && storedPlace().query) || "";
  seen.value = place;
  seen.checked = Boolean(chosen.place);
  seen.disabled = !place;
  seenLabel.textContent = place ? `Only those seen from ${place}` : "Seen from my city (none chosen yet)";
}

function selectionOfForm() {
  const kinds = [...form.querySelectorAll("input[name=kind]:checked")].map((box) => box.value);
  const from = Number(form.elements.from.value);
  const to = Number(form.elements.to.value);
  return {
    from: Math.min(from, to),
    to: Math.max(from, to),
    kinds: kinds.length ? kinds : allKinds,
    place: seen.checked ? seen.value : "",
    page: 1,
  };
}

function showDownloads(chosen) {
  const range = `${chosen.from}-${chosen.to}`;
  const items = [
    ["CSV", "csv"],
    ["JSON", "json"],
  ];
  if (chosen.place) items.push(["Calendar (ICS)", "ics"]);
  downloads.replaceChildren(
    ...items.map(([name, format]) =>
      element(
        "li",
        {},
        element("a", { href: apiOf(chosen, format), download: `eclipses-${range}.${format}` }, `Download ${name}`),
      ),
    ),
  );
}

function showHead(chosen) {
  const columns = ["Date", "Kind", "Magnitude", "Saros", chosen.place ? "Maximum (local)" : "Maximum (UT)"];
  if (chosen.place) columns.push("From the place", "Moon's altitude at the maximum");
  tableHead.replaceChildren(
    ...columns.map((name, index) =>
      element("th", { scope: "col", class: index === 2 || index === 3 ? "number" : null }, name),
    ),
  );
}

function row(eclipse, chosen) {
  const place = chosen.place ? { query: chosen.place } : null;
  const maximum = eclipse.max;
  const shownMaximum = minuteOf(maximum.time, maximum.jd);
  const cells = [
    element("td", { class: "lead" }, element("a", { href: eclipsePath(eclipse.date, place) }, eclipse.date)),
    element("td", {}, kindName(eclipse.kind)),
    element("td", { class: "number" }, magnitudeText(eclipse)),
    element(
      "td",
      { class: "number", "data-label": "Saros" },
      element("a", { href: `/saros/${eclipse.saros}` }, String(eclipse.saros)),
    ),
    element(
      "td",
      { class: "nowrap", "data-label": "Maximum" },
      element("time", { datetime: maximum.time }, shownMaximum.clock),
      shownMaximum.date !== eclipse.date ? element("span", { class: "cell-date" }, shownMaximum.date) : null,
    ),
  ];
  if (chosen.place) {
    cells.push(
      element("td", { class: `verdict-${eclipse.verdict}` }, verdictText(eclipse.verdict)),
      element(
        "td",
        { class: maximum.altitude < 0 ? "below-horizon" : null, "data-label": "Moon's altitude at the maximum" },
        degrees(maximum.altitude),
      ),
    );
  }
  return element("tr", {}, cells);
}

function pageCount() {
  return Math.max(1, Math.ceil(eclipses.length / rowsPerPage));
}

function complete() {
  return readThrough !== null && readThrough >= selection.to;
}

// Shows page `wanted`, or the last one read so far until that one has come.
function showPage(wanted, { focusTable = false } = {}) {
  wantedPage = Math.max(1, wanted);
  page = Math.min(pageCount(), wantedPage);
  const first = (page - 1) * rowsPerPage;
  const shown = eclipses.slice(first, first + rowsPerPage);
  tableBody.replaceChildren(...shown.map((eclipse) => row(eclipse, selection)));
  keepTableRoles(document.getElementById("eclipses"));
  showPager();
  history.replaceState(null, "", addressOf(selection, page));
  if (focusTable) document.getElementById("eclipses").scrollIntoView({ block: "start" });
}

function showPager() {
  pager.hidden = pageCount() <= 1;
  pageNumber.max = String(pageCount());
  pageNumber.value = String(page);
  document.getElementById("page-count").textContent = `of ${pageCount()}${complete() ? "" : " so far"}`;
  document.getElementById("first-page").disabled = page === 1;
  document.getElementById("previous-page").disabled = page === 1;
  document.getElementById("next-page").disabled = page === pageCount();
  document.getElementById("last-page").disabled = page === pageCount();
  showCount();
}

function showCount() {
  const first = (page - 1) * rowsPerPage;
  const rowsShown = Math.min(rowsPerPage, eclipses.length - first);
  const range = eclipses.length > rowsPerPage ? `; rows ${first + 1} to ${first + rowsShown} shown` : "";
  const reading = complete() ? "" : ` so far, up to the year ${readThrough}; reading on to ${selection.to}…`;
  showStatus(status, `${describe(selection, eclipses.length)}${range}${reading}${complete() ? "." : ""}`);
}

function describe(chosen, count) {
  const kinds = chosen.kinds.length === allKinds.length ? "" : `${chosen.kinds.join(" and ")} `;
  const where = chosen.place ? ` seen from ${chosen.place}` : "";
  const years = chosen.from === chosen.to ? `in ${chosen.from}` : `from ${chosen.from} to ${chosen.to}`;
  return `${count} ${kinds}eclipse${count === 1 ? "" : "s"}${where} ${years}`;
}

// Reads the selection a century at a time; the page shows from the first one.
async function load(chosen) {
  const mine = ++request;
  selection = chosen;
  eclipses = [];
  readThrough = null;
  wantedPage = chosen.page;
  fillForm(chosen);
  showDownloads(chosen);
  showHead(chosen);
  document.getElementById("table-caption").textContent = "Lunar eclipses";
  showStatus(status, "Reading the eclipses…");
  try {
    for (let from = chosen.from; from <= chosen.to; from += yearsPerRead) {
      const to = Math.min(chosen.to, from + yearsPerRead - 1);
      const found = await fetchJSON(apiOf({ ...chosen, from, to }, "json"));
      if (mine !== request) return;
      // The page on screen is redrawn while it is not full or not yet the one
      // asked for; else only the count changes.
      const pageWasFull = eclipses.length >= page * rowsPerPage;
      eclipses = eclipses.concat(found);
      readThrough = to;
      if (from === chosen.from || page < wantedPage || !pageWasFull) {
        showPage(wantedPage);
      } else {
        showPager();
      }
    }
    document.getElementById("table-caption").textContent = describe(chosen, eclipses.length);
  } catch (error) {
    if (mine !== request) return;
    eclipses = [];
    tableBody.replaceChildren();
    pager.hidden = true;
    showStatus(status, error.message, true);
  }
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  if (!form.reportValidity()) return;
  const chosen = selectionOfForm();
  history.pushState(null, "", addressOf(chosen, 1));
  load(chosen);
});

const turn = (wanted) => showPage(wanted, { focusTable: true });
document.getElementById("first-page").addEventListener("click", () => turn(1));
document.getElementById("previous-page").addEventListener("click", () => turn(page - 1));
document.getElementById("next-page").addEventListener("click", () => turn(page + 1));
document.getElementById("last-page").addEventListener("click", () => turn(pageCount()));
pageNumber.addEventListener("change", () => turn(Number(pageNumber.value) || 1));

window.addEventListener("popstate", () => load(selectionOfAddress()));

load(selectionOfAddress());
