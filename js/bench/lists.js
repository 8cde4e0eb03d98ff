// SPDX-License-Identifier: MIT
// The lists that bench/bench.js and bench/profile.js time: the suite's
// "short" shape (bench/workload.cpp), ascending items of one value, pairs and
// ranges of 3 to 20, 2 to 9 apart, from near 0. Each run of a program draws
// the same lists in the same order.

// A small generator of fixed seed (xorshift64*), so that every run times
// the same lists.
let state = 20260105n;
function next() {
  state ^= state >> 12n;
  state ^= (state << 25n) & 0xffffffffffffffffn;
  state ^= state >> 27n;
  return Number(((state * 2685821657736338717n) & 0xffffffffffffffffn) >> 33n);
}
const between = (lo, hi) => lo + (next() % (hi - lo + 1));

/** n items of the suite's "short" shape, the next ones of the sequence. */
export function shortList(n) {
  const items = [];
  let lo = between(0, 9);
  for (let i = 0; i < n; ++i) {
    const p = next() % 100;
    const width = p < 40 ? 1 : p < 60 ? 2 : between(3, 20);
    const hi = lo + width - 1;
    items.push(width === 1 ? `${lo}` : width === 2 ? `${lo},${hi}` : `${lo}-${hi}`);
    lo = hi + between(2, 9);
  }
  return items.join(',');
}
