#!/usr/bin/env node
// Rasterises one art group. A manifest line is
//     id  source  width  height
// where source is `emoji:NAME` (a picture of the pinned emoji set) or `svg:PATH` (one of our own
// SVGs, PATH relative to assets/art), and width x height is the size in pixels at which the game
// draws it on a 1920x1080 screen. Writes <out>/<id>.png for every line and the group's fragment
// {"id": {"file", "width", "height"}}. Every line is checked before anything is drawn, so a
// misspelt icon name stops the build naming the manifest, the line and the name.
//
// usage: art.mjs --manifest FILE --icons icons.json --svg-root DIR --out DIR --fragment FILE
//                [--depfile FILE]
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import {
  Problems, StepError, checkUniqueIds, forEachLimited, idPattern, readManifest, removeDropped,
  requireTools, run, runStep, writeDepfile, writeJson,
} from './common.mjs';

const maxSide = 4096;

function parseManifest(file, problems) {
  const entries = [];
  for (const { lineNo, text } of readManifest(file)) {
    const fields = text.trim().split(/\s+/);
    if (fields.length !== 4) {
      problems.add(file, lineNo, `expected 'id source width height', got ${fields.length} field(s)`);
      continue;
    }
    const [id, source, w, h] = fields;
    const width = Number(w);
    const height = Number(h);
    if (!idPattern.test(id)) problems.add(file, lineNo, `id '${id}' must be lower-case letters, digits and '_'`);
    for (const [name, v, raw] of [['width', width, w], ['height', height, h]]) {
      if (!Number.isInteger(v) || v < 1 || v > maxSide) {
        problems.add(file, lineNo, `${name} '${raw}' must be a whole number of pixels from 1 to ${maxSide}`);
      }
    }
    const m = /^(emoji|svg):(.+)$/.exec(source);
    if (!m) {
      problems.add(file, lineNo, `source '${source}' must be emoji:NAME or svg:PATH`);
      continue;
    }
    entries.push({ lineNo, id, kind: m[1], name: m[2], width, height });
  }
  checkUniqueIds(entries, file, problems);
  return entries;
}

function loadIconSet(file) {
  try {
    const set = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (!set || typeof set.icons !== 'object') throw new Error('no "icons" table');
    return set;
  } catch (e) {
    throw new StepError(`cannot read the icon set ${file}: ${e.message} (run tools/fetch_art.sh)`);
  }
}

