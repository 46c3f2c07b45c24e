#!/usr/bin/env node
// Runs one DOS batch in DOSBox-X (the `emulators` package, headless) over a
// case folder, and puts back what the run left:
//   node run.js CASE [CONF-FRAGMENT]
// CASE/c becomes drive C: and CASE/d drive D: (when there); every CASE/*.img
// is img/NAME for imgmount. C:\RUN.BAT is called; when it returns, the
// autoexec prints an end marker, and the folders and images are replaced by
// the emulator's copies. The fragment is dosbox.conf text: its keys override
// ours, and its [autoexec] lines stand in for the default mounts. The console
// text goes to CASE/console.txt, the emulator's messages to CASE/dosboxx.log.
// The WebAssembly build now and then aborts ("RuntimeError: unreachable"):
// such a run is repeated in a fresh process, and nothing of it is kept.
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");

const ATTEMPTS = 3;
const RUN_SECONDS = Number(process.env.DOSBOXX_SECONDS || 15);
const MARKER = "OUTPOST-RUN-ENDED";

function emulatorsPath() {
  const build = process.env.BUILD || ".";
  return require.resolve("emulators", { paths: [path.join(build, "emulators-node")] });
}

// cycles=auto, the emulator's own default: a real-mode program runs at 3000
// cycles a millisecond and the emulator sleeps the rest, where cycles=max
// spins a processor flat out for as long as a run lasts.
const BASE_CONF = {
  sdl: { output: "surface", autolock: "false" },
  dosbox: { machine: "svga_s3", memsize: "16" },
  cpu: { core: "normal", cputype: "386", cycles: "auto" },
  mixer: { nosound: "true" },
  speaker: { pcspeaker: "false" },
  sblaster: { sbtype: "none" },
  dos: { keyboardlayout: "none" },
};

function parseConf(text) {
  const sections = {};
  let current = null;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    const header = line.match(/^\[(\w+)\]$/);
    if (header) { current = header[1].toLowerCase(); sections[current] = sections[current] || []; continue; }
    if (current && line !== "" && !line.startsWith("#")) sections[current].push(line);
  }
  return sections;
}

