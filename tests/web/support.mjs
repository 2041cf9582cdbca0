// What the browser tests share: the arguments, the server started as a user
// starts it, the program run with its answers piped in, and Debian's chromium
// driven by puppeteer-core with every request and console message watched.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

export const chromiumPath = process.env.UMBRARIUM_CHROMIUM || "/usr/bin/chromium";

// --program PATH --canon PATH (CTest passes both).
export function testArguments() {
  const values = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) values[args[i].replace(/^--/, "")] = args[i + 1];
  for (const name of ["program", "canon"]) {
    if (!values[name] || !existsSync(values[name])) {
      throw new Error(`--${name} PATH is needed and must exist (got ${values[name]})`);
    }
  }
  if (!existsSync(chromiumPath)) {
    throw new Error(`${chromiumPath} is missing: scripts/deps.sh installs Debian's chromium`);
  }
  return values;
}

// `umbrarium serve --port 0`, as a user starts it; resolves with its address
// (the first line it prints) and a stop() that sends SIGTERM and resolves with
// the exit status.
export function startServer(program, canon) {
  const server = spawn(program, ["serve", "--port", "0", "--canon", canon], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let errors = "";
  server.stderr.on("data", (chunk) => {
    errors += chunk;
  });
  const exited = new Promise((resolve) => {
    server.on("exit", (code, signal) => resolve({ code, signal }));
  });
  const address = new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.once("line", (line) => resolve(line.trim()));
    exited.then(({ code, signal }) =>
      reject(new Error(`the server ended before its address (${code ?? signal}): ${errors}`)),
    );
  });
  return address.then((url) => {
    if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(url)) {
      throw new Error(`the server's first line is not its address: ${JSON.stringify(url)}`);
    }
    return {
      url: url.replace(/\/$/, ""),
      errors: () => errors,
      // SIGTERM once; the exit status (a second call only waits for it).
      async stop() {
        if (server.exitCode === null && server.signalCode === null && !server.killed) {
          server.kill("SIGTERM");
        }
        return exited;
      },
    };
  });
}

// The interactive program with `answers` piped in: its output.
export function runPiped(program, canon, answers) {
  const folder = mkdtempSync(join(tmpdir(), "umbrarium-web-"));
  const run = spawnSync(program, ["--canon", canon], {
    cwd: folder,
    input: answers,
    encoding: "utf8",
    timeout: 60000,
  });
  if (run.status !== 0) {
    throw new Error(`the piped program ended with ${run.status ?? run.signal}: ${run.stderr}`);
  }
  return run.stdout;
}

// A page whose requests must all go to 127.0.0.1, and whose console errors
// and uncaught exceptions are kept. `expectedErrors` lists the addresses whose
// failed load is the point (a 404 page's own address).
export async function watchedPage(context, problems, { expectedErrors = [] } = {}) {
  const page = await context.newPage();
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.protocol === "data:" || (url.protocol === "http:" && url.hostname === "127.0.0.1")) {
      request.continue();
    } else {
      problems.push(`request outside 127.0.0.1: ${request.url()}`);
      request.abort();
    }
  });
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    const where = message.location().url || "";
    if (expectedErrors.some((url) => where === url)) return;
    problems.push(`console error on ${page.url()}: ${message.text()} (${where})`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught on ${page.url()}: ${error.message}`));
  return page;
}

export function delay(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}
