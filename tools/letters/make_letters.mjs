#!/usr/bin/env node
// Makes everything of the letters and numbers lessons that follows from the stroke data in
// tools/letters/letters.json, so that a stroke's picture, its fill, its hint animation and the
// play scripts that trace it can never disagree:
//   assets/art/letters/strokes/*.svg   stroke pictures, guide marks, each letter's grey track
//   assets/art/letters.art             the group's art manifest (also the samples and UI pieces)
//   assets/voices/letters.tsv          item names and sample words
//   assets/templates/letters_<kind>.json   one item template per lesson kind
//   assets/anim/letters_<kind>.json        the hint-hand states of every stroke
//   assets/scenes/<lesson>.json            the four lesson scenes with their per-item values
//   tests/play/letters_<kind>.play/.expect  traces of the first items by pointer alone
//
// usage: make_letters.mjs            write the files
//        make_letters.mjs --check    exit 1 naming every file that differs from the data
//        make_letters.mjs --preview DIR   contact sheets of every lesson (strokes over the font)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { boundsOf, expandStroke, moveStroke, scaleStroke } from './geometry.mjs';
import { layoutItem } from './layout.mjs';
import { guideSvg, strokeSvg, trackSvg } from './drawing.mjs';
import { artManifest, voiceTable } from './manifests.mjs';
import { animSet, itemTemplate, lessonScene, playScript } from './scenes.mjs';
import { previewSheet } from './preview.mjs';
import { formatJson } from './format.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const strokeDir = 'assets/art/letters/strokes';

function fail(msg) {
  process.stderr.write(`make_letters: ${msg}\n`);
  process.exit(1);
}

function readData() {
  const file = path.join(here, 'letters.json');
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    fail(`cannot read ${file}: ${e.message}`);
  }
}

// Expands and centres every item's strokes in the item box.
function prepare(data) {
  const size = data.size;
  for (const lesson of data.lessons) {
    if (lesson.items.length !== lesson.count) fail(`${lesson.kind}: ${lesson.items.length} items, the lesson needs ${lesson.count}`);
    lesson.items.forEach((item, i) => {
      item.index = i + 1;
      item.id = `${lesson.kind}${String(i + 1).padStart(2, '0')}`;
      const where = `${lesson.kind} item ${i + 1} (${item.char})`;
      if (!item.strokes || !item.strokes.length) fail(`${where} has no strokes`);
      let strokes = item.strokes.flatMap((s, k) => expandStroke(s, `${where} stroke ${k + 1}`));
      // Every item is shown large: its centre lines grow to fill the box (up to a limit, so a
      // small letter does not turn into a different one next to its thick strokes).
      const line = boundsOf(strokes, 0, 0);
      const grow = Math.min(size.grow,
        (size.box[0] - size.margin - size.width) / Math.max(1, line.x1 - line.x0),
        (size.box[1] - size.margin - size.width) / Math.max(1, line.y1 - line.y0));
      strokes = strokes.map((s) => scaleStroke(s, [(line.x0 + line.x1) / 2, (line.y0 + line.y1) / 2], grow));
      const b = boundsOf(strokes, size.width / 2, size.dot);
      const shift = [-(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2];
      strokes = strokes.map((s) => moveStroke(s, shift));
      const w = b.x1 - b.x0, h = b.y1 - b.y0;
      if (w > size.box[0] - 20 || h > size.box[1] - 20) fail(`${where} is ${Math.round(w)}x${Math.round(h)}, larger than the box ${size.box.join('x')}`);
      item.prims = strokes;
      item.layout = layoutItem(strokes, size);
    });
  }
}

function outputs(data) {
  const files = new Map();
  const put = (rel, text) => files.set(rel, text);
  const size = data.size;
  for (const lesson of data.lessons) {
    for (const item of lesson.items) {
      put(`${strokeDir}/${item.id}_t.svg`, trackSvg(item.prims, size.box[0], size.box[1], size));
      item.layout.forEach((st, k) => {
        put(`${strokeDir}/${item.id}_s${k + 1}.svg`, strokeSvg(st.local, [0, 0], st.w, st.h, size));
        put(`${strokeDir}/${item.id}_g${k + 1}.svg`, guideSvg(st.local, [0, 0], st.w, st.h, size));
      });
    }
    const slots = Math.max(...lesson.items.map((it) => it.layout.length));
    lesson.slots = slots;
    put(`assets/templates/letters_${lesson.kind}.json`, formatJson(itemTemplate(data, lesson)));
    put(`assets/anim/letters_${lesson.kind}.json`, formatJson(animSet(data, lesson)));
    put(`assets/scenes/${lesson.scene}.json`, formatJson(lessonScene(data, lesson)));
    const play = playScript(data, lesson);
    put(`tests/play/letters_${lesson.kind}.play`, play.script);
    put(`tests/play/letters_${lesson.kind}.expect`, play.expect);
  }
  put('assets/art/letters.art', artManifest(data));
  put('assets/voices/letters.tsv', voiceTable(data));
  return files;
}

function main() {
  const args = process.argv.slice(2);
  const data = readData();
  prepare(data);
  if (args[0] === '--preview') {
    const dir = args[1] || fail('--preview needs a folder');
    fs.mkdirSync(dir, { recursive: true });
    for (const lesson of data.lessons) fs.writeFileSync(path.join(dir, `${lesson.kind}.svg`), previewSheet(data, lesson));
    return;
  }
  const files = outputs(data);
  const stale = [];
  // Stroke pictures no longer made from the data are stale too.
  const strokeAbs = path.join(root, strokeDir);
  const onDisk = fs.existsSync(strokeAbs) ? fs.readdirSync(strokeAbs).map((f) => `${strokeDir}/${f}`) : [];
  const dropped = onDisk.filter((f) => !files.has(f));
  for (const [rel, text] of files) {
    const abs = path.join(root, rel);
    const old = fs.existsSync(abs) ? fs.readFileSync(abs, 'utf8') : null;
    if (old === text) continue;
    if (args[0] === '--check') stale.push(rel);
    else {
      fs.mkdirSync(path.dirname(abs), { recursive: true });
      fs.writeFileSync(abs, text);
    }
  }
  if (args[0] === '--check') {
    stale.push(...dropped);
    if (stale.length) fail(`these files do not match tools/letters/letters.json (run tools/letters/make_letters.mjs):\n  ${stale.join('\n  ')}`);
    return;
  }
  for (const f of dropped) fs.rmSync(path.join(root, f));
}

main();
