// SPDX-License-Identifier: MIT
// The module itself: its bulk-memory memset, memcpy and memmove against
// their meaning, memory running out (in the module and for the text), and
// the module still whole after a failed call.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import * as mirdal from '../src/index.js';
import { instantiate } from '../src/native.js';

test('memset, memcpy and memmove do what the C library says, at every size and overlap', async () => {
  const native = await instantiate();
  const { malloc, memset, memcpy, memmove } = native.exports;
  const size = 600;
  const base = malloc(size);
  native.views();
  const fill = () => {
    const bytes = native.bytes.subarray(base, base + size);
    for (let i = 0; i < size; ++i) bytes[i] = (i * 7 + 3) & 0xff;
    return bytes;
  };
  for (const n of [0, 1, 2, 3, 7, 8, 15, 16, 17, 31, 64, 100, 255, 256, 257]) {
    for (const at of [0, 1, 3, 8]) {
      let bytes = fill();
      const want = Uint8Array.from(bytes);
      want.fill(0xab, at, at + n);
      assert.equal(memset(base + at, 0x1ab, n), base + at);
      assert.deepEqual(native.bytes.subarray(base, base + size), want, `memset ${n} at ${at}`);

      bytes = fill();
      const copied = Uint8Array.from(bytes);
      copied.set(copied.slice(300 + at, 300 + at + n), at);
      assert.equal(memcpy(base + at, base + 300 + at, n), base + at);
      assert.deepEqual(native.bytes.subarray(base, base + size), copied, `memcpy ${n} at ${at}`);

      for (const shift of [-5, -1, 1, 5, 16]) {
        if (at + shift < 0) continue;
        bytes = fill();
        const moved = Uint8Array.from(bytes);
        moved.copyWithin(at + shift + 100, at + 100, at + 100 + n);
        memmove(base + at + shift + 100, base + at + 100, n);
        assert.deepEqual(native.bytes.subarray(base, base + size), moved, `memmove ${n} by ${shift} at ${at}`);
      }
    }
  }
});

function shuffled(n) {
  const values = Array.from({ length: n }, (_, i) => 3 * i);
  let seed = 12345;
  for (let i = n - 1; i > 0; --i) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const j = seed % (i + 1);
    [values[i], values[j]] = [values[j], values[i]];
  }
  return values.join(',');
}

test('memory running out in the module is an error, and the module stays usable', () => {
  // 650 KB of text fits in the module's 4 MB; the list read out of order
  // needs room in proportion to it, which the module does not have.
  const big = shuffled(100000);
  mirdal._withInstance({ maximumBytes: 4 << 20 }, () => {
    assert.throws(() => mirdal.union(big, '1'), (error) => error instanceof mirdal.OutOfMemoryError &&
      error instanceof mirdal.MirdalError && error.message === 'Out of memory');
    assert.equal(mirdal.union('5-7', '1-3'), '5-7,1-3');
    // A text larger than the module's whole memory never reaches it, and
    // nothing of the call before (its note here) is taken for its answer.
    mirdal.count('1..5', { onNote() {} });
    let noted = 0;
    assert.throws(() => mirdal.count('1,'.repeat(3 << 20), { onNote: () => ++noted }), mirdal.OutOfMemoryError);
    assert.equal(noted, 0);
    assert.throws(() => mirdal.explain('1,'.repeat(3 << 20)), mirdal.OutOfMemoryError);
    assert.equal(mirdal.exclude('1-10|4-6'), '1-3,7-10');
    assert.equal(mirdal.count(big.slice(0, 2000)), mirdal.parse(big.slice(0, 2000)).length);
  });
  // The package's own instance never saw any of it.
  assert.equal(mirdal.count(big), 100000);
});

test('a failed call leaves the module whole for the next one', () => {
  for (let i = 0; i < 200; ++i) {
    assert.throws(() => mirdal.union('1', '5-'), mirdal.ConvertError);
    assert.throws(() => mirdal.exclude('1-3'), mirdal.StringListError);
    assert.throws(() => mirdal.count('1-2-3', { strict: true }), mirdal.ReadingError);
  }
  assert.equal(mirdal.union('5-7|1-3'), '5-7,1-3');
});

test('large texts and results pass whole, and the room they took is given back', () => {
  const n = 300000;
  const column = Array.from({ length: n }, (_, i) => String(2 * i)).join('\n');
  assert.equal(mirdal.count(column), n);
  const written = mirdal.normalize(column);
  assert.equal(written.length, column.length);
  assert.equal(written, column.replaceAll('\n', ','));
  // The room of a text larger than the room kept is given back after its
  // call (64 MiB in the package, 1 MiB here).
  mirdal._withInstance({ keptBytes: 1 << 20 }, (instance) => {
    const before = instance.memory.buffer.byteLength;
    assert.equal(mirdal.count(column), n);
    assert.ok(instance.memory.buffer.byteLength > before && instance.capacity === 0, `${instance.capacity}`);
    assert.equal(mirdal.count('1-3'), 3);
    assert.ok(instance.capacity > 0 && instance.capacity <= 1 << 20);
  });
  // A text of other characters than ASCII, longer than the short path.
  const wide = 'é'.repeat(100) + '1..5';
  assert.equal(mirdal.normalize(wide, { onNote() {} }), '15');
});

test('a module that stops inside a call is replaced, and the call is an error', () => {
  mirdal._withInstance({}, (instance) => {
    const { run } = instance;
    // As a trap inside the module would (an access out of its memory).
    instance.run = () => run(1, 0, 0xfffffff0, 1, 0, 0, 10, 0);
    assert.throws(() => mirdal.union('1', '2'), (error) => error instanceof mirdal.MirdalError &&
      error.cause instanceof WebAssembly.RuntimeError && /failed inside the module/.test(error.message));
    // The next call runs on a whole module.
    assert.equal(mirdal.union('1', '2'), '1,2');
  });
});
