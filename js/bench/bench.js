#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// mirdal against npm's multi-integer-range 6.1.0 (the peer that
// bench/peers/ pins) in one Node run, the whole job from text to text:
// exclude B from A, both given as text, the result as text. The lists have
// the suite's "short" shape (bench/workload.cpp): ascending items of one
// value, pairs and ranges of 3 to 20, 2 to 9 apart, from near 0, drawn
// from a fixed seed. Beside them, for `1-10|4-6`, the module's call alone
// (the lists already in its memory) against the whole call from JavaScript:
// the difference is what the JS side of a call costs.
//
//   node bench/bench.js [--quick] [--against=DIR]   (npm run bench; needs npm ci)
// Every figure is the median of its samples, with the fastest sample.
// --against=DIR times another build of the package too (DIR holds its
// index.js and mirdal.wasm, e.g. a copy of src/ before a change), call for
// call beside this one in the same run, with its median over this one's.
import { intersect, parse, stringify, subtract } from 'multi-integer-range';

import * as mirdal from '../src/index.js';
import { EXCLUDE, ONE_TEXT, instantiate } from '../src/native.js';
import { shortList } from './lists.js';

const quick = process.argv.includes('--quick');
const againstDir = process.argv.find((a) => a.startsWith('--against='))?.slice('--against='.length);
const against = againstDir ? await import(new URL(`${againstDir.replace(/\/$/, '')}/index.js`, `file://${process.cwd()}/`).href)
  : null;

/** Seconds per call of fn: samples of enough calls to take about
 * `sampleSeconds` each; returns the median and the fastest. */
function time(fn, sampleSeconds, samples) {
  let calls = 1;
  for (;;) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) fn();
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (seconds >= sampleSeconds / 4 || calls >= 1 << 24) {
      calls = Math.max(1, Math.round(calls * sampleSeconds / Math.max(seconds, 1e-9)));
      break;
    }
    calls *= 4;
  }
  const each = [];
  const faultsBefore = process.resourceUsage().minorPageFault;
  for (let s = 0; s < samples; ++s) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) fn();
    each.push(Number(process.hrtime.bigint() - start) / 1e9 / calls);
  }
  const faults = (process.resourceUsage().minorPageFault - faultsBefore) / (samples * calls);
  each.sort((x, y) => x - y);
  return { median: each[each.length >> 1], min: each[0], calls, faults };
}

function shown(seconds) {
  if (seconds < 1e-3) return `${(seconds * 1e6).toFixed(2)} µs`;
  if (seconds < 1) return `${(seconds * 1e3).toFixed(2)} ms`;
  return `${seconds.toFixed(2)} s`;
}

const peers = {
  exclude: (a, b) => stringify(subtract(parse(a), parse(b))),
  intersect: (a, b) => stringify(intersect(parse(a), parse(b))),
};
// Both name the same set (the peer writes a pair "7-8" where mirdal writes
// "7,8"): each result read back by the peer must agree.
function check(operation, a, b) {
  const ours = mirdal[operation](a, b);
  if (stringify(parse(ours)) !== peers[operation](a, b)) {
    throw new Error(`the results of ${operation} differ for ${a.slice(0, 40)}...`);
  }
}

const shapes = [
  { name: '1-10|4-6', a: '1-10', b: '4-6' },
  { name: '100 runs a list', a: shortList(100), b: shortList(100) },
  { name: '10^4 runs a list', a: shortList(1e4), b: shortList(1e4) },
  { name: '10^5 runs a list', a: shortList(1e5), b: shortList(1e5) },
];

console.log(`node ${process.version}, mirdal ${mirdal.version}, multi-integer-range 6.1.0; text to text`);

// The JS side of a small call: the module's call alone, on lists already
// in its memory, against the whole call.
const native = await instantiate();
native.call(EXCLUDE, ONE_TEXT, ['1-10|4-6'], null, 10);
if (native.result() !== '1-3,7-10') throw new Error('the module gave ' + native.result());
const { exports } = native;
const base = native.scratch;
const alone = time(() => exports.mirdal_js_run(EXCLUDE, ONE_TEXT, base, 1, base + 8, 0, 10, 0), 0.1, quick ? 3 : 9);
const whole = time(() => (native.call(EXCLUDE, ONE_TEXT, ['1-10|4-6'], null, 10), native.result()), 0.1,
  quick ? 3 : 9);
const api = time(() => mirdal.exclude('1-10|4-6'), 0.1, quick ? 3 : 9);
if (against) {
  const other = time(() => against.exclude('1-10|4-6'), 0.1, quick ? 3 : 9);
  console.log(`1-10|4-6, the package's exclude() of ${againstDir}: ${shown(other.median)} (min ${shown(other.min)})`);
}
console.log(`1-10|4-6 through the one text: the module's call alone ${shown(alone.median)} (min ${shown(alone.min)}),` +
  ` with the text written and the result read ${shown(whole.median)} (min ${shown(whole.min)}),` +
  ` the package's exclude() ${shown(api.median)} (min ${shown(api.min)}):` +
  ` the JS side ${shown(api.median - alone.median)} a call`);

// The timed operation is exclude (the peer's subtract); --quick skips intersect.
const faults = [];
for (const operation of quick ? ['exclude'] : ['exclude', 'intersect']) {
  console.log(`\n${operation} B from A`.replace('intersect B from A', 'intersect A and B'));
  console.log(`shape               mirdal ${operation}(a, b)`.padEnd(47) + `mirdal ${operation}("a|b")`.padEnd(27) +
    'multi-integer-range         its median over mirdal\'s (a, b; "a|b")');
  for (const { name, a, b } of shapes) {
    check(operation, a, b);
    const text = `${a}|${b}`;
    const big = a.length > 1e5;
    const seconds = quick ? 0.02 : big ? 0.3 : 0.1;
    const samples = quick ? 3 : 9;
    const ours = mirdal[operation];
    const peer = peers[operation];
    const two = time(() => ours(a, b), seconds, samples);
    // A single text holding "|" is the one text, for every operation.
    const one = time(() => ours(text), seconds, samples);
    const theirs = time(() => peer(a, b), seconds, big ? 3 : samples);
    const ratio = (t) => `${(theirs.median / t.median).toPrecision(3)}x`;
    const cell = (t) => `${shown(t.median)} (min ${shown(t.min)})`.padEnd(27);
    console.log(`${name.padEnd(20)}${cell(two)}${cell(one)}${cell(theirs)} ${ratio(two)}; ${ratio(one)}`);
    faults.push(`${operation} ${name}: ${[two, one, theirs].map((t) => t.faults.toPrecision(2)).join(', ')}`);
    if (against) {
      if (against[operation](a, b) !== ours(a, b)) throw new Error(`${againstDir} gives another ${operation}`);
      const otherTwo = time(() => against[operation](a, b), seconds, samples);
      const otherOne = time(() => against[operation](text), seconds, samples);
      const over = (o, t) => `${(o.median / t.median).toPrecision(3)}x`;
      console.log(`${`  ${againstDir}`.padEnd(20)}${cell(otherTwo)}${cell(otherOne)}${''.padEnd(27)} ` +
        `${over(otherTwo, two)}; ${over(otherOne, one)} of this build's`);
    }
  }
}

console.log(`\nminor page faults a call (mirdal (a, b), mirdal "a|b", multi-integer-range):\n  ${faults.join('\n  ')}`);

