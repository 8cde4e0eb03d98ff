// SPDX-License-Identifier: MIT
// The package in headless Chromium, loaded as a page loads it (the module
// found beside index.js, fetched from the page's server): the shared tables
// with the answers and notes of Node, a note given by default as
// console.warn, and nothing fetched from anywhere but 127.0.0.1.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

import { serve, skipWithoutChromium, withPage } from './browser.js';
import { casesRows, peopleRows, runCase } from './tables.js';
import * as mirdal from '../src/index.js';
import { readFileSync } from 'node:fs';

const root = fileURLToPath(new URL('../..', import.meta.url));

const PAGE = `<!doctype html>
<meta charset="utf-8">
<title>mirdal tables</title>
<script type="module">
import * as mirdal from '/js/src/index.js';
import { casesRows, peopleRows, runCase, runPeopleRow } from '/js/test/tables.js';
const text = async (path) => (await fetch(path)).text();
try {
  const cases = casesRows(await text('/tests/cases.tsv')).map((row) => runCase(mirdal, row));
  const people = peopleRows(await text('/tests/people_cases.tsv')).map((row) => runPeopleRow(mirdal, row));
  // Without onNote, a note is the console's warning.
  const warned = mirdal.union('1..5', '2');
  console.log('ran in', navigator.userAgent);
  window.answers = { cases, people, warned, version: mirdal.version };
} catch (error) {
  window.answers = { error: String(error && error.stack || error) };
}
</script>`;

test('the shared tables in Chromium', async (t) => {
  if (skipWithoutChromium(t)) return;
  const server = await serve(root, { '/__tables.html': PAGE });
  try {
    await withPage(async (page, problems) => {
      const warnings = [];
      page.on('console', (message) => {
        if (message.type() === 'warning') warnings.push(message.text());
      });
      await page.goto(`${server.url}/__tables.html`);
      await page.waitForFunction(() => window.answers !== undefined, null, { timeout: 60000 });
      const answers = await page.evaluate(() => window.answers);
      assert.equal(answers.error, undefined, answers.error);
      assert.deepEqual(problems, []);

      const cases = casesRows(readFileSync(new URL('../../tests/cases.tsv', import.meta.url), 'utf8'));
      assert.ok(cases.length >= 30 && answers.cases.length === cases.length);
      cases.forEach((row, i) => {
        const inNode = runCase(mirdal, row);
        answers.cases[i].forEach((got, form) => {
          assert.equal(got.answer, row.want, `cases.tsv:${row.line} ${row.operation} (${got.form}) in Chromium`);
          assert.deepEqual(got.notes, inNode[form].notes, `cases.tsv:${row.line} notes in Chromium and Node`);
        });
      });
      const people = peopleRows(readFileSync(new URL('../../tests/people_cases.tsv', import.meta.url), 'utf8'));
      assert.ok(people.length >= 30 && answers.people.length === people.length);
      people.forEach((row, i) => {
        for (const got of answers.people[i]) {
          assert.deepEqual([got.answer, got.notes], [row.result, row.notes],
            `people_cases.tsv:${row.line} ${row.name} (${got.form}) in Chromium`);
        }
      });
      assert.equal(answers.warned, '15,2');
      assert.match(await page.evaluate(() => navigator.userAgent), /Chrome/);
      assert.deepEqual(warnings, ["ReadingWarning [MIRDAL_JOINED_DIGITS]: list 1, offset 0: '1..5' read as 15: " +
        "the digits join across '..'"]);
    });
  } finally {
    server.close();
  }
});

test('in Chromium, the module loads from a server that does not name its type', async (t) => {
  if (skipWithoutChromium(t)) return;
  const page = `<!doctype html><script type="module">
    import { union } from '/js/src/index.js';
    window.answer = union('5-7', '1-3');
  </script>`;
  const server = await serve(root, { '/__plain.html': page }, { '.wasm': 'application/octet-stream' });
  try {
    await withPage(async (browserPage, problems) => {
      await browserPage.goto(`${server.url}/__plain.html`);
      await browserPage.waitForFunction(() => window.answer !== undefined, null, { timeout: 30000 });
      assert.equal(await browserPage.evaluate(() => window.answer), '5-7,1-3');
      assert.deepEqual(problems, []);
    });
  } finally {
    server.close();
  }
});
