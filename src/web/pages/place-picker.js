// The city field: a combobox whose suggestions come from /api/places as the
// user types (the ARIA combobox pattern with a list box: arrow keys move
// through the suggestions, Enter takes one, Escape closes them).
import { apiURL, element, placeFromCity } from "./common.js";

const suggestionCount = 8;
const typingPause = 120; // milliseconds without a key before the API is asked

function populationText(population) {
  if (population >= 1e6) return `${(population / 1e6).toFixed(1)} million people`;
  if (population >= 1e3) return `${Math.round(population / 1e3)} thousand people`;
  return `${population} people`;
}

function capitalized(text) {
  return text ? `${text[0].toUpperCase()}${text.slice(1)}` : text;
}

// `form` holds an input[role=combobox], its ul[role=listbox] and a status line
// (.picker-status, a polite live region). `onChoose(place)` is called with
// the place chosen.
export function attachPlacePicker(form, onChoose) {
  const input = form.querySelector("[role=combobox]");
  const listbox = form.querySelector("[role=listbox]");
  const status = form.querySelector(".picker-status");
  let cities = [];
  let active = -1;
  let timer = 0;
  let pending = null;

  function optionId(index) {
    return `${listbox.id}-${index}`;
  }

  function close() {
    listbox.hidden = true;
    input.setAttribute("aria-expanded", "false");
    input.removeAttribute("aria-activedescendant");
    active = -1;
  }

  function highlight(index) {
    active = index;
    for (const [i, option] of [...listbox.children].entries()) {
      option.setAttribute("aria-selected", i === index ? "true" : "false");
    }
    if (index >= 0) {
      input.setAttribute("aria-activedescendant", optionId(index));
      listbox.children[index].scrollIntoView({ block: "nearest" });
    } else {
      input.removeAttribute("aria-activedescendant");
    }
  }

  function show(found) {
    cities = found;
    listbox.replaceChildren(
      ...found.map((city, index) =>
        element(
          "li",
          { role: "option", id: optionId(index), "aria-selected": "false", "data-index": index },
          element("span", { class: "city-name" }, city.name),
          element(
            "span",
            { class: "city-where" },
            [city.division, city.country].filter(Boolean).join(", "),
            ` · ${populationText(city.population)}`,
          ),
        ),
      ),
    );
    active = -1;
    input.removeAttribute("aria-activedescendant");
    const open = found.length > 0;
    listbox.hidden = !open;
    input.setAttribute("aria-expanded", open ? "true" : "false");
    status.textContent = open
      ? `${found.length} ${found.length === 1 ? "city" : "cities"} found; arrow keys to choose`
      : `No city called “${input.value.trim()}”`;
  }

  async function ask(query) {
    if (pending) pending.abort();
    const controller = new AbortController();
    pending = controller;
    try {
      const response = await fetch(apiURL("/api/places", { q: query, n: suggestionCount, complete: 1 }), {
        signal: controller.signal,
      });
      const body = await response.json().catch(() => null);
      const found = response.ok && Array.isArray(body) ? body : [];
      if (pending === controller) {
        show(found);
        // The server says why it found nothing ("did you mean …").
        if (!response.ok && body && body.error) status.textContent = capitalized(body.error);
        else if (found.length === 0) status.textContent = `No place's name begins with “${query}”.`;
      }
      return found;
    } catch (error) {
      if (error.name !== "AbortError") status.textContent = "The list of cities cannot be read.";
      return null;
    } finally {
      if (pending === controller) pending = null;
    }
  }

  // The first city of that name among the results is the one the bare name
  // finds (they come most populous first).
  function choose(index) {
    const city = cities[index];
    const firstOfName = cities.findIndex(
      (other) => other.name.toLowerCase() === city.name.toLowerCase(),
    );
    const place = placeFromCity(city, firstOfName === index);
    input.value = city.name;
    close();
    status.textContent = `${city.name} chosen`;
    onChoose(place);
  }

  input.addEventListener("input", () => {
    clearTimeout(timer);
    const query = input.value.trim();
    if (!query) {
      close();
      cities = [];
      status.textContent = "";
      return;
    }
    timer = setTimeout(() => ask(query), typingPause);
  });

  input.addEventListener("keydown", (event) => {
    const open = !listbox.hidden && cities.length > 0;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      if (!open && cities.length) {
        listbox.hidden = false;
        input.setAttribute("aria-expanded", "true");
      }
      if (cities.length) highlight((active + 1) % cities.length);
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      if (open) highlight(active <= 0 ? cities.length - 1 : active - 1);
    } else if (event.key === "Enter" && open && active >= 0) {
      event.preventDefault();
      choose(active);
    } else if (event.key === "Escape") {
      if (open) {
        event.preventDefault();
        close();
      } else {
        input.value = "";
      }
    }
  });

  input.addEventListener("blur", () => setTimeout(close, 150));

  // A press on a suggestion keeps the focus in the field.
  listbox.addEventListener("mousedown", (event) => event.preventDefault());
  listbox.addEventListener("click", (event) => {
    const option = event.target.closest("[role=option]");
    if (option) choose(Number(option.dataset.index));
  });

  // Enter without a highlighted suggestion (or the button) takes the first city
  // the name finds.
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    clearTimeout(timer);
    const query = input.value.trim();
    if (!query) {
      status.textContent = "Type the name of a city.";
      return;
    }
    const found = await ask(query);
    if (found && found.length) choose(0);
  });

  return {
    setValue(text) {
      input.value = text;
    },
  };
}
