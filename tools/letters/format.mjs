// JSON the way the repo's scene files are written: short objects and lists of numbers on one
// line, everything else one entry a line.
export function formatJson(value) {
  return `${fmt(value, '')}\n`;
}

const width = 120;

function fmt(v, indent) {
  const flat = JSON.stringify(v);
  if (flat === undefined) return 'null';
  if (typeof v !== 'object' || v === null) return flat;
  if (flat.length + indent.length <= width && !hasNestedObjectList(v)) return spaced(v);
  const inner = `${indent}  `;
  if (Array.isArray(v)) return `[\n${v.map((x) => inner + fmt(x, inner)).join(',\n')}\n${indent}]`;
  const entries = Object.entries(v).map(([k, x]) => `${inner}${JSON.stringify(k)}: ${fmt(x, inner)}`);
  return `{\n${entries.join(',\n')}\n${indent}}`;
}

// A list of objects always takes a line per object, so children and components stay legible.
function hasNestedObjectList(v) {
  const kids = Array.isArray(v) ? v : Object.values(v);
  return kids.some((x) => Array.isArray(x) && x.some((y) => y && typeof y === 'object' && !Array.isArray(y) && Object.keys(y).length > 2));
}

function spaced(v) {
  if (typeof v !== 'object' || v === null) return JSON.stringify(v);
  if (Array.isArray(v)) return `[${v.map(spaced).join(', ')}]`;
  return `{${Object.entries(v).map(([k, x]) => `${JSON.stringify(k)}: ${spaced(x)}`).join(', ')}}`;
}
