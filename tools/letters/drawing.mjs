// The pictures of the letters: each stroke's own picture (white, so the colour chooser can tint
// it), its guide marks, and the grey track of the whole letter that shows what is still to
// trace. Every picture is drawn from the laid-out strokes of geometry.mjs.
import { add, dirOf, pathPoints, round, scale, sub, len } from './geometry.mjs';

export const look = {
  trackRim: '#b7c3d9',
  trackFill: '#eef2f9',
  strokeRim: '#d6d6d6',
  strokeCore: '#ffffff',
  guide: '#7f93bb',
  start: '#23b26d',
};

const n = (v) => round(v, 2);

function svg(w, h, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">\n${body}</svg>\n`;
}

// The centre line of a stroke as an SVG path, in a picture whose centre is `origin` (glyph
// space, y up) and whose size is w x h.
function pathData(s, origin, w, h) {
  const to = (p) => [n(w / 2 + p[0] - origin[0]), n(h / 2 - (p[1] - origin[1]))];
  if (s.kind === 'line') {
    const a = to(s.from), b = to(s.to);
    return `M ${a[0]} ${a[1]} L ${b[0]} ${b[1]}`;
  }
  const a = to(add(s.centre, scale(dirOf(s.from), s.radius)));
  const b = to(add(s.centre, scale(dirOf(s.from + s.sweep), s.radius)));
  // y is flipped in SVG, so a left turn in glyph space is sweep-flag 0.
  const large = Math.abs(s.sweep) > 180 ? 1 : 0;
  const flag = s.sweep > 0 ? 0 : 1;
  return `M ${a[0]} ${a[1]} A ${n(s.radius)} ${n(s.radius)} 0 ${large} ${flag} ${b[0]} ${b[1]}`;
}

function tube(s, origin, w, h, width, colour) {
  if (s.kind === 'dot') {
    const c = [w / 2 + s.at[0] - origin[0], h / 2 - (s.at[1] - origin[1])];
    return `<circle cx="${n(c[0])}" cy="${n(c[1])}" r="${n(width / 2)}" fill="${colour}"/>\n`;
  }
  return `<path d="${pathData(s, origin, w, h)}" fill="none" stroke="${colour}" stroke-width="${n(width)}" stroke-linecap="round"/>\n`;
}

// One stroke's picture, centred on `origin`: a white tube with a light rim.
export function strokeSvg(s, origin, w, h, size) {
  const wide = s.kind === 'dot' ? (s.r || size.dot) * 2 : size.width;
  return svg(w, h, tube(s, origin, w, h, wide, look.strokeRim) + tube(s, origin, w, h, wide - 12, look.strokeCore));
}

// The guide marks of a stroke: a dotted centre line, an arrow head at its end and a green
// start point; a dot gets a small ring.
export function guideSvg(s, origin, w, h, size) {
  const to = (p) => [w / 2 + p[0] - origin[0], h / 2 - (p[1] - origin[1])];
  if (s.kind === 'dot') {
    const c = to(s.at);
    return svg(w, h, `<circle cx="${n(c[0])}" cy="${n(c[1])}" r="${n((s.r || size.dot) * 0.45)}" fill="none" stroke="${look.guide}" stroke-width="6" stroke-dasharray="7 7"/>\n`);
  }
  const pts = pathPoints(s, 4);
  const end = pts[pts.length - 1];
  // The arrow points along the last bit of the stroke.
  const back = pts[Math.max(0, pts.length - 6)];
  const dir = sub(end, back);
  const u = scale(dir, 1 / (len(dir) || 1));
  const v = [-u[1], u[0]];
  const head = 22;
  const tip = add(end, scale(u, 4));
  const wing1 = add(add(tip, scale(u, -head)), scale(v, head * 0.8));
  const wing2 = add(add(tip, scale(u, -head)), scale(v, -head * 0.8));
  const [t, a, b] = [to(tip), to(wing1), to(wing2)];
  const st = to(pts[0]);
  const body =
    `<path d="${pathData(s, origin, w, h)}" fill="none" stroke="${look.guide}" stroke-width="9" stroke-linecap="round" stroke-dasharray="0.1 22"/>\n` +
    `<path d="M ${n(a[0])} ${n(a[1])} L ${n(t[0])} ${n(t[1])} L ${n(b[0])} ${n(b[1])}" fill="none" stroke="${look.guide}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>\n` +
    `<circle cx="${n(st[0])}" cy="${n(st[1])}" r="15" fill="${look.start}" stroke="#ffffff" stroke-width="5"/>\n`;
  return svg(w, h, body);
}

// The whole letter in grey, under its strokes: a rim first, then the light inside, so that
// strokes that meet look like one letter.
export function trackSvg(strokes, w, h, size) {
  const origin = [0, 0];
  const rim = strokes.map((s) => tube(s, origin, w, h, (s.kind === 'dot' ? (s.r || size.dot) * 2 : size.width) + 16, look.trackRim)).join('');
  const inner = strokes.map((s) => tube(s, origin, w, h, (s.kind === 'dot' ? (s.r || size.dot) * 2 : size.width) + 2, look.trackFill)).join('');
  return svg(w, h, rim + inner);
}

