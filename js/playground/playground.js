// SPDX-License-Identifier: MIT
// The playground: the package as a page uses it, from its own files.
import * as mirdal from '../src/index.js';

const $ = (id) => document.getElementById(id);
const first = $('first'), second = $('second'), operation = $('operation'), strict = $('strict');

function cell(row, text, tag = 'td') {
  const element = document.createElement(tag);
  element.textContent = text;
  row.append(element);
  return element;
}

/** explain()'s report of a list as a table: each item, what it was read
 * as, how many values, and the notes beneath the item they concern. */
function table(title, text) {
  const report = mirdal.explain(text);
  const holder = document.createElement('div');
  const heading = document.createElement('h3');
  heading.textContent = title;
  const grid = document.createElement('table');
  const head = grid.insertRow();
  for (const name of ['characters', 'item', 'read as', 'values']) cell(head, name, 'th');
  let values = 0;
  for (const item of report.items) {
    const row = grid.insertRow();
    cell(row, `${item.start + 1}-${item.end}`);
    cell(row, item.text);
    const [low, high] = item.values ?? [];
    cell(row, item.values ? (low === high ? `${low}` : `${low}-${high}`) : 'nothing');
    const n = item.values ? high - low + 1 : 0;
    values += n;
    cell(row, String(n));
    for (const note of report.notes.filter((note) => note.start >= item.start && note.start < item.end)) {
      const noteRow = grid.insertRow();
      noteRow.className = 'note';
      cell(noteRow, '');
      cell(noteRow, `note: ${note.message}`).colSpan = 3;
    }
  }
  if (report.failure) {
    const row = grid.insertRow();
    row.className = 'note';
    cell(row, `${report.failure.start + 1}-${report.failure.end}`);
    cell(row, report.failure.item);
    cell(row, `fails: ${report.failure.reason || report.failure.message}`).colSpan = 2;
  }
  const summary = document.createElement('p');
  const counted = (n, what) => `${n} ${what}${n === 1 ? '' : 's'}`;
  summary.textContent = `${counted(report.items.length, 'item')}, ${counted(values, 'value')} as written, ` +
    `${counted(report.notes.length, 'note')}${report.failure ? ', then a failure' : ''}`;
  holder.append(heading, grid, summary);
  return holder;
}

function update() {
  const notes = [];
  const answer = $('answer');
  $('reason').textContent = '';
  try {
    answer.textContent = mirdal[operation.value](first.value, second.value,
      { strict: strict.checked, onNote: (note) => notes.push(note) }) || '(nothing)';
    answer.className = 'answer';
  } catch (error) {
    answer.textContent = error.message;
    answer.className = 'answer failed';
    if (error.reason) $('reason').textContent = error.reason;
  }
  const list = $('notes');
  list.replaceChildren(...notes.map((note) => {
    const item = document.createElement('li');
    item.textContent = note.message;
    item.dataset.kind = note.kind;
    return item;
  }));
  if (!notes.length) list.replaceChildren(Object.assign(document.createElement('li'), { textContent: 'none' }));
  $('explain-first').replaceChildren(table('First list', first.value));
  $('explain-second').replaceChildren(table('Second list', second.value));
}

for (const control of [first, second, operation, strict]) control.addEventListener('input', update);
$('version').textContent = mirdal.version;
update();
document.documentElement.dataset.ready = 'yes';
