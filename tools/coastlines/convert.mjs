// Turns Natural Earth's 1:110m land polygons, as TopoJSON from the npm package
// world-atlas, into the program's compact coastline file.
//
//   node convert.mjs land-110m.json coastlines.bin
//
// The rings of the land polygons become lines of points in hundredths of a
// degree. A ring is cut where it crosses the antimeridian, and the stretches
// that run along the antimeridian (where Natural Earth cuts Asia and the
// islands about 180 degrees) are left out: they are no coastline.
//
// File layout (all integers are unsigned LEB128 varints; "signed" values are
// zigzag-encoded first, 2n for n >= 0 and -2n - 1 for n < 0):
//   the 8 bytes "UMCOAST1"
//   the number of lines
//   for each line: the number of points, then for each point the signed
//   change of longitude (east positive) and of latitude (north positive) from
//   the line's previous point, in hundredths of a degree; the first point's
//   change is from (0, 0).
import { readFileSync } from "node:fs";
import { writeFileAside } from "../write_file_aside.mjs";

const [, , sourcePath, targetPath] = process.argv;
if (!sourcePath || !targetPath) {
  console.error("usage: node convert.mjs LAND_TOPOJSON OUTPUT");
  process.exit(2);
}

const topology = JSON.parse(readFileSync(sourcePath, "utf8"));
const [scaleX, scaleY] = topology.transform.scale;
const [translateX, translateY] = topology.transform.translate;

// TopoJSON arcs are quantized and delta-encoded.
const arcs = topology.arcs.map((arc) => {
  let x = 0;
  let y = 0;
  return arc.map(([dx, dy]) => {
    x += dx;
    y += dy;
    return [x * scaleX + translateX, y * scaleY + translateY];
  });
});

function arcPoints(index) {
  return index >= 0 ? arcs[index] : arcs[~index].slice().reverse();
}

function ringPoints(ring) {
  const points = [];
  for (const index of ring) {
    const part = arcPoints(index);
    points.push(...(points.length === 0 ? part : part.slice(1)));
  }
  return points;
}

const onEdge = (longitude) => Math.abs(Math.abs(longitude) - 180) < 1e-9;

// Cuts a ring at the antimeridian and drops the stretches along it.
function coastPieces(points) {
  const pieces = [];
  let current = [points[0]];
  const finish = () => {
    if (current.length >= 2) pieces.push(current);
    current = [];
  };
  for (let i = 1; i < points.length; i++) {
    const [fromX, fromY] = points[i - 1];
    const [toX, toY] = points[i];
    if (onEdge(fromX) && onEdge(toX)) {
      finish();
      current = [points[i]];
      continue;
    }
    if (Math.abs(toX - fromX) > 180) {
      const edge = fromX > 0 ? 180 : -180;
      const unwrapped = toX + 2 * edge;
      const fraction = (edge - fromX) / (unwrapped - fromX);
      const latitude = fromY + fraction * (toY - fromY);
      current.push([edge, latitude]);
      finish();
      current = [[-edge, latitude]];
    }
    current.push(points[i]);
  }
  finish();
  return pieces;
}

const lines = [];
for (const geometry of topology.objects.land.geometries) {
  const polygons = geometry.type === "Polygon" ? [geometry.arcs] : geometry.arcs;
  for (const polygon of polygons) {
    for (const ring of polygon) {
      for (const piece of coastPieces(ringPoints(ring))) {
        // Hundredths of a degree; repeated points dropped.
        const quantized = [];
        for (const [x, y] of piece) {
          const point = [Math.round(x * 100), Math.round(y * 100)];
          const last = quantized[quantized.length - 1];
          if (!last || last[0] !== point[0] || last[1] !== point[1]) quantized.push(point);
        }
        if (quantized.length >= 2) lines.push(quantized);
      }
    }
  }
}

const bytes = [];
const unsigned = (value) => {
  do {
    let byte = value & 0x7f;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    bytes.push(byte);
  } while (value > 0);
};
const signed = (value) => unsigned(value >= 0 ? 2 * value : -2 * value - 1);

for (const character of "UMCOAST1") bytes.push(character.charCodeAt(0));
unsigned(lines.length);
let pointCount = 0;
for (const line of lines) {
  unsigned(line.length);
  let previousX = 0;
  let previousY = 0;
  for (const [x, y] of line) {
    signed(x - previousX);
    signed(y - previousY);
    previousX = x;
    previousY = y;
  }
  pointCount += line.length;
}

writeFileAside(targetPath, bytes);
console.log(`${targetPath}: ${lines.length} lines, ${pointCount} points, ${bytes.length} bytes`);
