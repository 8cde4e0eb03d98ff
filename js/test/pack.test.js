// SPDX-License-Identifier: MIT
// The package as users take it: `npm pack`, the tarball installed into an
// empty project (no network), its README example run from ESM, checked by
// TypeScript (which must also refuse a wrong call), and its playground page
// served from the installed files in headless Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { skipWithoutChromium } from './browser.js';
import { checkPlaygroundServedFrom } from './playground.js';
import { readmeBlocks, readmeProgram } from './readme.js';

const here = fileURLToPath(new URL('..', import.meta.url));
const tsc = join(here, 'node_modules', 'typescript', 'bin', 'tsc');
const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';

function run(command, args, cwd) {
  const done = spawnSync(command, args, { cwd, encoding: 'utf8' });
  return { status: done.status, output: `${done.stdout}${done.stderr}` };
}

const TSCONFIG = (file) => JSON.stringify({
  compilerOptions: {
    strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext', target: 'es2022',
    lib: ['es2022', 'dom'], types: [], skipLibCheck: false,
  },
  files: [file],
});

test('npm pack, installed into an empty project, used from ESM, TypeScript and a page', async (t) => {
  const work = mkdtempSync(join(tmpdir(), 'mirdal-pack-'));
  try {
    // Built by js/test.sh (npm run build) just before: the tarball is packed
    // from the files as they are.
    const [packed] = JSON.parse(execFileSync(npm, ['pack', '--ignore-scripts', '--json', '--pack-destination', work],
      { cwd: here, encoding: 'utf8' }));
    const files = packed.files.map((f) => f.path).sort();
    for (const file of ['package.json', 'LICENSE', 'src/index.js', 'src/index.d.ts', 'src/native.js', 'src/errors.js',
      'src/mirdal.wasm', 'playground/index.html', 'playground/playground.js']) {
      assert.ok(files.includes(file), `the tarball lacks ${file}: ${files}`);
    }
    assert.ok(!files.some((f) => f.startsWith('test/') || f.startsWith('wasm/') || f.startsWith('build/')), `${files}`);

    const app = join(work, 'app');
    mkdirSync(app);
    writeFileSync(join(app, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
    const installed = run(npm, ['install', '--offline', '--no-audit', '--no-fund', join(work, packed.filename)], app);
    assert.equal(installed.status, 0, installed.output);
    const manifest = JSON.parse(readFileSync(join(app, 'node_modules', 'mirdal', 'package.json'), 'utf8'));
    assert.equal(manifest.dependencies, undefined, 'no runtime dependency');

    // The README's example, from ESM, as a user's program.
    writeFileSync(join(app, 'example.mjs'), readmeProgram('mirdal') +
      '\nprocess.stdout.write(`checked ${checked}\\n`);\n');
    const example = run(process.execPath, ['example.mjs'], app);
    assert.equal(example.status, 0, example.output);
    assert.match(example.output, /^checked \d+\n$/);

    // TypeScript: the same example, as it stands in the README, and the
    // other forms of the calls, accepted...
    writeFileSync(join(app, 'example.ts'), readmeBlocks().join('\n') + `
const notes: ReadingError[] = [];
const sorted: string = union("9", "1-3", [4, [6, 7]], { sort: true, onNote: (n) => { notes.push(n); } });
const one: string = exclude(new Uint8Array([49, 124, 50]), { oneText: true, strict: false });
const held: boolean = contains("1-10", 3, 4n, "5", [[6, 7]], { strict: true });
let total = 0;
for (const value of expand("1-3", { sort: true })) total += value;
const failure = explain([3, [5, 7]]).failure;
const reason: string | undefined = failure?.reason;
export { sorted, one, held, total, reason };
`);
    writeFileSync(join(app, 'tsconfig.json'), TSCONFIG('example.ts'));
    const accepted = run(process.execPath, [tsc, '-p', 'tsconfig.json'], app);
    assert.equal(accepted.status, 0, accepted.output);
    // ...and wrong calls refused, each where it is.
    writeFileSync(join(app, 'wrong.ts'), [
      'import { count, union, normalize } from "mirdal";',
      'const n: string = count("1-3");',
      'union(5);',
      'normalize("1-3", { sorted: true });',
      'export { n };',
    ].join('\n'));
    writeFileSync(join(app, 'tsconfig.wrong.json'), TSCONFIG('wrong.ts'));
    const refused = run(process.execPath, [tsc, '-p', 'tsconfig.wrong.json'], app);
    assert.notEqual(refused.status, 0, refused.output);
    for (const line of [2, 3, 4]) assert.match(refused.output, new RegExp(`wrong\\.ts\\(${line},`), refused.output);

    // The page, from the installed files.
    if (skipWithoutChromium(t)) return;
    await checkPlaygroundServedFrom(join(app, 'node_modules', 'mirdal'));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
