// The art manifest and the voice table of the letters group.
export const header = (what) => `# ${what} of the letters and numbers lessons.\n# Made by tools/letters/make_letters.mjs from tools/letters/letters.json: edit the data, not this file.\n`;

export function artManifest(data) {
  const lines = [header('Pictures'), '# id                      source                                   width height'];
  const row = (id, src, w, h) => lines.push(`${id.padEnd(25)} ${src.padEnd(40)} ${w} ${h}`);
  lines.push('', '# Interface pieces');
  for (const [id, src, w, h] of data.art) row(id, src, w, h);
  for (const lesson of data.lessons) {
    lines.push('', `# ${lesson.name}`);
    for (const item of lesson.items) {
      row(`letters_${item.id}_t`, `svg:letters/strokes/${item.id}_t.svg`, data.size.box[0], data.size.box[1]);
      item.layout.forEach((st, k) => {
        row(`letters_${item.id}_s${k + 1}`, `svg:letters/strokes/${item.id}_s${k + 1}.svg`, st.w, st.h);
        row(`letters_${item.id}_g${k + 1}`, `svg:letters/strokes/${item.id}_g${k + 1}.svg`, st.w, st.h);
      });
      if (item.picture) row(`letters_${item.id}_pic`, `emoji:${item.picture}`, data.sample.picture, data.sample.picture);
    }
  }
  return `${lines.join('\n')}\n`;
}

export function voiceTable(data) {
  const lines = [header('Spoken item names and sample words').trimEnd()];
  for (const lesson of data.lessons) {
    lines.push(`# ${lesson.name}`);
    for (const item of lesson.items) {
      lines.push(`letters_${item.id}\t${lesson.lang}\t${item.say}`);
      if (item.word) lines.push(`letters_${item.id}_word\t${lesson.lang}\t${item.word}`);
    }
  }
  return `${lines.join('\n')}\n`;
}