// Resolves a name through the set's aliases into one SVG, laid out in a width x height box with
// the icon centred and its proportions kept.
function emojiSvg(set, name, width, height) {
  let hFlip = false;
  let vFlip = false;
  let rotate = 0;
  let props = {};
  let current = name;
  for (let depth = 0; depth < 8; depth++) {
    if (set.icons[current]) {
      props = { ...set.icons[current], ...props };
      break;
    }
    const alias = set.aliases && set.aliases[current];
    if (!alias) return null;
    const { parent, hFlip: h, vFlip: v, rotate: r, ...rest } = alias;
    if (h) hFlip = !hFlip;
    if (v) vFlip = !vFlip;
    rotate += r || 0;
    props = { ...rest, ...props };
    current = parent;
  }
  if (typeof props.body !== 'string') return null;
  const left = props.left ?? set.left ?? 0;
  const top = props.top ?? set.top ?? 0;
  const w = props.width ?? set.width ?? 16;
  const h = props.height ?? set.height ?? 16;
  if (rotate % 4 !== 0) throw new StepError(`icon '${name}' is a rotated alias, which the art step does not draw`);
  let body = props.body;
  if (hFlip || vFlip) {
    const sx = hFlip ? -1 : 1;
    const sy = vFlip ? -1 : 1;
    const tx = hFlip ? 2 * left + w : 0;
    const ty = vFlip ? 2 * top + h : 0;
    body = `<g transform="translate(${tx} ${ty}) scale(${sx} ${sy})">${body}</g>`;
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
    `width="${width}" height="${height}" viewBox="${left} ${top} ${w} ${h}">${body}</svg>`;
}

// Our own SVGs are drawn for the size the manifest gives; a different shape would come out
// squashed, so it is refused rather than stretched.
function checkOwnSvgShape(text, width, height) {
  const root = /<svg\b[^>]*>/s.exec(text);
  if (!root) return 'has no <svg> element';
  const vb = /\bviewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)\s*["']/.exec(root[0]);
  if (!vb) return 'has no viewBox on its <svg> element';
  const vw = Number(vb[3]);
  const vh = Number(vb[4]);
  if (!(vw > 0 && vh > 0)) return 'has an empty viewBox';
  const drawn = width / height;
  const own = vw / vh;
  if (Math.abs(drawn - own) / own > 0.02) {
    return `is ${vw}x${vh} (aspect ${own.toFixed(3)}) but is drawn at ${width}x${height} (aspect ${drawn.toFixed(3)})`;
  }
  return null;
}

async function main() {
  const { values: a } = parseArgs({
    options: {
      manifest: { type: 'string' }, icons: { type: 'string' }, 'svg-root': { type: 'string' },
      out: { type: 'string' }, fragment: { type: 'string' }, depfile: { type: 'string' },
    },
  });
  for (const k of ['manifest', 'icons', 'svg-root', 'out', 'fragment']) {
    if (!a[k]) throw new StepError(`missing --${k}`);
  }
  requireTools([{ cmd: 'rsvg-convert', pkg: 'librsvg2-bin' }]);

  const problems = new Problems();
  const entries = parseManifest(a.manifest, problems);
  problems.throwIfAny();

  const needsSet = entries.some((e) => e.kind === 'emoji');
  const set = needsSet ? loadIconSet(a.icons) : null;
  const svgRoot = path.resolve(a['svg-root']);
  const deps = [a.manifest];
  if (needsSet) deps.push(a.icons);

  for (const e of entries) {
    if (e.kind === 'emoji') {
      e.svg = emojiSvg(set, e.name, e.width, e.height);
      if (!e.svg) problems.add(a.manifest, e.lineNo, `no icon named '${e.name}' in the emoji set (id '${e.id}')`);
      continue;
    }
    const file = path.resolve(svgRoot, e.name);
    if (path.isAbsolute(e.name) || !file.startsWith(svgRoot + path.sep)) {
      problems.add(a.manifest, e.lineNo, `svg path '${e.name}' must stay inside ${svgRoot}`);
      continue;
    }
    let text;
    try {
      text = fs.readFileSync(file, 'utf8');
    } catch {
      problems.add(a.manifest, e.lineNo, `no SVG file '${e.name}' under ${svgRoot} (id '${e.id}')`);
      continue;
    }
    deps.push(file);
    const shape = checkOwnSvgShape(text, e.width, e.height);
    if (shape) problems.add(a.manifest, e.lineNo, `${e.name} ${shape}`);
    e.svg = text;
  }
  problems.throwIfAny();

  fs.mkdirSync(a.out, { recursive: true });
  await forEachLimited(entries, async (e) => {
    const png = path.join(a.out, `${e.id}.png`);
    const tmp = `${png}.tmp${process.pid}`;
    try {
      await run('rsvg-convert', ['-w', String(e.width), '-h', String(e.height), '-f', 'png', '-o', tmp],
        { input: e.svg });
      fs.renameSync(tmp, png);
    } catch (err) {
      fs.rmSync(tmp, { force: true });
      throw new StepError(`${a.manifest}:${e.lineNo}: drawing '${e.id}' failed: ${err.message}`);
    }
  });

  const fragment = {};
  for (const e of entries) fragment[e.id] = { file: `${e.id}.png`, width: e.width, height: e.height };
  removeDropped(a.fragment, a.out, new Set(Object.keys(fragment)));
  writeJson(a.fragment, fragment);
  if (a.depfile) writeDepfile(a.depfile, a.fragment, deps);
}

runStep('art', main);
