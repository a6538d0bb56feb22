#!/usr/bin/env node
// Makes one group of sound effects and tunes. A line is
//     id<TAB>seconds<TAB>recipe [arg...]
// where recipe is one of sound_recipes.sh's recipes (pop, click, sparkle, snap, whoosh, splash,
// squeak, cut, or `tune NAME` for a looping tune) and seconds the length it is made to. Writes
// <out>/<id>.ogg and the group's fragment {"id": {"file", "seconds"}}.
//
// usage: sounds.mjs --tsv FILE --recipes sound_recipes.sh --out DIR --fragment FILE
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import {
  Problems, StepError, checkUniqueIds, clipSeconds, forEachLimited, idPattern, makeTempDir,
  quality, readManifest, removeDropped, requireTools, run, runStep, writeJson,
} from './common.mjs';

// Beyond this a clip is surely a typo (a tune is 8 to 20 seconds, an effect well under one).
const maxSeconds = 60;

// Recipe names as the recipe script lists them: "pop", ..., "tune home", ...
async function knownRecipes(script) {
  const { stdout } = await run('bash', [script, '--list']);
  return new Set(stdout.split('\n').map((l) => l.trim()).filter(Boolean));
}

function parseTsv(file, problems, recipes) {
  const entries = [];
  for (const { lineNo, text } of readManifest(file)) {
    const fields = text.split('\t').map((f) => f.trim());
    if (fields.length !== 3) {
      problems.add(file, lineNo, `expected 'id<TAB>seconds<TAB>recipe [arg...]', got ${fields.length} tab-separated field(s)`);
      continue;
    }
    const [id, secondsText, recipeText] = fields;
    const seconds = Number(secondsText);
    if (!idPattern.test(id)) problems.add(file, lineNo, `id '${id}' must be lower-case letters, digits and '_'`);
    if (!(seconds > 0 && seconds <= maxSeconds)) {
      problems.add(file, lineNo, `seconds '${secondsText}' must be a number above 0 and at most ${maxSeconds}`);
    }
    const recipe = recipeText.split(/\s+/).filter(Boolean);
    const key = recipe[0] === 'tune' ? recipe.slice(0, 2).join(' ') : recipe[0];
    if (!recipe.length) problems.add(file, lineNo, `id '${id}' names no recipe`);
    else if (!recipes.has(key)) {
      problems.add(file, lineNo, `unknown recipe '${recipe.join(' ')}' (known: ${[...recipes].join(', ')})`);
    }
    entries.push({ lineNo, id, seconds, recipe });
  }
  checkUniqueIds(entries, file, problems);
  return entries;
}

async function main() {
  const { values: a } = parseArgs({
    options: {
      tsv: { type: 'string' }, recipes: { type: 'string' }, out: { type: 'string' },
      fragment: { type: 'string' }, format: { type: 'string', default: 'ogg' },
    },
  });
  for (const k of ['tsv', 'recipes', 'out', 'fragment']) if (!a[k]) throw new StepError(`missing --${k}`);
  if (!['ogg', 'wav'].includes(a.format)) throw new StepError(`--format must be ogg or wav, not '${a.format}'`);
  requireTools([{ cmd: 'bash', pkg: 'bash' }, { cmd: 'sox', pkg: 'sox' }, { cmd: 'soxi', pkg: 'sox' }]);

  const problems = new Problems();
  const entries = parseTsv(a.tsv, problems, await knownRecipes(a.recipes));
  problems.throwIfAny();

  fs.mkdirSync(a.out, { recursive: true });
  const tmp = makeTempDir('baghche-sounds-');
  const fragment = {};
  try {
    // Tunes take a couple of seconds each and effects a fraction, so two at a time is plenty
    // beside the other groups the build runs.
    await forEachLimited(entries, async (e) => {
      const wav = path.join(tmp, `${e.id}.wav`);
      const part = path.join(tmp, `${e.id}.${a.format}`);
      const clip = path.join(a.out, `${e.id}.${a.format}`);
      const [recipe, ...args] = e.recipe;
      try {
        await run('bash', [a.recipes, recipe, String(e.seconds), wav, ...args]);
        await run('sox', [wav, ...quality(a.format), part]);
        fs.copyFileSync(part, clip);
        fragment[e.id] = { file: `${e.id}.${a.format}`, seconds: await clipSeconds(clip) };
      } catch (err) {
        throw new StepError(`${a.tsv}:${e.lineNo}: making '${e.id}' failed: ${err.message}`);
      }
    }, 2);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }

  const ordered = Object.fromEntries(entries.map((e) => [e.id, fragment[e.id]]));
  removeDropped(a.fragment, a.out, new Set(Object.keys(ordered)));
  writeJson(a.fragment, ordered);
}

runStep('sounds', main);
