#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Where the time of a call goes: exclude in a loop under Node's sampling
// profiler, on 1-10|4-6 as two lists (small) or as the one text (one), or
// on bench/bench.js's lists of 100 runs, two lists (100) or one text (one100), and the self time of each function, JavaScript and the module's
// alike, as a share of all samples. The module's functions have their names
// only in a build that keeps them:
//
//   emcmake cmake -S . -B build/named -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build/named --target mirdal_wasm
//   mkdir -p build/named/src && cp src/*.js build/named/mirdal.wasm build/named/src/
//   node bench/profile.js build/named/src [small|one|100|one100]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { shortList } from './lists.js';

const [dir = 'src', shape = '100', loop] = process.argv.slice(2);
const url = new URL(`${dir.replace(/\/$/, '')}/index.js`, `file://${process.cwd()}/`).href;

if (loop === '--loop') {
  const mirdal = await import(url);
  const small = shape === 'small' || shape === 'one';
  const a = small ? '1-10' : shortList(100), b = small ? '4-6' : shortList(100);
  const calls = small ? 3e6 : 3e5;
  const start = process.hrtime.bigint();
  if (shape.startsWith('one')) {
    const text = `${a}|${b}`;
    for (let i = 0; i < calls; ++i) mirdal.exclude(text);
  } else {
    for (let i = 0; i < calls; ++i) mirdal.exclude(a, b);
  }
  console.log(`exclude of ${a.length} and ${b.length} bytes: ${(Number(process.hrtime.bigint() - start) / calls / 1e3).toFixed(2)} µs a call`);
} else {
  const out = mkdtempSync(join(tmpdir(), 'mirdal-profile-'));
  const run = spawnSync(process.execPath, ['--cpu-prof', '--cpu-prof-dir', out, '--cpu-prof-interval', '50',
    fileURLToPath(import.meta.url), dir, shape, '--loop'], { stdio: ['ignore', 'inherit', 'inherit'] });
  if (run.status !== 0) throw new Error(`the profiled loop failed (${run.status ?? run.signal})`);
  const profile = JSON.parse(readFileSync(join(out, readdirSync(out).find((f) => f.endsWith('.cpuprofile')))));
  rmSync(out, { recursive: true });
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const frame = nodes.get(id).callFrame;
    const name = frame.functionName || frame.url || '(anonymous)';
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas[i] ?? 0));
    total += profile.timeDeltas[i] ?? 0;
  });
  for (const [name, time] of [...self].sort((x, y) => y[1] - x[1]).slice(0, 25)) {
    console.log(`${(100 * time / total).toFixed(1).padStart(5)} %  ${name.slice(0, 110)}`);
  }
}
