// A contact sheet of one lesson for whoever draws the strokes: each item's letter in the font
// beside its strokes, numbered and coloured in writing order, with the start of each marked.
import { pathPoints } from './geometry.mjs';

const colours = ['#e6194b', '#3cb44b', '#4363d8', '#f58231', '#911eb4', '#42d4f4', '#f032e6', '#9a6324'];

export function previewSheet(data, lesson) {
  const cols = 6, cw = 620, ch = 330, s = 0.36;
  const rows = Math.ceil(lesson.items.length / cols);
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${cols * cw}" height="${rows * ch}" viewBox="0 0 ${cols * cw} ${rows * ch}">`,
    `<rect width="100%" height="100%" fill="white"/>`];
  lesson.items.forEach((item, i) => {
    const x0 = (i % cols) * cw, y0 = Math.floor(i / cols) * ch;
    const font = lesson.isEn ? 'DejaVu Sans' : 'Noto Sans Arabic';
    out.push(`<rect x="${x0 + 2}" y="${y0 + 2}" width="${cw - 4}" height="${ch - 4}" fill="none" stroke="#ddd"/>`);
    out.push(`<text x="${x0 + 130}" y="${y0 + 230}" font-family="${font}" font-size="190" text-anchor="middle" fill="#999">${item.char}</text>`);
    out.push(`<text x="${x0 + 10}" y="${y0 + 30}" font-family="DejaVu Sans" font-size="22" fill="#444">${item.index} ${item.id}</text>`);
    const cx = x0 + 430, cy = y0 + ch / 2;
    const to = (p) => [cx + p[0] * s, cy - p[1] * s];
    out.push(`<rect x="${cx - (data.size.box[0] * s) / 2}" y="${cy - (data.size.box[1] * s) / 2}" width="${data.size.box[0] * s}" height="${data.size.box[1] * s}" fill="none" stroke="#eee"/>`);
    item.prims.forEach((p, k) => {
      const c = colours[k % colours.length];
      const pts = pathPoints(p, 4).map(to);
      if (p.kind === 'dot') out.push(`<circle cx="${pts[0][0]}" cy="${pts[0][1]}" r="${(p.r || data.size.dot) * s}" fill="${c}" opacity="0.8"/>`);
      else out.push(`<polyline points="${pts.map((q) => q.join(',')).join(' ')}" fill="none" stroke="${c}" stroke-width="${data.size.width * s}" stroke-linecap="round" opacity="0.75"/>`);
      const a = pts[0];
      out.push(`<circle cx="${a[0]}" cy="${a[1]}" r="9" fill="black"/><text x="${a[0]}" y="${a[1] + 5}" font-size="13" fill="white" text-anchor="middle" font-family="DejaVu Sans">${k + 1}</text>`);
      if (p.kind !== 'dot') {
        const e = pts[pts.length - 1];
        out.push(`<circle cx="${e[0]}" cy="${e[1]}" r="4" fill="black"/>`);
      }
    });
  });
  out.push('</svg>');
  return `${out.join('\n')}\n`;
}
