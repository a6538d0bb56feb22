#!/usr/bin/env node
// Joins the groups' fragments into one index.json. Groups are kept in separate files so each
// engineer owns their own, which makes a clash of ids possible: it stops the build naming both.
//
// usage: merge_index.mjs --out index.json FRAGMENT...
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { StepError, runStep, writeJson } from './common.mjs';

async function main() {
  const { values: a, positionals } = parseArgs({ options: { out: { type: 'string' } }, allowPositionals: true });
  if (!a.out) throw new StepError('missing --out');
  const merged = {};
  const owner = {};
  const clashes = [];
  for (const file of positionals) {
    let fragment;
    try {
      fragment = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (e) {
      throw new StepError(`cannot read fragment ${file}: ${e.message}`);
    }
    const group = path.basename(file, '.json');
    for (const [id, entry] of Object.entries(fragment)) {
      if (owner[id]) clashes.push(`id '${id}' is made by both ${owner[id]} and ${group}`);
      owner[id] = group;
      merged[id] = entry;
    }
  }
  if (clashes.length) throw new StepError(clashes.join('\n'));
  const sorted = Object.fromEntries(Object.keys(merged).sort().map((id) => [id, merged[id]]));
  writeJson(a.out, sorted);
}

runStep('merge_index', main);
