// SPDX-License-Identifier: MIT
// The package against a model of lists value by value, on lists drawn at
// random (a fixed seed): what the four operations give, as both lists and
// as the one text, and what normalize, count, parse and expand give.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import * as mirdal from '../src/index.js';

let seed = 20270105;
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}

/** A list as text: items of a value or a range, small values so that lists
 * overlap, in any order. */
function drawn() {
  const items = [];
  for (let i = random(7); i > 0; --i) {
    const first = random(30);
    items.push(random(3) === 0 ? `${first}-${first + random(6)}` : `${first}`);
  }
  return items.join(',');
}

/** Its values in list order, each once, where it first appears. */
function values(text) {
  const seen = new Set();
  for (const item of text.split(',').filter((item) => item !== '')) {
    const [first, last = first] = item.split('-').map(Number);
    for (let v = first; v <= last; ++v) seen.add(v);
  }
  return [...seen];
}

/** Values written as the library writes a list: a run of three or more
 * consecutive values in list order as a range, a pair as two values. */
function written(list) {
  const out = [];
  for (let i = 0; i < list.length;) {
    let j = i;
    while (j + 1 < list.length && list[j + 1] === list[j] + 1) ++j;
    if (j - i >= 2) out.push(`${list[i]}-${list[j]}`);
    else for (let k = i; k <= j; ++k) out.push(`${list[k]}`);
    i = j + 1;
  }
  return out.join(',');
}

const model = {
  union: (a, b) => [...a, ...b.filter((v) => !a.includes(v))],
  intersect: (a, b) => a.filter((v) => b.includes(v)),
  exclude: (a, b) => a.filter((v) => !b.includes(v)),
  missing: (a, b) => b.filter((v) => !a.includes(v)),
};

test('the operations and the functions of one list agree with the model', () => {
  for (let round = 0; round < 400; ++round) {
    const a = drawn(), b = drawn();
    const [va, vb] = [values(a), values(b)];
    for (const operation of ['union', 'intersect', 'exclude', 'missing']) {
      const want = written(model[operation](va, vb));
      assert.equal(mirdal[operation](a, b), want, `${operation}(${a}, ${b})`);
      // The one text drops its empty pieces: an empty list leaves one list.
      if (a && b) assert.equal(mirdal[operation](`${a}|${b}`, { oneText: true }), want, `${operation}("${a}|${b}")`);
      assert.equal(mirdal[operation](va, vb), want, `${operation} of values`);
    }
    assert.equal(mirdal.normalize(a), written(va));
    assert.equal(mirdal.normalize(a, { sort: true }), written([...va].sort((x, y) => x - y)));
    assert.equal(mirdal.count(a), va.length);
    assert.deepEqual([...mirdal.expand(a)], va);
    assert.deepEqual(mirdal.parse(a).flatMap(([first, last]) =>
      Array.from({ length: last - first + 1 }, (_, i) => first + i)), va);
    assert.equal(mirdal.contains(a, ...vb), vb.every((v) => va.includes(v)));
  }
});
