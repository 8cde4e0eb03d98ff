// SPDX-License-Identifier: MIT
// The shared tables in Node: every row of tests/cases.tsv through the one
// text, every row of tests/people_cases.tsv through lists as people give
// them, with the answers and notes that the tool, Python and C++ give.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import * as mirdal from '../src/index.js';
import { casesRows, peopleRows, runCase, runPeopleRow } from './tables.js';

const table = (name) => readFileSync(new URL(`../../tests/${name}`, import.meta.url), 'utf8');

test('tests/cases.tsv through the one text', () => {
  const rows = casesRows(table('cases.tsv'));
  // A table read as empty would pass.
  assert.ok(rows.length >= 30, `only ${rows.length} rows`);
  let noted = 0;
  for (const row of rows) {
    const forms = runCase(mirdal, row);
    for (const got of forms) {
      assert.equal(got.answer, row.want, `cases.tsv:${row.line} ${row.operation} (${got.form})`);
    }
    // The table has no notes; a string and its bytes must give the same.
    if (forms.length === 2) assert.deepEqual(forms[1].notes, forms[0].notes, `cases.tsv:${row.line} notes`);
    noted += forms[0].notes.length;
  }
  // Its texts with lists after the first two, a NUL and ignored bytes have notes.
  assert.ok(noted >= 3, `${noted} notes in all`);
});

test('tests/people_cases.tsv through lists as people give them', () => {
  const rows = peopleRows(table('people_cases.tsv'));
  assert.ok(rows.length >= 30, `only ${rows.length} rows`);
  for (const row of rows) {
    for (const got of runPeopleRow(mirdal, row)) {
      assert.deepEqual([got.answer, got.notes], [row.result, row.notes],
        `people_cases.tsv:${row.line} ${row.name} (${got.form})`);
    }
  }
});