function composeConf(fragmentText, hasD) {
  const fragment = parseConf(fragmentText);
  const conf = JSON.parse(JSON.stringify(BASE_CONF));
  for (const [section, lines] of Object.entries(fragment)) {
    if (section === "autoexec") continue;
    conf[section] = conf[section] || {};
    for (const line of lines) {
      const at = line.indexOf("=");
      if (at > 0) conf[section][line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  const mounts = fragment.autoexec || ["mount c c", ...(hasD ? ["mount d d"] : [])];
  let text = "";
  for (const [section, keys] of Object.entries(conf)) {
    text += `[${section}]\n`;
    for (const [key, value] of Object.entries(keys)) text += `${key}=${value}\n`;
  }
  return text + "[autoexec]\n" + [...mounts, "c:", "call RUN.BAT", `echo ${MARKER}`].join("\n") + "\n";
}

function collect(folder, prefix, out) {
  for (const name of fs.readdirSync(folder)) {
    const full = path.join(folder, name);
    if (fs.statSync(full).isDirectory()) collect(full, `${prefix}${name}/`, out);
    else out.push({ path: prefix + name, contents: new Uint8Array(fs.readFileSync(full)) });
  }
}

function treeFiles(node, prefix, out) {
  for (const child of node.nodes || []) {
    const name = prefix + child.name;
    if (child.nodes === null) out.push(name); else { out.push(name + "/"); treeFiles(child, name + "/", out); }
  }
}

// One run in this process: writes the drives and images into OUT.
// DOSBOXX_CRASH_RUNS=N makes the first N attempts crash as the WebAssembly
// build does, so that the repeat itself can be tested.
async function child(caseDir, fragmentText, out) {
  if (Number(process.env.DOSBOXX_ATTEMPT) <= Number(process.env.DOSBOXX_CRASH_RUNS || 0)) {
    process.stderr.write("RuntimeError: unreachable (made by DOSBOXX_CRASH_RUNS)\n");
    process.exit(1);
  }
  require(emulatorsPath());
  const emulators = globalThis.emulators;
  emulators.pathPrefix = path.dirname(emulatorsPath()) + "/";
  const hasD = fs.existsSync(path.join(caseDir, "d"));
  const files = [];
  collect(path.join(caseDir, "c"), "c/", files);
  if (hasD) collect(path.join(caseDir, "d"), "d/", files);
  const images = fs.readdirSync(caseDir).filter((name) => name.endsWith(".img"));
  for (const name of images) files.push({ path: `img/${name}`, contents: new Uint8Array(fs.readFileSync(path.join(caseDir, name))) });

  const screen = [];
  const log = [];
  let ended;
  const done = new Promise((resolve) => { ended = resolve; });
  const ci = await emulators.dosboxXNode([{ dosboxConf: composeConf(fragmentText, hasD), jsdosConf: { version: "8.4.2" } }, ...files]);
  ci.events().onStdout((text) => {
    screen.push(text);
    if (text.split(/\r?\n/).some((line) => line.trim() === MARKER)) ended();
  });
  ci.events().onMessage((kind, ...args) => log.push(`${kind}: ${args.join(" ")}`));
  const timer = setTimeout(() => ended("timeout"), RUN_SECONDS * 1000);
  const why = await done;
  clearTimeout(timer);
  fs.writeFileSync(path.join(out, "console.txt"), screen.join(""));
  fs.writeFileSync(path.join(out, "dosboxx.log"), log.join("\n") + "\n");
  if (why === "timeout") { process.stderr.write(`no end marker after ${RUN_SECONDS} s\n`); process.exit(3); }

  const names = [];
  treeFiles(await ci.fsTree(), "", names);
  for (const name of names) {
    if (!/^(c|d|img)\//.test(name)) continue;
    const target = path.join(out, name);
    if (name.endsWith("/")) { fs.mkdirSync(target, { recursive: true }); continue; }
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, await ci.fsReadFile(name));
  }
  fs.mkdirSync(path.join(out, "c"), { recursive: true });
  if (hasD) fs.mkdirSync(path.join(out, "d"), { recursive: true });
  process.exit(0);
}

// Repeats crashed runs in fresh processes, then puts the last good run's
// files in place of the case's drives and images.
function parent(caseDir, fragmentFile) {
  for (let attempt = 1; attempt <= ATTEMPTS; ++attempt) {
    const out = fs.mkdtempSync(path.join(caseDir, ".run-"));
    // The emulator's WebAssembly (7.8 MB) compiled by V8's baseline compiler
    // alone: a run lasts a second or two, too short for the optimising tier
    // to repay what compiling in the background costs (half the run's CPU).
    const result = spawnSync(process.execPath, ["--liftoff-only", __filename, "--child", caseDir, fragmentFile || "", out],
      { encoding: "utf8", timeout: (RUN_SECONDS + 15) * 1000, env: { ...process.env, DOSBOXX_ATTEMPT: String(attempt) } });
    const logFile = path.join(out, "dosboxx.log");
    const log = fs.existsSync(logFile) ? fs.readFileSync(logFile, "utf8") : "";
    const crashed = /RuntimeError: unreachable/.test(`${result.stderr}${result.stdout}${log}`);
    for (const name of ["console.txt", "dosboxx.log"]) {
      if (fs.existsSync(path.join(out, name))) fs.copyFileSync(path.join(out, name), path.join(caseDir, name));
    }
    if (result.status === 0 && !crashed) {
      for (const drive of ["c", "d"]) {
        if (!fs.existsSync(path.join(out, drive))) continue;
        fs.rmSync(path.join(caseDir, drive), { recursive: true, force: true });
        fs.renameSync(path.join(out, drive), path.join(caseDir, drive));
      }
      const images = path.join(out, "img");
      if (fs.existsSync(images)) for (const name of fs.readdirSync(images)) fs.copyFileSync(path.join(images, name), path.join(caseDir, name));
      fs.rmSync(out, { recursive: true, force: true });
      if (attempt > 1) process.stderr.write(`note: ${attempt - 1} crashed run(s) of the WebAssembly build repeated\n`);
      return 0;
    }
    fs.rmSync(out, { recursive: true, force: true });
    if (!crashed) {
      process.stderr.write(`DOSBox-X run failed (status ${result.status}, signal ${result.signal}): ${result.stderr}`);
      return 1;
    }
  }
  process.stderr.write(`DOSBox-X crashed ${ATTEMPTS} times in a row\n`);
  return 2;
}

if (process.argv[2] === "--child") {
  const [caseDir, fragmentFile, out] = process.argv.slice(3);
  child(caseDir, fragmentFile ? fs.readFileSync(fragmentFile, "utf8") : "", out)
    .catch((error) => { process.stderr.write(`${error && error.stack || error}\n`); process.exit(1); });
} else if (process.argv.length >= 3) {
  process.exit(parent(path.resolve(process.argv[2]), process.argv[3] && path.resolve(process.argv[3])));
} else {
  process.stderr.write("usage: run.js CASE [CONF-FRAGMENT]\n");
  process.exit(64);
}
