// SPDX-License-Identifier: MIT
// The package's functions in JavaScript's terms: lists as strings, bytes and
// values; results; errors with their places; notes as warnings, to onNote,
// or thrown with strict.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import * as mirdal from '../src/index.js';

test('results of every function', () => {
  const cases = [
    [() => mirdal.union('5-7|1-3'), '5-7,1-3'],
    [() => mirdal.exclude('1-10', '4-6'), '1-3,7-10'],
    [() => mirdal.missing('1-10', '4-6,12'), '12'],
    [() => mirdal.intersect('1-10', '2-8', '5-20'), '5-8'],
    [() => mirdal.union('1', '5', '2'), '1,5,2'],
    [() => mirdal.union([1, 2, 3], [[7, 9], 4, 5]), '1-3,7-9,4,5'],
    [() => mirdal.union(new Set([9, 8]), '1'), '9,8,1'],
    [() => mirdal.union([9, 8]), '9,8'],
    [() => mirdal.union('9', '5', '1-3', { sort: true }), '1-3,5,9'],
    [() => mirdal.exclude('8,1-5', '3-5', { sort: true }), '1,2,8'],
    [() => mirdal.parse('9,3,1', { sort: true }), [[1, 1], [3, 3], [9, 9]]],
    [() => [...mirdal.expand('9,3,1', { sort: true })], [1, 3, 9]],
    [() => mirdal.format([9, [1, 3]], { sort: true }), '1-3,9'],
    [() => mirdal.union('1\n2\n3\n4\n5', ''), '1-5'],
    [() => mirdal.union(new TextEncoder().encode('1-3'), '7'), '1-3,7'],
    [() => mirdal.exclude(new TextEncoder().encode('1-10|4-6')), '1-3,7-10'],
    [() => mirdal.normalize('9,1,2,3,1'), '9,1-3'],
    [() => mirdal.normalize('9,1,2,3', { sort: true }), '1-3,9'],
    [() => mirdal.normalize([9, [1, 3]], { sort: true }), '1-3,9'],
    [() => mirdal.format([[1, 5], 8, [10, 11]]), '1-5,8,10,11'],
    [() => mirdal.format('3\n1\n2\n'), '3,1,2'],
    [() => mirdal.count('1-5,3,8'), 6],
    [() => mirdal.count('0-2147483647'), 2147483648],
    [() => mirdal.count(''), 0],
    [() => mirdal.contains('1-5,8', 8), true],
    [() => mirdal.contains('1-5,8', 6), false],
    [() => mirdal.contains('1-10', '3-4'), true],
    [() => mirdal.contains('1-10', 2, [3, 4], '7'), true],
    [() => mirdal.contains('1-10', 2, [3, 11]), false],
    [() => mirdal.contains('1-10', -1), false],
    [() => mirdal.contains('0-2147483647', 2147483648), false],
    [() => mirdal.contains('1-3', ''), true],
    [() => mirdal.parse('8,1-5,6'), [[8, 8], [1, 6]]],
    [() => mirdal.parse(''), []],
    [() => mirdal.parse('0-2147483647,5'), [[0, 2147483647]]],
    [() => [...mirdal.expand('3,1-2')], [3, 1, 2]],
  ];
  for (const [call, want] of cases) assert.deepEqual(call(), want, call.toString());
});

test('expand makes its values as they are taken', () => {
  const values = mirdal.expand('2147483645-2147483647,0-2147483647');
  assert.deepEqual([values.next().value, values.next().value, values.next().value], [2147483645, 2147483646,
    2147483647]);
  const whole = mirdal.expand('0-2147483647');
  let taken = 0;
  for (const value of whole) {
    assert.equal(value, taken);
    if (++taken === 1000) break;
  }
  // The list is read at the call, not when the first value is taken.
  assert.throws(() => mirdal.expand('5-'), mirdal.ConvertError);
});

