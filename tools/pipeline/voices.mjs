#!/usr/bin/env node
// Speaks one voice group. A line is `id<TAB>lang<TAB>text` with lang `fa` or `en`; the text is
// spoken by espeak-ng and then made a little slower and higher with sox, which children follow
// more easily than the voice's default pace. Writes <out>/<id>.ogg and the group's fragment
// {"id": {"file", "seconds"}}.
//
// usage: voices.mjs --tsv FILE --out DIR --fragment FILE
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import {
  Problems, StepError, checkUniqueIds, clipSeconds, forEachLimited, idPattern, makeTempDir,
  quality, readManifest, removeDropped, requireTools, run, runStep, voices, writeJson,
} from './common.mjs';


const espeakArgs = ['-s', '150', '-p', '60'];
// Pitch up a semitone and slow to 90%; the short pads keep a clip from starting or ending on a click.
const soxEffects = ['highpass', '80', 'pitch', '100', 'tempo', '-s', '0.9', 'norm', '-2', 'pad', '0.05', '0.1'];

function parseTsv(file, problems) {
  const entries = [];
  for (const { lineNo, text } of readManifest(file)) {
    const fields = text.split('\t');
    if (fields.length !== 3) {
      problems.add(file, lineNo, `expected 'id<TAB>lang<TAB>text', got ${fields.length} tab-separated field(s)`);
      continue;
    }
    const [id, lang, spoken] = fields.map((f) => f.trim());
    if (!idPattern.test(id)) problems.add(file, lineNo, `id '${id}' must be lower-case letters, digits and '_'`);
    if (!voices[lang]) problems.add(file, lineNo, `language '${lang}' must be one of ${Object.keys(voices).join(', ')}`);
    if (!spoken) problems.add(file, lineNo, `id '${id}' has no text to speak`);
    entries.push({ lineNo, id, lang, text: spoken });
  }
  checkUniqueIds(entries, file, problems);
  return entries;
}

async function main() {
  const { values: a } = parseArgs({
    options: { tsv: { type: 'string' }, out: { type: 'string' }, fragment: { type: 'string' },
      format: { type: 'string', default: 'ogg' } },
  });
  for (const k of ['tsv', 'out', 'fragment']) if (!a[k]) throw new StepError(`missing --${k}`);
  if (!['ogg', 'wav'].includes(a.format)) throw new StepError(`--format must be ogg or wav, not '${a.format}'`);
  requireTools([
    { cmd: 'espeak-ng', pkg: 'espeak-ng' }, { cmd: 'sox', pkg: 'sox' }, { cmd: 'soxi', pkg: 'sox' },
  ]);

  const problems = new Problems();
  const entries = parseTsv(a.tsv, problems);
  problems.throwIfAny();

  fs.mkdirSync(a.out, { recursive: true });
  const tmp = makeTempDir('baghche-voices-');
  const fragment = {};
  try {
    await forEachLimited(entries, async (e) => {
      const raw = path.join(tmp, `${e.id}.wav`);
      const clip = path.join(a.out, `${e.id}.${a.format}`);
      const part = path.join(tmp, `${e.id}.${a.format}`);
      try {
        // Text goes in on stdin so a line starting with '-' is never read as an option.
        await run('espeak-ng', ['-v', voices[e.lang].espeak, ...espeakArgs, '-b', '1', '-w', raw], { input: e.text });
        await run('sox', [raw, ...quality(a.format), part, ...soxEffects]);
        fs.copyFileSync(part, clip);
        fragment[e.id] = { file: `${e.id}.${a.format}`, seconds: await clipSeconds(clip) };
      } catch (err) {
        throw new StepError(`${a.tsv}:${e.lineNo}: speaking '${e.id}' failed: ${err.message}`);
      }
    });
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }

  const ordered = Object.fromEntries(entries.map((e) => [e.id, fragment[e.id]]));
  removeDropped(a.fragment, a.out, new Set(Object.keys(ordered)));
  writeJson(a.fragment, ordered);
}

runStep('voices', main);
