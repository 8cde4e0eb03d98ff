// SPDX-License-Identifier: MIT
// What a person sees on the playground page, checked in a browser: used on
// the package's own files (playground.test.js) and on those of the packed
// tarball once installed (pack.test.js).
import assert from 'node:assert/strict';

import { serve, withPage } from './browser.js';

const text = (page, selector) => page.locator(selector).innerText();

/** Drives the page at url: its first answer, a change of list and
 * operation, a failure with its reason, and explain's tables. */
export async function checkPlayground(page, url) {
  await page.goto(url);
  await page.waitForSelector('html[data-ready="yes"]', { timeout: 30000 });
  // As the page opens: exclude "4-6\n12" from "1-10, 1..5".
  assert.equal(await text(page, '#answer'), '1-3,7-10,15');
  assert.equal(await text(page, '#notes'), "list 1, offset 6: '1..5' read as 15: the digits join across '..'");
  const rows = await page.locator('#explain-first tr').allInnerTexts();
  assert.deepEqual(rows.map((row) => row.split('\t').map((cell) => cell.trim())), [
    ['characters', 'item', 'read as', 'values'],
    ['1-4', '1-10', '1-10', '10'],
    ['7-10', '1..5', '15', '1'],
    ['', "note: '1..5' read as 15: the digits join across '..'"],
  ]);
  assert.match(await text(page, '#explain-first'), /2 items, 11 values as written, 1 note$/);
  assert.match(await text(page, '#explain-second'), /2 items, 4 values as written, 0 notes/);

  await page.fill('#first', '5-1,3');
  await page.selectOption('#operation', 'union');
  assert.equal(await text(page, '#answer'), '3-6,12');
  assert.match(await text(page, '#notes'), /^list 1, offset 0: '5-1' names nothing/);

  await page.fill('#second', '5-');
  assert.equal(await text(page, '#answer'), "'' is not a valid integer value");
  assert.equal(await text(page, '#reason'),
    "list 2, offset 1: '5-': the '-' has no number after it (a range is FIRST-LAST)");
  assert.match(await text(page, '#explain-second'), /fails: '5-': the '-' has no number after it/);

  await page.fill('#second', '4');
  await page.check('#strict');
  assert.match(await text(page, '#answer'), /^list 1, offset 0: '5-1' names nothing/);
  assert.match(await text(page, '#version'), /^\d+\.\d+\.\d+$/);
}

/** The page as served from the package's files at root, checked in a fresh
 * Chromium that must see no error and no request leave 127.0.0.1. */
export async function checkPlaygroundServedFrom(root) {
  const server = await serve(root);
  try {
    await withPage(async (page, problems) => {
      await checkPlayground(page, `${server.url}/playground/index.html`);
      assert.deepEqual(problems, []);
    });
  } finally {
    server.close();
  }
}