test('failures are errors of their kind, with the library\'s message and their place', () => {
  const failed = (call) => {
    try {
      call();
    } catch (error) {
      return error;
    }
    assert.fail(`${call} did not fail`);
  };
  let e = failed(() => mirdal.union('1,2', '3,5-'));
  assert.ok(e instanceof mirdal.ConvertError && e instanceof mirdal.MirdalError && e instanceof Error);
  assert.deepEqual([e.name, e.message, e.list, e.offset, e.item, e.line, e.column],
    ['ConvertError', "'' is not a valid integer value", 2, 3, '5-', 1, 4]);
  assert.equal(e.reason, "list 2, offset 3: '5-': the '-' has no number after it (a range is FIRST-LAST)");

  e = failed(() => mirdal.missing('5-', '99999999999'));
  assert.deepEqual([e.message, e.list, e.offset], ["'99999999999' is not a valid integer value", 2, 0]);

  e = failed(() => mirdal.count('1\n2\n5-\n'));
  assert.deepEqual([e.list, e.offset, e.line, e.column], [null, 5, 3, 2]);
  assert.match(e.reason, /^line 3, column 2: '5-'/);

  // Offsets count the characters of the string given, not its bytes.
  const quiet = { onNote() {} };
  e = failed(() => mirdal.count('é,ü,5-', quiet));
  assert.deepEqual([e.offset, e.item], [5, '5-']);
  e = failed(() => mirdal.count(new TextEncoder().encode('é,ü,5-'), quiet));
  assert.equal(e.offset, 7);

  e = failed(() => mirdal.exclude('1-3'));
  assert.ok(e instanceof mirdal.StringListError);
  assert.deepEqual([e.message, e.list, e.offset], ['List index out of bounds (1)', null, null]);

  e = failed(() => mirdal.union('1\x002', '5'));
  assert.equal(e.constructor, mirdal.MirdalError);
  assert.deepEqual([e.message, e.list, e.offset], ['a NUL byte in a list', 1, 1]);

  e = failed(() => mirdal.union([1, 2147483648], '1'));
  assert.ok(e instanceof mirdal.ItemError);
  assert.deepEqual([e.message, e.list, e.offset], ['list 1, element 1: 2147483648: a value outside 0-2147483647', 1, 1]);
  e = failed(() => mirdal.normalize([[5, 1]]));
  assert.deepEqual([e.message, e.list, e.offset], ['element 0: [5,1]: the first value is above the last', null, 0]);

  for (const call of [() => mirdal.union(5), () => mirdal.exclude([1, 2]), () => mirdal.count(7),
    () => mirdal.union(['1'], '2'), () => mirdal.union([[1, 2, 3]], '2'), () => mirdal.contains('1-3', 1.5),
    () => mirdal.exclude('1', '2', '3'), () => mirdal.union(), () => mirdal.count('1', { onNote: 'log' })]) {
    assert.throws(call, TypeError, call.toString());
  }
});

test('notes reach onNote, in order, with their places', () => {
  const notes = [];
  assert.equal(mirdal.union('1..5', 'x,2', { onNote: (note) => notes.push(note) }), '15,2');
  assert.deepEqual(notes.map((n) => [n.name, n.kind, n.list, n.offset, n.line, n.column, n.item, n.code]), [
    ['ReadingWarning', 'joined_digits', 1, 0, 1, 1, '1..5', 'MIRDAL_JOINED_DIGITS'],
    ['ReadingWarning', 'ignored_bytes', 2, 0, 1, 1, 'x', 'MIRDAL_IGNORED_BYTES'],
  ]);
  assert.equal(notes[0].message, "list 1, offset 0: '1..5' read as 15: the digits join across '..'");
  assert.ok(notes[0] instanceof mirdal.ReadingError && notes[0] instanceof mirdal.MirdalError);

  // One text of union without "|" is one list, where 1.3 read the one text:
  // a deprecation, so said.
  const changed = [];
  assert.equal(mirdal.union('1\n2\n3\n4\n5', { onNote: (note) => changed.push(note) }), '1-5');
  assert.deepEqual(changed.map((n) => [n.name, n.kind, n.code, n.list, n.offset, n.line, n.column]), [
    ['DeprecationWarning', 'form_changed', 'MIRDAL_FORM_CHANGED', 1, 1, 1, 2]]);
  assert.ok(changed[0] instanceof mirdal.FormChangedWarning && changed[0] instanceof mirdal.ReadingWarning);

  // The one text asked for: its lists after the first two, placed by line in
  // a text of lines.
  const one = [];
  assert.equal(mirdal.union('1\n2\n3\n4\n5', { oneText: true, onNote: (note) => one.push(note) }), '1,2');
  assert.deepEqual(one.map((n) => [n.message, n.kind, n.offset, n.line]), [[
    'line 3, column 1: 3 more lines ignored: a text holds two lists (a list of one value a line is given as ' +
    'a list of its own: union(column, other))', 'ignored_lists', 4, 3]]);
  // A text with "|" is the one text; exclude and missing read any one text.
  assert.equal(mirdal.union('5-7|1-3'), '5-7,1-3');
  assert.equal(mirdal.missing('1-10\n4-6,12'), '12');

  // Nothing to test is a note.
  const vacuous = [];
  assert.equal(mirdal.contains('1-10', '', { onNote: (note) => vacuous.push(note) }), true);
  assert.deepEqual(vacuous.map((n) => [n.kind, n.list, n.offset]), [['no_values', 2, 0]]);

  // Every note reaches onNote, however many.
  const many = [];
  mirdal.count(Array.from({ length: 30 }, (_, i) => `${i}.5`).join(','), { onNote: (n) => many.push(n) });
  assert.equal(many.length, 30);
});

