#!/usr/bin/env node
// Writes CREDITS.txt: the emoji set's name, author and licence as its package states them, and
// the espeak-ng voices the spoken lines were made with.
//
// usage: credits.mjs --art-cache DIR --licence FILE --out CREDITS.txt VOICE_TSV...
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { StepError, readManifest, requireTools, run, runStep, voices, writeFileAtomic } from './common.mjs';

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    throw new StepError(`cannot read ${file}: ${e.message} (run tools/fetch_art.sh)`);
  }
}

async function main() {
  const { values: a, positionals } = parseArgs({
    options: { 'art-cache': { type: 'string' }, licence: { type: 'string' }, out: { type: 'string' } },
    allowPositionals: true,
  });
  for (const k of ['art-cache', 'licence', 'out']) if (!a[k]) throw new StepError(`missing --${k}`);
  requireTools([{ cmd: 'espeak-ng', pkg: 'espeak-ng' }]);

  const info = readJson(path.join(a['art-cache'], 'info.json'));
  const pkg = readJson(path.join(a['art-cache'], 'package.json'));
  const licenceText = fs.readFileSync(a.licence, 'utf8').trim();
  const spdx = (info.license && info.license.spdx) || pkg.license;
  if (spdx !== 'MIT') {
    throw new StepError(`the emoji package now says its licence is '${spdx}', not MIT; check it before shipping`);
  }

  const langs = new Set();
  for (const file of positionals) {
    for (const { text } of readManifest(file)) langs.add(text.split('\t')[1]?.trim());
  }
  const versionLine = (await run('espeak-ng', ['--version'])).stdout;
  const espeakVersion = `eSpeak NG ${(/\d+\.\d+(\.\d+)?/.exec(versionLine) || ['(unknown version)'])[0]}`;
  const voiceLines = Object.entries(voices)
    .filter(([lang]) => langs.has(lang))
    .map(([lang, v]) => `  - ${v.name}: espeak-ng voice "${lang}" with the "${v.espeak.split('+')[1]}" variant`);

  const text = `Baghche — credits
=================

Pictures
--------
Animal and object pictures: ${info.name} (${pkg.name} ${pkg.version}),
by ${info.author.name} (Microsoft Fluent Emoji, ${info.author.url}),
packaged for Iconify (${pkg.homepage}).
Licence: ${info.license.title} (${info.license.url}).

${licenceText}

The train, buttons, panels, logo and scenery are the game's own drawings.

Voices
------
Spoken titles, praise and prompts were made with ${espeakVersion}
(https://github.com/espeak-ng/espeak-ng, GPL-3.0-or-later), using:
${voiceLines.join('\n')}

Sound effects and music
-----------------------
All effects and tunes are the game's own, made with SoX (Sound eXchange).
`;
  writeFileAtomic(a.out, text);
}

runStep('credits', main);
