// The pages of `umbrarium serve` in a real browser (Debian's chromium through
// puppeteer-core): what a user does on them and sees, checked against the
// interactive program and a calendar parser; no request leaves 127.0.0.1, no
// console error, no page wider than a phone, no serious accessibility fault.
//   node tests/web/browser_test.mjs --program build/dev/src/umbrarium --canon data/TENEBRA.TXT
// UMBRARIUM_SHOTS=FOLDER also writes a screenshot of each page at 390x844 and
// 1920x1080, light and dark, into FOLDER.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";
import { chromiumPath, delay, runPiped, startServer, testArguments, watchedPage } from "./support.mjs";

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const { program, canon } = testArguments();

// Every page, with what shows that it has finished loading.
const pages = [
  { name: "home", path: "/", ready: ".eclipse-card img" },
  { name: "eclipses", path: "/eclipses?from=2025&to=2030&place=Tokyo", ready: "#eclipses tbody tr" },
  { name: "eclipse", path: "/eclipse/2025-09-07?place=Tokyo", ready: "#contacts tbody tr" },
  { name: "eclipse-ancient", path: "/eclipse/-0382-12-23", ready: "#contacts tbody tr" },
  { name: "saros", path: "/saros/128", ready: "#members tbody tr" },
  { name: "about", path: "/about", ready: "#credits" },
  { name: "not-found", path: "/no/such/page", ready: "h1", status: 404 },
];

let server;
let browser;
const problems = []; // requests off 127.0.0.1, console errors, uncaught exceptions

