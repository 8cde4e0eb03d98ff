#!/usr/bin/env node
// Peer benchmark: intersect two range lists with npm multi-integer-range.
// usage: node peer_mir.js A_FILE B_FILE [OUT_FILE]
// Reads both files, parses both lists, intersects them and writes the
// result (multi-integer-range's own text form, pairs as "x-y") plus a
// newline to OUT_FILE, or to stdout when OUT_FILE is absent.
import { readFileSync, writeFileSync } from 'node:fs';
import { parse, intersect, stringify } from 'multi-integer-range';

const [aPath, bPath, outPath] = process.argv.slice(2);
if (!aPath || !bPath) {
  process.stderr.write('usage: node peer_mir.js A_FILE B_FILE [OUT_FILE]\n');
  process.exit(2);
}
const a = parse(readFileSync(aPath, 'latin1'));
const b = parse(readFileSync(bPath, 'latin1'));
const text = stringify(intersect(a, b)) + '\n';
if (outPath) writeFileSync(outPath, text);
else writeFileSync(1, text);
