// SPDX-License-Identifier: MIT
// The playground page in headless Chromium, served from the package's files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

import { chromiumMissing, serve, withPage } from './browser.js';
import { checkPlayground } from './playground.js';

test('the playground in Chromium', async (t) => {
  const missing = chromiumMissing();
  if (missing) {
    if (process.env.CI === 'true') assert.fail(`CI=true: the browser tests must run: ${missing}`);
    t.skip(`NOT RUN: ${missing}`);
    return;
  }
  const server = await serve(fileURLToPath(new URL('..', import.meta.url)));
  try {
    await withPage(async (page, problems) => {
      await checkPlayground(page, `${server.url}/playground/index.html`);
      assert.deepEqual(problems, []);
    });
  } finally {
    server.close();
  }
});
