// SPDX-License-Identifier: MIT
// The README's JavaScript examples run against the package's sources (the
// packed package runs them too: pack.test.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { readmeProgram } from './readme.js';

test('the README\'s examples give what it says', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'mirdal-readme-'));
  try {
    const file = join(dir, 'example.mjs');
    writeFileSync(file, readmeProgram(new URL('../src/index.js', import.meta.url).href));
    const { checked } = await import(pathToFileURL(file).href);
    assert.ok(checked >= 15, `only ${checked} lines checked`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
