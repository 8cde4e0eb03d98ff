#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Peer benchmark: npm multi-integer-range doing mirdal's job.
// usage: node peer_mir.js OPERATION A_FILE B_FILE OUT_FILE [REPEATS]
//   OPERATION: intersect or exclude (the values of A that B lacks)
// One job is: read both files, parse both lists, combine them, write the
// result (multi-integer-range's own text form, pairs as "x-y") and a line
// break to OUT_FILE. The job runs REPEATS times (default 1) inside this
// process, so node's start-up is not timed; one line of JSON goes to stdout
// with the seconds of every job, in order.
import { readFileSync, writeFileSync } from 'node:fs';
import { parse, intersect, subtract, stringify } from 'multi-integer-range';

const [operation, aPath, bPath, outPath, repeatsText = '1'] = process.argv.slice(2);
const combine = { intersect, exclude: subtract }[operation];
const repeats = Number(repeatsText);
if (!combine || !aPath || !bPath || !outPath || !(repeats >= 1)) {
  process.stderr.write('usage: node peer_mir.js intersect|exclude A_FILE B_FILE OUT_FILE [REPEATS]\n');
  process.exit(2);
}
const seconds = [];
for (let i = 0; i < repeats; ++i) {
  const start = process.hrtime.bigint();
  const a = parse(readFileSync(aPath, 'latin1').trim());
  const b = parse(readFileSync(bPath, 'latin1').trim());
  writeFileSync(outPath, stringify(combine(a, b)) + '\n');
  seconds.push(Number(process.hrtime.bigint() - start) / 1e9);
}
process.stdout.write(JSON.stringify({ program: 'multi-integer-range', operation, seconds }) + '\n');
