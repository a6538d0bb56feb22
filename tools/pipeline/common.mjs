// Shared pieces of the asset steps: reading manifests, running the converters, writing the
// per-group index fragments that merge_index.mjs joins. Every step reports problems in our own
// files as "file:line: reason" and exits 1, so the build stops with a message a person can act on.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export class StepError extends Error {}

// Runs main() and turns a StepError (or any failure) into one clear line per problem and exit 1.
export async function runStep(name, main) {
  try {
    await main();
  } catch (e) {
    const usage = e && typeof e.code === 'string' && e.code.startsWith('ERR_PARSE_ARGS');
    const text = e instanceof StepError || usage ? e.message : (e && e.stack) || String(e);
    for (const line of text.split('\n')) process.stderr.write(`${name}: ${line}\n`);
    process.exit(1);
  }
}

// Looks the programs up on PATH before any work starts, naming the Debian package to install.
export function requireTools(tools) {
  const dirs = (process.env.PATH || '').split(path.delimiter).filter(Boolean);
  const missing = tools.filter(({ cmd }) => !dirs.some((d) => {
    try {
      fs.accessSync(path.join(d, cmd), fs.constants.X_OK);
      return true;
    } catch {
      return false;
    }
  }));
  if (missing.length) {
    throw new StepError(missing.map(({ cmd, pkg }) =>
      `'${cmd}' is not installed (Debian package ${pkg}; ./x setup installs it)`).join('\n'));
  }
}

// Reads a manifest into {lineNo, text} records, skipping blank lines and '#' comments.
export function readManifest(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    throw new StepError(`cannot read ${file}: ${e.message}`);
  }
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  return text.split(/\r?\n/)
    .map((line, i) => ({ lineNo: i + 1, text: line }))
    .filter(({ text: t }) => t.trim() !== '' && !t.trimStart().startsWith('#'));
}

// The espeak-ng voice for each language a voice line may name: the female variant, higher and
// softer than the default male one.
export const voices = {
  fa: { espeak: 'fa+f3', name: 'Persian' },
  en: { espeak: 'en+f3', name: 'English' },
};

export const idPattern = /^[a-z0-9_]+$/;

// Collects problems so a manifest with several mistakes reports them all in one build.
export class Problems {
  constructor() { this.list = []; }
  add(file, lineNo, reason) { this.list.push(`${file}:${lineNo}: ${reason}`); }
  throwIfAny() { if (this.list.length) throw new StepError(this.list.join('\n')); }
}

export function checkUniqueIds(entries, file, problems) {
  const seen = new Map();
  for (const e of entries) {
    if (seen.has(e.id)) problems.add(file, e.lineNo, `id '${e.id}' already used on line ${seen.get(e.id)}`);
    else seen.set(e.id, e.lineNo);
  }
}

export function run(cmd, args, { input, cwd } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.on('error', (e) => reject(new StepError(`${cmd}: ${e.message}`)));
    child.on('close', (code, signal) => {
      const stdout = Buffer.concat(out).toString('utf8');
      const stderr = Buffer.concat(err).toString('utf8').trim();
      if (code === 0) resolve({ stdout, stderr });
      else reject(new StepError(`${cmd} ${args.join(' ')} failed (${signal || 'exit ' + code})${stderr ? ': ' + stderr : ''}`));
    });
    child.stdin.on('error', () => {});
    child.stdin.end(input === undefined ? '' : input);
  });
}

// Runs fn over items with at most `limit` at a time; the build already runs groups side by side,
// so a small limit keeps two cores from thrashing.
export async function forEachLimited(items, fn, limit = Math.min(4, os.cpus().length || 1)) {
  let next = 0;
  const errors = [];
  async function worker() {
    while (next < items.length) {
      const item = items[next++];
      try {
        await fn(item);
      } catch (e) {
        errors.push(e);
      }
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  if (errors.length) throw new StepError(errors.map((e) => e.message).join('\n'));
}

export async function clipSeconds(file) {
  const { stdout } = await run('soxi', ['-D', file]);
  const seconds = Number.parseFloat(stdout.trim());
  if (!(seconds > 0)) throw new StepError(`${file} has no length (soxi said '${stdout.trim()}')`);
  return Math.round(seconds * 1000) / 1000;
}

// Vorbis quality 5 keeps bells and voices clean at about 60 kbit/s mono.
export function quality(format) {
  return format === 'ogg' ? ['-C', '5'] : [];
}

export function writeFileAtomic(file, data) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.tmp${process.pid}`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
}

export function writeJson(file, value) {
  writeFileAtomic(file, JSON.stringify(value, null, 2) + '\n');
}

export function readJsonIfPresent(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
}

// A group's fragment lists the files it made; files of entries since removed are deleted so the
// installed tree never carries pictures or clips nothing refers to.
export function removeDropped(fragmentFile, outDir, keepIds) {
  const old = readJsonIfPresent(fragmentFile);
  if (!old || typeof old !== 'object') return;
  for (const [id, entry] of Object.entries(old)) {
    if (!keepIds.has(id) && entry && typeof entry.file === 'string' && !entry.file.includes('/')) {
      fs.rmSync(path.join(outDir, entry.file), { force: true });
    }
  }
}

// Make-style dependency file so the build reruns a group when a file it read changes.
export function writeDepfile(depfile, target, deps) {
  const esc = (p) => path.resolve(p).replace(/\$/g, '$$$$').replace(/([ #])/g, '\\$1');
  writeFileAtomic(depfile, `${esc(target)}: ${[...new Set(deps)].map(esc).join(' \\\n  ')}\n`);
}

export function makeTempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}
