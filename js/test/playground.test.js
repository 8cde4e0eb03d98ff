// SPDX-License-Identifier: MIT
// The playground page in headless Chromium, served from the package's files.
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { skipWithoutChromium } from './browser.js';
import { checkPlaygroundServedFrom } from './playground.js';

test('the playground in Chromium', async (t) => {
  if (skipWithoutChromium(t)) return;
  await checkPlaygroundServedFrom(fileURLToPath(new URL('..', import.meta.url)));
});
