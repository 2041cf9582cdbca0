// The Moon crossing the Earth's shadow, drawn from /api/track: the circles of
// the penumbra and the umbra, the Moon at the slider's minute, its path, and
// the readings of that minute.
import { clockSeconds, degrees, timeParts } from "./common.js";

const stepMilliseconds = 80; // one minute of the eclipse per 80 ms when playing

// Minutes from ISO time `a` to ISO time `b`, read in one calendar.
function minutesBetween(a, b) {
  const minutes = (iso) => {
    const t = timeParts(iso);
    const day = new Date(0);
    day.setUTCFullYear(t.year, t.month - 1, t.day);
    return day.getTime() / 60000 + t.hour * 60 + t.minute + t.second / 60;
  };
  return minutes(b) - minutes(a);
}

function byId(id) {
  return document.getElementById(id);
}

function setCircle(node, x, y, radius) {
  node.setAttribute("cx", x.toFixed(5));
  node.setAttribute("cy", y.toFixed(5));
  if (radius !== undefined) node.setAttribute("r", radius.toFixed(5));
}

// Draws `track` and moves its Moon with the slider; the slider starts at the
// minute nearest `maximumTime`. Returns { stop }.
export function startAnimation(track, maximumTime) {
  const steps = track.steps;
  const radii = track.radii;
  const slider = byId("time");
  const play = byId("play");
  const hasPlace = Boolean(track.place);

  // Sky view: north up, east to the left. The track's x grows toward the
  // west and y toward the north, as the canon's elements do.
  const screen = (step) => [step.x, -step.y];
  const half = radii.penumbra + radii.moon * 1.25;
  byId("shadow").setAttribute("viewBox", `${-half} ${-half} ${2 * half} ${2 * half}`);
  for (const id of ["penumbra", "moon-penumbra"]) setCircle(byId(id), 0, 0, radii.penumbra);
  for (const id of ["umbra", "moon-umbra"]) setCircle(byId(id), 0, 0, radii.umbra);
  byId("label-north").setAttribute("y", (-half + 0.12).toFixed(3));
  byId("label-east").setAttribute("x", (-half + 0.04).toFixed(3));
  byId("track").setAttribute(
    "points",
    steps.map((step) => screen(step).map((v) => v.toFixed(4)).join(",")).join(" "),
  );
  byId("clock-local-label").hidden = !hasPlace;
  byId("clock-local").parentElement.hidden = !hasPlace;
  byId("altitude-label").hidden = !hasPlace;
  byId("altitude").parentElement.hidden = !hasPlace;
  if (hasPlace) byId("clock-local-label").textContent = track.place.name;

  let timer = 0;

  function show(index) {
    const step = steps[index];
    const [x, y] = screen(step);
    setCircle(byId("moon"), x, y, radii.moon);
    setCircle(byId("moon-clip-disc"), x, y, radii.moon);
    setCircle(byId("moon-edge"), x, y, radii.moon);
    const ut = clockSeconds(step.time).slice(0, 5);
    byId("clock-ut").textContent = `${timeParts(step.time).date} ${ut}`;
    let valueText = `${ut} UT`;
    if (hasPlace) {
      const local = timeParts(step.local);
      byId("clock-local").textContent = `${local.date} ${clockSeconds(step.local).slice(0, 5)} (${local.offset})`;
      const altitude = degrees(step.altitude, 1);
      byId("altitude").textContent = step.altitude < 0 ? `${altitude} (below the horizon)` : altitude;
      valueText += `, ${clockSeconds(step.local).slice(0, 5)} in ${track.place.name}`;
    }
    byId("magnitude-penumbral").textContent = step.magnitude_penumbral_text.trim();
    byId("magnitude-umbral").textContent = step.magnitude_umbral_text.trim();
    byId("position-angle").textContent = degrees(step.position_angle, 1);
    slider.setAttribute("aria-valuetext", `${valueText}; umbral magnitude ${step.magnitude_umbral_text.trim()}`);
  }

  function pause() {
    clearInterval(timer);
    timer = 0;
    play.textContent = "Play";
  }

  function advance() {
    const next = Number(slider.value) + 1;
    if (next >= steps.length) {
      pause();
      return;
    }
    slider.value = String(next);
    show(next);
  }

  function onPlay() {
    if (timer) {
      pause();
      return;
    }
    if (Number(slider.value) >= steps.length - 1) slider.value = "0";
    play.textContent = "Pause";
    timer = setInterval(advance, stepMilliseconds);
  }

  function onInput() {
    show(Number(slider.value));
  }

  slider.max = String(steps.length - 1);
  const atMaximum = Math.round(minutesBetween(steps[0].time, maximumTime));
  slider.value = String(Math.min(steps.length - 1, Math.max(0, atMaximum)));
  slider.addEventListener("input", onInput);
  play.addEventListener("click", onPlay);
  show(Number(slider.value));

  return {
    stop() {
      pause();
      slider.removeEventListener("input", onInput);
      play.removeEventListener("click", onPlay);
    },
  };
}
