// How each stroke sits in its item: the picture's rectangle, the turn of a straight stroke,
// the start, end and centre points the tracing measures from, the touch area and the fill
// settings. Item space is glyph space: reference pixels, y up, origin at the item's centre.
import { add, boundsOf, deg, dirOf, len, pathPoints, radialLayout, round, scale, sub } from './geometry.mjs';

export function layoutItem(strokes, size) {
  return strokes.map((s) => layoutStroke(s, size));
}

function layoutStroke(s, size) {
  const half = size.width / 2;
  const pad = size.pad;
  if (s.kind === 'line') {
    const d = sub(s.to, s.from);
    const L = len(d);
    const w = Math.ceil(L + size.width + 2 * pad);
    const h = Math.ceil(size.width + 2 * pad);
    return {
      s, kind: 'line', w, h,
      centre: scale(add(s.from, s.to), 0.5),
      angle: round(Math.atan2(d[1], d[0]) / deg, 3),
      // The picture's own frame, turned with it: the stroke runs along x.
      local: { kind: 'line', from: [-L / 2, 0], to: [L / 2, 0] },
      // Start and end on the picture's edges, so that the fill (a share of the picture's
      // width) ends exactly under the finger.
      start: [-w / 2, 0], end: [w / 2, 0],
      hit: { at: [0, 0], size: [Math.ceil(L + size.width + 2 * size.hit), Math.ceil(size.width + 2 * size.hit)] },
      fill: { method: 'horizontal', origin: 0, clockwise: true },
      // Complete once the finger has gone 90% of the centre line (the start cap is behind it).
      values: { completePercent: round((w / 2 - L / 2 + 0.9 * L) / w, 5) },
    };
  }
  if (s.kind === 'arc') {
    const side = Math.ceil(2 * (s.radius + half + pad));
    const local = { kind: 'arc', centre: [0, 0], radius: s.radius, from: s.from, sweep: s.sweep };
    const b = boundsOf([local], half + size.hit, 0);
    const radial = radialLayout(s, half);
    return {
      s, kind: 'arc', w: side, h: side,
      centre: s.centre, angle: 0, local,
      start: scale(dirOf(s.from), s.radius), end: scale(dirOf(s.from + s.sweep), s.radius),
      hit: { at: [(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2], size: [Math.ceil(b.x1 - b.x0), Math.ceil(b.y1 - b.y0)] },
      fill: { method: 'radial360', origin: radial.fillOrigin, clockwise: radial.fillClockwise },
      values: { isRadial: true, completePercent: radial.completePercent, totalDegree: radial.totalDegree, radialOffset: radial.radialOffset },
    };
  }
  const r = s.r || size.dot;
  const side = Math.ceil(2 * (r + pad));
  return {
    s, kind: 'dot', w: side, h: side,
    centre: s.at, angle: 0, local: { kind: 'dot', at: [0, 0], r },
    start: [0, 0], end: [0, 0],
    hit: { at: [0, 0], size: [Math.ceil(2 * (r + size.hit)), Math.ceil(2 * (r + size.hit))] },
    fill: { method: 'radial360', origin: 0, clockwise: true },
    values: { isDot: true },
  };
}

// Where a finger (or the hint hand) goes to trace the stroke, in item space.
export function tracePoints(st, step) {
  return pathPoints(st.s, step);
}