before(async () => {
  server = await startServer(program, canon);
  browser = await puppeteer.launch({
    executablePath: chromiumPath,
    args: ["--no-sandbox", "--headless=new", "--disable-dev-shm-usage"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

// A fresh browser profile (nothing remembered) in the time zone `zone`.
async function freshPage({ zone = "Asia/Tokyo", width = 1280, height = 900, scheme = "light", expectedErrors } = {}) {
  const context = await browser.createBrowserContext();
  const page = await watchedPage(context, problems, { expectedErrors });
  await page.emulateTimezone(zone);
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  await page.setViewport({ width, height });
  return { page, context };
}

// Opens `entry` and waits until its content and every image have loaded.
async function open(page, entry) {
  const response = await page.goto(server.url + entry.path, { waitUntil: "load" });
  assert.equal(response.status(), entry.status ?? 200, `${entry.path}: HTTP status`);
  try {
    await page.waitForSelector(entry.ready, { timeout: 30000 });
  } catch (error) {
    const shown = await page.$eval("main", (main) => main.innerText.slice(0, 600)).catch(() => "");
    const loads = await page
      .evaluate(() =>
        performance.getEntriesByType("resource").map((load) => `${load.name} ${Math.round(load.responseEnd)} ms`),
      )
      .catch(() => []);
    throw new Error(
      `${entry.path}: ${error.message}; the page shows:\n${shown}\nloaded:\n${loads.join("\n")}\nserver: ${server.errors()}`,
    );
  }
  await page.waitForFunction(() => [...document.images].every((image) => image.complete), {
    timeout: 30000,
  });
  // The status line says when something went wrong.
  const failure = await page.$eval("body", () => document.querySelector(".status.error")?.textContent || "");
  assert.equal(failure, "", `${entry.path}: error shown on the page`);
}

function text(page, selector) {
  return page.$eval(selector, (node) => node.textContent.trim());
}

test("typing a city and taking its suggestion shows the next eclipses on its clock", async () => {
  const { page, context } = await freshPage({ zone: "Europe/Madrid" });
  await page.goto(`${server.url}/`, { waitUntil: "load" });
  // The first guess is the largest city of the browser's zone.
  await page.waitForFunction(() => document.querySelectorAll(".eclipse-card").length > 0);
  assert.equal(await text(page, "#city-heading"), "Madrid");

  await page.click("#city", { count: 3 });
  await page.keyboard.press("Backspace");
  await page.type("#city", "sao paulo");
  await page.waitForSelector("#city-options [role=option]", { visible: true });
  assert.equal(await page.$eval("#city", (input) => input.getAttribute("aria-expanded")), "true");
  const suggestion = await text(page, "#city-options [role=option] .city-name");
  assert.equal(suggestion, "São Paulo");
  await page.keyboard.press("ArrowDown");
  const active = await page.$eval("#city", (input) => input.getAttribute("aria-activedescendant"));
  assert.equal(active, "city-options-0");
  await page.keyboard.press("Enter");

  await page.waitForFunction(
    () => document.getElementById("city-heading").textContent === "São Paulo" &&
      document.querySelector(".eclipse-card time")?.getAttribute("datetime").endsWith("-03:00"),
    { timeout: 20000 },
  );
  const cards = await page.$$eval(".eclipse-card", (nodes) =>
    nodes.map((card) => ({
      heading: card.querySelector("h3").textContent,
      times: [...card.querySelectorAll("time")].map((time) => [time.getAttribute("datetime"), time.textContent]),
      verdict: card.querySelector(".verdict").textContent,
      map: card.querySelector("img.map").getAttribute("src"),
    })),
  );
  assert.equal(cards.length, 3);
  for (const card of cards) {
    assert.match(card.verdict, /^Seen (whole|in part)/);
    assert.match(card.map, /^\/api\/map\/\d{4}-\d\d-\d\d\.svg\?place=/);
    for (const [datetime, shown] of card.times) {
      assert.match(datetime, /-03:00$/, `${card.heading}: ${datetime}`);
      // The time shown is the local one, to the rounded minute.
      const [, hour, minute, second] = /T(\d\d):(\d\d):(\d\d)/.exec(datetime);
      const [shownHour, shownMinute] = shown.split(":").map(Number);
      const exact = Number(hour) * 3600 + Number(minute) * 60 + Number(second);
      const difference = Math.abs(((shownHour * 3600 + shownMinute * 60 - exact + 129600) % 86400) - 43200);
      assert.ok(difference <= 31, `${card.heading}: ${shown} for ${datetime}`);
    }
  }
  // The choice is remembered: a new visit starts from it.
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("city-heading").textContent === "São Paulo");
  await context.close();
});

test("the eclipse of 2025-09-07 from Tokyo: local maximum and the map marking Tokyo", async () => {
  const { page, context } = await freshPage();
  await open(page, pages.find((entry) => entry.name === "eclipse"));
  const maximum = await page.$$eval("#contacts tbody tr", (rows) =>
    rows.find((row) => row.querySelector("th").textContent === "Maximum").textContent,
  );
  assert.match(maximum, /03:1[12]/, maximum);
  assert.match(await text(page, "#contacts-head"), /Tokyo, 8 September 2025 \(UTC\+09:00\)/);
  const map = await page.$eval("#map", (image) => ({
    src: image.getAttribute("src"),
    width: image.naturalWidth,
    alt: image.alt,
  }));
  assert.ok(map.width > 0, "the map is drawn");
  assert.match(map.alt, /Tokyo/);
  const svg = await page.evaluate((src) => fetch(src).then((response) => response.text()), map.src);
  assert.match(svg, /<svg[^>]*>/);
  assert.match(svg, />Tokyo</, "the map's SVG names Tokyo");
  const drawingWidth = await page.$eval("#drawing", (image) => image.naturalWidth);
  assert.ok(drawingWidth > 0, "the drawing is drawn");
  // The permalink keeps the place.
  assert.match(page.url(), /\/eclipse\/2025-09-07\?place=Tokyo$/);
  await context.close();
});

// The interactive program's answers to option 3's M for the eclipse of
// 2025-09-07 (the second of 2025: N past March 14, Y, Delta T proposed
// accepted), one per time typed as HH.MM.
function magnitudesOfTheMenus(times) {
  const answers = ["3", "2025", "n", "y", "*", "m", ...times, "99", "x", "0"].join("\n") + "\n";
  const output = runPiped(program, canon, answers);
  assert.match(output, /2025 September 7/, "option 3 offered the eclipse of 2025 September 7");
  const penumbral = [...output.matchAll(/magnitude in penumbra +(\S+)/g)].map((match) => match[1]);
  const umbral = [...output.matchAll(/magnitude in umbra +(\S+)/g)].map((match) => match[1]);
  assert.equal(penumbral.length, times.length, output);
  return times.map((time, index) => ({ penumbral: penumbral[index], umbral: umbral[index] }));
}

test("the animation's slider moves the Moon and shows the menus' magnitudes", async () => {
  const { page, context } = await freshPage();
  await open(page, pages.find((entry) => entry.name === "eclipse"));
  await page.waitForFunction(() => Number(document.getElementById("time").max) > 0);
  const reading = () =>
    page.evaluate(() => ({
      value: Number(document.getElementById("time").value),
      ut: document.getElementById("clock-ut").textContent,
      local: document.getElementById("clock-local").textContent,
      penumbral: document.getElementById("magnitude-penumbral").textContent,
      umbral: document.getElementById("magnitude-umbral").textContent,
      altitude: document.getElementById("altitude").textContent,
      moon: [document.getElementById("moon").getAttribute("cx"), document.getElementById("moon").getAttribute("cy")],
      positionAngle: document.getElementById("position-angle").textContent,
      valueText: document.getElementById("time").getAttribute("aria-valuetext"),
    }));

  // It starts at the maximum, 18:12 UT, 03:12 in Tokyo.
  const atMaximum = await reading();
  assert.equal(atMaximum.ut, "2025-09-07 18:12");
  assert.match(atMaximum.local, /2025-09-08 03:12/);

  // By keyboard: Home, then 47 minutes on with the arrow key; then End.
  const readings = [];
  await page.focus("#time");
  await page.keyboard.press("Home");
  readings.push(await reading());
  for (let i = 0; i < 47; i += 1) await page.keyboard.press("ArrowRight");
  readings.push(await reading());
  await page.keyboard.press("End");
  readings.push(await reading());
  // and a point picked on the slider with the mouse.
  const box = await (await page.$("#time")).boundingBox();
  await page.mouse.click(box.x + box.width * 0.3, box.y + box.height / 2);
  readings.push(await reading());
  readings.push(atMaximum);

  assert.equal(readings[0].value, 0);
  assert.equal(readings[1].value, 47);
  assert.notEqual(readings[1].umbral, readings[0].umbral, "the magnitude follows the slider");
  assert.notDeepEqual(readings[1].moon, readings[0].moon, "the Moon moves");
  assert.notEqual(readings[1].altitude, readings[0].altitude, "the altitude follows the slider");
  assert.match(readings[1].valueText, /UT/);

  // The Moon is drawn where its position angle says, north up and east to
  // the left as in the sky.
  for (const shown of readings) {
    const [x, y] = shown.moon.map(Number);
    const drawnAngle = ((Math.atan2(-x, -y) * 180) / Math.PI + 360) % 360;
    const angle = Number.parseFloat(shown.positionAngle);
    const difference = Math.abs(((drawnAngle - angle + 540) % 360) - 180);
    assert.ok(difference < 0.5, `${shown.ut}: drawn at ${drawnAngle.toFixed(2)}°, position angle ${angle}`);
  }

  const times = readings.map((shown) => {
    const [, hour, minute] = / (\d\d):(\d\d)$/.exec(shown.ut);
    return `${hour}.${minute}`;
  });
  const menus = magnitudesOfTheMenus(times);
  for (const [index, shown] of readings.entries()) {
    assert.equal(shown.penumbral, menus[index].penumbral, `penumbral magnitude at ${times[index]} UT`);
    assert.equal(shown.umbral, menus[index].umbral, `umbral magnitude at ${times[index]} UT`);
  }

  // Play runs the clock on, Pause stops it.
  await page.keyboard.press("Home");
  await page.click("#play");
  assert.equal(await text(page, "#play"), "Pause");
  await page.waitForFunction(() => Number(document.getElementById("time").value) >= 3);
  await page.click("#play");
  assert.equal(await text(page, "#play"), "Play");
  const stopped = Number(await page.$eval("#time", (slider) => slider.value));
  await delay(300);
  assert.equal(Number(await page.$eval("#time", (slider) => slider.value)), stopped);
  await context.close();
});

test("the list of the whole canon loads, pages and scrolls", async () => {
  const { page, context } = await freshPage();
  await open(page, { path: "/eclipses?from=-1999&to=4000", ready: "#eclipses tbody tr" });
  // The first rows show while the rest is read, a century at a time.
  await page.waitForFunction(() => /^14459 eclipses.*\.$/.test(document.getElementById("status").textContent), {
    timeout: 240000,
  });
  const firstPage = await page.$$eval("#eclipses tbody tr td:first-child", (cells) => cells.map((cell) => cell.textContent));
  assert.equal(firstPage.length, 100);
  assert.match(firstPage[0], /^-1999-/);
  // Scrolled to the end, the pager is there and takes the keyboard.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await page.waitForFunction(() => window.scrollY > 0);
  assert.equal(await page.$eval("#pager", (pager) => pager.hidden), false);
  await page.focus("#last-page");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => /^4000-/.test(document.querySelector("#eclipses tbody tr:last-child td").textContent));
  assert.match(page.url(), /page=145$/);
  await page.click("#page-number", { count: 3 });
  await page.keyboard.type("73");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("page-number").value === "73");
  const rows = await page.$$eval("#eclipses tbody tr td:first-child", (cells) => cells.map((cell) => cell.textContent));
  assert.equal(rows.length, 100);
  // The rows of page 73 are the 7201st to 7300th eclipses of the canon.
  const canonList = JSON.parse(
    spawnSync(program, ["--canon", canon, "list", "-1999", "4000", "-f", "json"], { encoding: "utf8", maxBuffer: 1 << 30 }).stdout,
  );
  assert.equal(canonList.length, 14459);
  assert.deepEqual(rows, canonList.slice(7200, 7300).map((eclipse) => eclipse.date));
  await context.close();
});

// Milliseconds of a date and a time of day, both read in one calendar.
function millisecondsOf(date, clock) {
  const [, year, month, day] = /^(-?\d+)-(\d\d)-(\d\d)/.exec(date);
  const [hour, minute, second = "0"] = clock.split(":");
  const time = new Date(0);
  time.setUTCFullYear(Number(year), Number(month) - 1, Number(day));
  return time.getTime() + ((Number(hour) * 60 + Number(minute)) * 60 + Number(second)) * 1000;
}

test("a Saros series' page lists its members with the command line's times", async () => {
  const { page, context } = await freshPage();
  await open(page, pages.find((entry) => entry.name === "saros"));
  const rows = await page.$$eval("#members tbody tr", (nodes) =>
    nodes.map((node) => ({
      date: node.querySelector("td.lead a").textContent,
      href: node.querySelector("td.lead a").getAttribute("href"),
      clock: node.querySelector("time").textContent,
      shownDate: node.querySelector(".cell-date")?.textContent || "",
    })),
  );
  const members = await page.evaluate(() => fetch("/api/saros/128").then((response) => response.json()));
  const text = spawnSync(program, ["--canon", canon, "saros", "128"], { encoding: "utf8" }).stdout;
  const lines = text.split("\n").filter((line) => /^-?\d{4}-\d\d-\d\d /.test(line));
  assert.equal(rows.length, members.length);
  assert.equal(rows.length, lines.length);
  for (const [index, shown] of rows.entries()) {
    const columns = lines[index].trim().split(/\s+/);
    assert.equal(shown.date, columns[0]);
    assert.match(shown.href, new RegExp(`^/eclipse/${shown.date}`));
    // MAX, the ninth column of the text (the penumbral magnitude in parentheses).
    assert.equal(shown.clock, columns[columns.length - 4], lines[index]);
    // The date shown beside the time, or the eclipse's own, with the time is
    // the maximum to the rounded minute.
    const [, maximumDate, maximumClock] = /^(-?\d+-\d\d-\d\d)T(\d\d:\d\d:\d\d)/.exec(members[index].max.time);
    const shownInstant = millisecondsOf(shown.shownDate || shown.date, shown.clock);
    const difference = Math.abs(shownInstant - millisecondsOf(maximumDate, maximumClock));
    assert.ok(difference <= 30000, `${shown.date}: ${shown.shownDate} ${shown.clock} for ${members[index].max.time}`);
  }
  await context.close();
});

test("the kinds chosen narrow the list and its downloads", async () => {
  const { page, context } = await freshPage();
  await open(page, { path: "/eclipses?from=2025&to=2040", ready: "#eclipses tbody tr" });
  await page.click("input[value=penumbral]");
  await page.click("input[value=partial]");
  await page.click("#filters button[type=submit]");
  await page.waitForFunction(() => /^\d+ total eclipses/.test(document.getElementById("status").textContent));
  const kinds = await page.$$eval("#eclipses tbody tr td:nth-child(2)", (cells) => cells.map((cell) => cell.textContent));
  assert.ok(kinds.length > 0);
  assert.deepEqual([...new Set(kinds)], ["Total"]);
  assert.match(page.url(), /kind=total/);
  const csv = await page.$eval("#downloads a[href*='format=csv']", (link) => link.getAttribute("href"));
  assert.match(csv, /kind=total/);
  const body = await page.evaluate((href) => fetch(href).then((response) => response.text()), csv);
  const lines = body.split("\r\n").filter(Boolean);
  assert.equal(lines.length - 1, kinds.length, "the CSV holds the rows shown");
  await context.close();
});

// The calendar file behind a link, downloaded by the browser (into a fresh
// folder), read by python3-icalendar: its events' start times and summaries.
async function downloadCalendar(entry, selector) {
  const folder = mkdtempSync(join(tmpdir(), "umbrarium-ics-"));
  const context = await browser.createBrowserContext({
    downloadBehavior: { policy: "allow", downloadPath: folder },
  });
  const page = await watchedPage(context, problems);
  await page.emulateTimezone("Asia/Tokyo");
  await open(page, entry);
  const rows = await page.$$eval("#eclipses tbody tr", (nodes) => nodes.length);
  const shownTime = await page.$eval("time", (time) => time.getAttribute("datetime"));
  await page.click(selector);
  let files = [];
  for (let tries = 0; tries < 200 && files.length === 0; tries += 1) {
    await delay(100);
    files = readdirSync(folder).filter((name) => name.endsWith(".ics"));
  }
  await context.close();
  assert.equal(files.length, 1, `one calendar file in ${folder}: ${readdirSync(folder)}`);
  const parse = spawnSync(
    "/usr/bin/python3",
    [
      "-c",
      "import sys, icalendar\n" +
        "calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n" +
        "for event in calendar.walk('VEVENT'):\n" +
        "    print(event.decoded('DTSTART').isoformat(), event.get('SUMMARY'))\n",
      join(folder, files[0]),
    ],
    { encoding: "utf8" },
  );
  assert.equal(parse.status, 0, parse.stderr);
  return { events: parse.stdout.trim().split("\n").filter(Boolean), rows, shownTime };
}

test("the calendar links download files a calendar parser reads", async () => {
  const home = await downloadCalendar(
    pages.find((entry) => entry.name === "home"),
    ".eclipse-card .card-links a[download]",
  );
  assert.equal(home.events.length, 1, home.events.join("\n"));
  // The event starts when the eclipse can first be seen: on the first card's day (±1).
  const eventDay = Date.parse(home.events[0].slice(0, 10));
  const cardDay = Date.parse(home.shownTime.slice(0, 10));
  assert.ok(Math.abs(eventDay - cardDay) <= 864e5, `${home.events[0]} for ${home.shownTime}`);

  // The list seen from Tokyo: one event per row.
  const list = await downloadCalendar(
    pages.find((entry) => entry.name === "eclipses"),
    "#downloads a[href*='format=ics']",
  );
  assert.ok(list.rows > 0);
  assert.equal(list.events.length, list.rows, list.events.join("\n"));
});

test("the about page credits what the package's copyright file credits", async () => {
  const { page, context } = await freshPage();
  await open(page, pages.find((entry) => entry.name === "about"));
  const credits = await text(page, "main");
  const copyright = readFileSync(new URL("../../packaging/copyright", import.meta.url), "utf8");
  const packages = [...copyright.matchAll(/npm package ([@\w./-]*\w)/g)].map((match) => match[1]);
  assert.ok(packages.length > 0);
  for (const name of [...new Set(packages), "GeoNames", "CC BY 4.0", "Natural Earth", "Terminus Font",
    "SIL Open Font License 1.1", "Swiss Ephemeris", "MIT licence"]) {
    assert.ok(credits.includes(name), `the about page does not name ${name}`);
  }
  await context.close();
});

test("every page loads without a console error or a request off 127.0.0.1", async () => {
  for (const entry of pages) {
    const expectedErrors = entry.status === 404 ? [server.url + entry.path] : [];
    const { page, context } = await freshPage({ expectedErrors });
    const requests = [];
    page.on("request", (request) => requests.push(request.url()));
    await open(page, entry);
    await delay(200);
    assert.ok(requests.length >= 3, `${entry.path}: the requests are watched (${requests.length})`);
    await context.close();
  }
  assert.deepEqual(problems, []);
});

test("at 390x844 no element is wider than the screen", async () => {
  const shots = process.env.UMBRARIUM_SHOTS || "";
  if (shots) mkdirSync(shots, { recursive: true });
  for (const entry of pages) {
    for (const scheme of ["light", "dark"]) {
      for (const [width, height] of [[390, 844], [1920, 1080]]) {
        const expectedErrors = entry.status === 404 ? [server.url + entry.path] : [];
        const { page, context } = await freshPage({ width, height, scheme, expectedErrors });
        await open(page, entry);
        if (width === 390) {
          const overflow = await page.evaluate(() => {
            const screenWidth = document.documentElement.clientWidth;
            // An element inside a box that scrolls sideways is inside the screen
            // as long as that box is.
            const scrollsSideways = (node) => {
              for (let box = node.parentElement; box; box = box.parentElement) {
                const style = getComputedStyle(box);
                if (["auto", "scroll"].includes(style.overflowX)) return true;
              }
              return false;
            };
            const wide = [];
            for (const node of document.body.querySelectorAll("*")) {
              const rect = node.getBoundingClientRect();
              if (rect.width === 0 || node.closest(".visually-hidden,[hidden]")) continue;
              if ((rect.right > screenWidth + 0.5 || rect.left < -0.5) && !scrollsSideways(node)) {
                wide.push(`${node.tagName.toLowerCase()}#${node.id}.${node.className} ${Math.round(rect.left)}..${Math.round(rect.right)}`);
              }
            }
            return { scrollWidth: document.documentElement.scrollWidth, screenWidth, wide };
          });
          assert.deepEqual(overflow.wide, [], `${entry.path} (${scheme})`);
          assert.ok(overflow.scrollWidth <= overflow.screenWidth, `${entry.path}: page scrolls sideways`);
        }
        if (shots) {
          await page.screenshot({ path: join(shots, `${entry.name}-${width}-${scheme}.png`), fullPage: true });
        }
        await context.close();
      }
    }
  }
  assert.deepEqual(problems, []);
});

test("axe-core finds no serious or critical violation, light or dark", async () => {
  const report = [];
  for (const entry of pages) {
    for (const scheme of ["light", "dark"]) {
      const expectedErrors = entry.status === 404 ? [server.url + entry.path] : [];
      const { page, context } = await freshPage({ scheme, expectedErrors });
      await open(page, entry);
      if (entry.name === "home") {
        // The suggestions open too.
        await page.click("#city", { count: 3 });
        await page.keyboard.press("Backspace");
        await page.type("#city", "paris");
        await page.waitForSelector("#city-options [role=option]", { visible: true });
        await page.keyboard.press("ArrowDown");
      }
      await page.evaluate(axeSource);
      const result = await page.evaluate(() =>
        window.axe.run(document, { resultTypes: ["violations"] }).then((run) =>
          run.violations.map((violation) => ({
            id: violation.id,
            impact: violation.impact,
            nodes: violation.nodes.map((node) => node.target.join(" ")).slice(0, 5),
          })),
        ),
      );
      report.push(`${entry.path} ${scheme}: ${result.length} violations${result.map((v) => ` ${v.id}(${v.impact})`).join("")}`);
      const grave = result.filter((violation) => ["serious", "critical"].includes(violation.impact));
      assert.deepEqual(grave, [], `${entry.path} in ${scheme}`);
      await context.close();
    }
  }
  console.log(report.join("\n"));
});

test("the server ends on SIGTERM with status 0", async () => {
  const { code, signal } = await server.stop();
  assert.equal(signal, null, server.errors());
  assert.equal(code, 0, server.errors());
});
