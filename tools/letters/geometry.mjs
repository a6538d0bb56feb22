// Stroke geometry shared by the pictures, the scene values, the hint animations and the play
// scripts, so that all of them are made from the same numbers.
//
// Glyph space: reference pixels (1920x1080 screen), y up, origin at the centre of the item box.
// A stroke is a straight line, a circular arc of at most 180 degrees (the tracing measures an
// unsigned angle, so a longer arc could never be completed) or a dot.

export const deg = Math.PI / 180;

export function dirOf(angleDeg) {
  return [Math.cos(angleDeg * deg), Math.sin(angleDeg * deg)];
}

export function add(a, b) { return [a[0] + b[0], a[1] + b[1]]; }
export function sub(a, b) { return [a[0] - b[0], a[1] - b[1]]; }
export function scale(a, s) { return [a[0] * s, a[1] * s]; }
export function len(a) { return Math.hypot(a[0], a[1]); }

// Expands one stroke description of the data file into primitive strokes.
//   {"path": [[x, y], ["L", x, y], ["A", cx, cy, sweep], ...]}   sweep in degrees, + turns left
//   {"dot": [x, y]}  or {"dot": [x, y], "r": radius} for a dot larger than the usual
// Every segment of a path is a stroke of its own; arcs over 180 degrees are cut in equal parts.
export function expandStroke(spec, where) {
  const easy = Boolean(spec.easy);
  if (spec.dot) return [{ kind: 'dot', at: spec.dot, r: spec.r, easy }];
  if (!Array.isArray(spec.path) || spec.path.length < 2) throw new Error(`${where}: a stroke is {"path": [...]} or {"dot": [x, y]}`);
  let pen = spec.path[0];
  const out = [];
  for (const seg of spec.path.slice(1)) {
    if (seg[0] === 'L') {
      const to = [seg[1], seg[2]];
      if (len(sub(to, pen)) < 1) throw new Error(`${where}: a line of no length`);
      out.push({ kind: 'line', from: pen, to, easy });
      pen = to;
    } else if (seg[0] === 'A') {
      const centre = [seg[1], seg[2]];
      const sweep = seg[3];
      const radius = len(sub(pen, centre));
      if (radius < 1 || !sweep) throw new Error(`${where}: an arc needs a radius and a sweep`);
      const start = Math.atan2(pen[1] - centre[1], pen[0] - centre[0]) / deg;
      const parts = Math.ceil(Math.abs(sweep) / 180 - 1e-9);
      for (let k = 0; k < parts; k++) {
        const from = start + (sweep * k) / parts;
        out.push({ kind: 'arc', centre, radius, from, sweep: sweep / parts, easy });
      }
      pen = add(centre, scale(dirOf(start + sweep), radius));
    } else {
      throw new Error(`${where}: unknown path segment ${JSON.stringify(seg)}`);
    }
  }
  return out;
}

// Points along a primitive stroke's centre line, from its start to its end.
export function pathPoints(s, step = 12) {
  if (s.kind === 'dot') return [s.at];
  if (s.kind === 'line') {
    const n = Math.max(1, Math.ceil(len(sub(s.to, s.from)) / step));
    return Array.from({ length: n + 1 }, (_, i) => add(s.from, scale(sub(s.to, s.from), i / n)));
  }
  const n = Math.max(1, Math.ceil((Math.abs(s.sweep) * deg * s.radius) / step));
  return Array.from({ length: n + 1 }, (_, i) => add(s.centre, scale(dirOf(s.from + (s.sweep * i) / n), s.radius)));
}

export function startOf(s) { return pathPoints(s)[0]; }
export function endOf(s) { const p = pathPoints(s); return p[p.length - 1]; }

// Bounding box of the drawn stroke (centre line widened by `half` on every side).
export function boundsOf(strokes, half, dotRadius) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const s of strokes) {
    const r = s.kind === 'dot' ? s.r || dotRadius : half;
    for (const p of pathPoints(s, 4)) {
      x0 = Math.min(x0, p[0] - r); y0 = Math.min(y0, p[1] - r);
      x1 = Math.max(x1, p[0] + r); y1 = Math.max(y1, p[1] + r);
    }
  }
  return { x0, y0, x1, y1 };
}

// The stroke grown by `k` about the point `o` (a dot keeps its size; only its place moves).
export function scaleStroke(s, o, k) {
  const at = (p) => add(o, scale(sub(p, o), k));
  if (s.kind === 'dot') return { ...s, at: at(s.at) };
  if (s.kind === 'line') return { ...s, from: at(s.from), to: at(s.to) };
  return { ...s, centre: at(s.centre), radius: s.radius * k };
}

export function moveStroke(s, d) {
  if (s.kind === 'dot') return { ...s, at: add(s.at, d) };
  if (s.kind === 'line') return { ...s, from: add(s.from, d), to: add(s.to, d) };
  return { ...s, centre: add(s.centre, d) };
}

// The radial fill starts on one of four sides of the picture (bottom, right, top, left) and
// turns from there; the stroke's own start is somewhere after that side. The angle between
// them is given to the tracing as `radialOffset`, which blends the measured angle so that the
// fill edge stays under the finger: with offset r = phi / 180 and totalDegree 360 - 2 phi the
// fill is (angle + phi) / 360, exactly the share of the turn that reaches the finger. phi is at
// least the start cap's own angle, so the round start of the stroke shows from the first touch.
const sideAngles = [-90, 0, 90, 180]; // fillOrigin 0 bottom, 1 right, 2 top, 3 left

export function radialLayout(s, half) {
  const cap = Math.asin(Math.min(1, half / s.radius)) / deg + 3;
  const ccw = s.sweep > 0;
  let best = null;
  sideAngles.forEach((side, origin) => {
    // How far the fill turns from this side before it reaches the stroke's start.
    let phi = ccw ? s.from - side : side - s.from;
    phi = ((phi % 360) + 360) % 360;
    if (phi >= cap && phi < cap + 90) best = { origin, phi };
  });
  const complete = 0.9;
  return {
    fillOrigin: best.origin,
    fillClockwise: !ccw,
    radialOffset: round(best.phi / 180, 5),
    totalDegree: round(360 - 2 * best.phi, 3),
    completePercent: round((best.phi + complete * Math.abs(s.sweep)) / 360, 5),
  };
}

export function round(v, places = 2) {
  const f = 10 ** places;
  const r = Math.round(v * f) / f;
  return Object.is(r, -0) ? 0 : r;
}
