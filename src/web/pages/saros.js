// The members of one Saros series: /saros/N.
import {
  element,
  eclipsePath,
  fetchJSON,
  keepTableRoles,
  kindName,
  magnitudeText,
  minuteOf,
  showStatus,
  storedPlace,
} from "./common.js";

const firstSeries = -20;
const lastSeries = 217;

const number = Number.parseInt(location.pathname.replace(/^\/saros\//, ""), 10);
const status = document.getElementById("status");

function seriesLinks() {
  const links = [];
  if (number > firstSeries) {
    links.push(element("a", { href: `/saros/${number - 1}`, rel: "prev" }, `← Saros ${number - 1}`));
  }
  if (number < lastSeries) {
    links.push(element("a", { href: `/saros/${number + 1}`, rel: "next" }, `Saros ${number + 1} →`));
  }
  document.getElementById("series-links").replaceChildren(...links);
}

function row(eclipse, index, place) {
  const maximum = minuteOf(eclipse.max.time, eclipse.max.jd);
  return element(
    "tr",
    {},
    element("td", { class: "number", "data-label": "No." }, String(index + 1)),
    element("td", { class: "lead" }, element("a", { href: eclipsePath(eclipse.date, place) }, eclipse.date)),
    element("td", {}, kindName(eclipse.kind)),
    element("td", { class: "number" }, magnitudeText(eclipse)),
    element(
      "td",
      { class: "nowrap", "data-label": "Maximum (UT)" },
      element("time", { datetime: eclipse.max.time }, maximum.clock),
      maximum.date !== eclipse.date ? element("span", { class: "cell-date" }, maximum.date) : null,
    ),
  );
}

async function start() {
  document.getElementById("title").textContent = `Saros ${number}`;
  document.title = `Saros ${number} · Umbrarium`;
  seriesLinks();
  try {
    const members = await fetchJSON(`/api/saros/${number}`);
    const place = storedPlace();
    document.querySelector("#members tbody").replaceChildren(
      ...members.map((eclipse, index) => row(eclipse, index, place)),
    );
    keepTableRoles(document.getElementById("members"));
    const first = members[0];
    const last = members[members.length - 1];
    showStatus(
      status,
      members.length
        ? `${members.length} eclipses from ${first.date} to ${last.date}, one every 18 years and 11 days; in the canon's years −1999 to 4000.`
        : "No eclipse of this series lies in the canon's years.",
    );
  } catch (error) {
    showStatus(status, error.message, true);
  }
}

start();
