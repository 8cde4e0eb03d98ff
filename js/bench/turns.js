#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Two builds of the package on small calls, timed in turns. In one process
// the order tells on small calls: in bench/bench.js --against the build
// loaded second ran intersect's 1-10|4-6 1.2 to 1.4 times slower, whichever
// build it was; here each round times both and the next swaps their order. Prints the median of 21 rounds of
// 10^5 calls each, with the fastest, and B's median over A's.
//
//   node bench/turns.js DIR_A DIR_B      (each holds index.js and mirdal.wasm)
const [dirA, dirB] = process.argv.slice(2);
if (!dirB) throw new Error('usage: node bench/turns.js DIR_A DIR_B');
const load = (dir) => import(new URL(`${dir.replace(/\/$/, '')}/index.js`, `file://${process.cwd()}/`).href);
const [A, B] = [await load(dirA), await load(dirB)];

function nanoseconds(fn, calls) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < calls; ++i) fn();
  return Number(process.hrtime.bigint() - start) / calls;
}

const shapes = {
  'exclude(a, b)': (m) => () => m.exclude('1-10', '4-6'),
  'exclude("a|b")': (m) => () => m.exclude('1-10|4-6'),
  'intersect(a, b)': (m) => () => m.intersect('1-10', '4-6'),
  'union(a, b)': (m) => () => m.union('1-10', '4-6'),
};
for (const [name, make] of Object.entries(shapes)) {
  const a = make(A), b = make(B);
  if (a() !== b()) throw new Error(`${name}: the builds give ${a()} and ${b()}`);
  nanoseconds(a, 2e5);
  nanoseconds(b, 2e5);
  const ta = [], tb = [];
  for (let round = 0; round < 21; ++round) {
    if (round & 1) {
      ta.push(nanoseconds(a, 1e5));
      tb.push(nanoseconds(b, 1e5));
    } else {
      tb.push(nanoseconds(b, 1e5));
      ta.push(nanoseconds(a, 1e5));
    }
  }
  ta.sort((x, y) => x - y);
  tb.sort((x, y) => x - y);
  console.log(`${name.padEnd(18)} ${dirA} ${ta[10].toFixed(0)} ns (min ${ta[0].toFixed(0)}), ` +
    `${dirB} ${tb[10].toFixed(0)} ns (min ${tb[0].toFixed(0)}): ${(tb[10] / ta[10]).toFixed(3)}x`);
}