test('strict: the first note is thrown, before anything is written', () => {
  assert.throws(() => mirdal.count('1-2-3', { strict: true }), (e) => e instanceof mirdal.ReadingError &&
    !(e instanceof mirdal.ReadingWarning) && e.kind === 'several_dashes' &&
    e.message === "offset 0: '1-2-3' read as 2-3: with several '-' in one item, only the last one makes a range");
  assert.throws(() => mirdal.union('1|2|3', { strict: true }), /1 more list ignored/);
  assert.throws(() => mirdal.union('1\n2', { strict: true }), (e) => e.kind === 'form_changed' &&
    e instanceof mirdal.ReadingError && !(e instanceof mirdal.ReadingWarning));
  assert.equal(mirdal.count('1-3', { strict: true }), 3);
  // A failure beside the notes is still the failure, as in Python.
  assert.throws(() => mirdal.union('1..5', '5-', { strict: true }), mirdal.ConvertError);
});

test('notes are process warnings by default: ten a call, then one that counts the rest', async () => {
  // What earlier tests warned of is given before this one listens.
  await new Promise((resolve) => setImmediate(resolve));
  const seen = [];
  const listener = (warning) => seen.push(warning);
  process.on('warning', listener);
  try {
    assert.equal(mirdal.union('1..5', '2'), '15,2');
    mirdal.count(Array.from({ length: 14 }, (_, i) => `${i}.5`).join(','));
    // Warnings are emitted on the next turn of the event loop.
    await new Promise((resolve) => setImmediate(resolve));
  } finally {
    process.off('warning', listener);
  }
  assert.equal(seen.length, 12);
  assert.ok(seen[0] instanceof mirdal.ReadingWarning);
  assert.deepEqual([seen[0].name, seen[0].code, seen[0].list, seen[0].offset], ['ReadingWarning',
    'MIRDAL_JOINED_DIGITS', 1, 0]);
  assert.equal(seen[11].message, '4 more notes like these; explain() gives them all');
});

test('explain shows how each item was read, its notes and where it failed', () => {
  const report = mirdal.explain('1-5,1..5,5-1');
  assert.deepEqual(report.items, [
    { start: 0, end: 3, text: '1-5', values: [1, 5] },
    { start: 4, end: 8, text: '1..5', values: [15, 15] },
    { start: 9, end: 12, text: '5-1', values: null },
  ]);
  assert.deepEqual(report.notes.map((n) => [n.kind, n.start, n.end, n.item, n.line, n.column]), [
    ['joined_digits', 4, 8, '1..5', 1, 5], ['empty_range', 9, 12, '5-1', 1, 10]]);
  assert.equal(report.notes[0].message, "'1..5' read as 15: the digits join across '..'");
  assert.equal(report.failure, null);

  const failing = mirdal.explain('1,é,7-');
  assert.deepEqual(failing.items.map((i) => i.text), ['1', 'é']);
  assert.deepEqual(failing.failure, { message: "'' is not a valid integer value", kind: 'no_number_after',
    offset: 5, start: 4, end: 6, item: '7-', reason: "'7-': the '-' has no number after it (a range is FIRST-LAST)" });
  assert.equal(mirdal.explain('1\x002').failure.kind, 'nul');
  // A list of values is explained as the text it is written as.
  assert.deepEqual(mirdal.explain([3, [5, 7]]).items.map((i) => i.text), ['3', '5-7']);
  // Characters beyond the basic plane are two units of a string.
  assert.deepEqual(mirdal.explain('😀5').items[0], { start: 0, end: 3, text: '😀5', values: [5, 5] });
});

test('the version is the package\'s', () => {
  const pkg = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
  assert.equal(mirdal.version, pkg.version);
  assert.match(mirdal.version, /^\d+\.\d+\.\d+$/);
});

test('Node\'s own switches rule the warnings: printed by default, --no-warnings silences them', async () => {
  const { spawnSync } = await import('node:child_process');
  const program = `import { union } from ${JSON.stringify(new URL('../src/index.js', import.meta.url).href)};
    process.stdout.write(union('1..5', '2') + '\\n' + union('1\\n2') + '\\n');`;
  const run = (...flags) => spawnSync(process.execPath, [...flags, '--input-type=module', '-e', program],
    { encoding: 'utf8' });
  const plain = run();
  assert.equal(plain.stdout, '15,2\n1,2\n');
  assert.match(plain.stderr, /\[MIRDAL_JOINED_DIGITS\] ReadingWarning: list 1, offset 0: '1\.\.5' read as 15/);
  assert.match(plain.stderr, /\[MIRDAL_FORM_CHANGED\] DeprecationWarning: list 1, line 1, column 2: read as one list/);
  const silent = run('--no-warnings');
  assert.equal(silent.stdout, '15,2\n1,2\n');
  assert.equal(silent.stderr, '');
  // --no-deprecation silences the deprecation alone.
  const noDeprecation = run('--no-deprecation');
  assert.match(noDeprecation.stderr, /MIRDAL_JOINED_DIGITS/);
  assert.doesNotMatch(noDeprecation.stderr, /MIRDAL_FORM_CHANGED/);
});
