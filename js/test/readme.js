// SPDX-License-Identifier: MIT
// The JavaScript examples of the README, as a program that checks them: a
// line `EXPRESSION;  // VALUE` must give VALUE (a JavaScript literal; two
// spaces end it), and what a console.log line prints must be the comment on
// it or on the line after it.
import { readFileSync } from 'node:fs';

const README = new URL('../../README.md', import.meta.url);

/** The ```js blocks of the README's JavaScript section. */
export function readmeBlocks() {
  const text = readFileSync(README, 'utf8');
  const section = text.slice(text.indexOf('\n## JavaScript\n'));
  const end = section.indexOf('\n## ', 5);
  const blocks = [...section.slice(0, end < 0 ? undefined : end).matchAll(/```js\n([\s\S]*?)```/g)].map((m) => m[1]);
  if (blocks.length < 2) throw new Error('the README has no JavaScript examples');
  return blocks;
}

/** The examples as a program importing the package from `specifier`; it
 * exports `checked`, the number of lines it checked. */
export function readmeProgram(specifier) {
  const out = ["import assert from 'node:assert/strict';", "import { format as formatted } from 'node:util';",
    'const printed = [];', 'const console = { log: (...args) => printed.push(formatted(...args)) };',
    'const wanted = [];', 'let checked = 0;'];
  let pendingLog = false;
  for (const line of readmeBlocks().join('\n').split('\n')) {
    const code = line.replace(/\s*\/\/ .*$/, '');
    const comment = /\/\/ (.*)$/.exec(line)?.[1];
    if (code.trim() === '' && comment !== undefined) {
      // The printed line of the console.log just before.
      if (!pendingLog) throw new Error(`a comment with no console.log before it: ${line}`);
      out.push(`wanted.push(${JSON.stringify(comment)});`);
      pendingLog = false;
      continue;
    }
    if (code.includes('console.log(')) {
      out.push(code);
      if (comment !== undefined) out.push(`wanted.push(${JSON.stringify(comment.split(/\s{2,}/)[0])});`);
      else pendingLog = true;
      continue;
    }
    const checkedLine = /^(\S.*);$/.exec(code);
    if (checkedLine && comment !== undefined) {
      const value = comment.split(/\s{2,}/)[0];
      out.push(`assert.deepStrictEqual((${checkedLine[1]}), (${value}), ${JSON.stringify(code)}); ++checked;`);
      continue;
    }
    out.push(line.replace(/from "mirdal"/, `from ${JSON.stringify(specifier)}`));
  }
  out.push('assert.deepStrictEqual(printed, wanted);', 'checked += wanted.length;', 'export { checked };');
  return out.join('\n');
}
