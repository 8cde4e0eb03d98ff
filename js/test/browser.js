// SPDX-License-Identifier: MIT
// A real browser for the tests: Debian's Chromium, headless, driven by
// playwright-core (which downloads nothing), kept off the network: its own
// flags, a fresh profile, and every request but those to the page's own
// server on 127.0.0.1 refused.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

export const CHROMIUM = process.env.MIRDAL_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.css': 'text/css', '.tsv': 'text/plain; charset=utf-8', '.json': 'application/json',
};

/** Serves the files under root on 127.0.0.1 (pages: extra paths and their
 * texts; types: content types by extension, over the usual ones); resolves
 * to { url, close }. */
export function serve(root, pages = {}, types = {}) {
  const typeOf = { ...TYPES, ...types };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path in pages) {
      response.writeHead(200, { 'content-type': TYPES['.html'] });
      response.end(pages[path]);
      return;
    }
    const file = normalize(join(root, path));
    if (!(file + sep).startsWith(normalize(root + sep)) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': typeOf[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

/** Why Chromium cannot run here, or null. */
export function chromiumMissing() {
  if (!existsSync(CHROMIUM)) return `${CHROMIUM} not found (Debian: apt-get install chromium)`;
  return null;
}

/** Whether test t must stop here for want of Chromium: it then fails on CI
 * (CI=true), and elsewhere is skipped, saying so. */
export function skipWithoutChromium(t) {
  const missing = chromiumMissing();
  if (!missing) return false;
  if (process.env.CI === 'true') assert.fail(`CI=true: the browser tests must run: ${missing}`);
  t.diagnostic(`NOT RUN: ${missing}`);
  t.skip(`NOT RUN: ${missing}`);
  return true;
}

/** Runs body(page, problems) in a fresh headless Chromium; problems
 * collects the page's errors and any request that left 127.0.0.1. */
export async function withPage(body) {
  const { chromium } = await import('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'mirdal-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const problems = [];
  try {
    await context.route('**/*', (route) => {
      const url = new URL(route.request().url());
      if (url.hostname === '127.0.0.1') return route.continue();
      problems.push(`a request off the machine: ${url}`);
      return route.abort();
    });
    const page = context.pages()[0] ?? await context.newPage();
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    return await body(page, problems);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}
