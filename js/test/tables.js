// SPDX-License-Identifier: MIT
// The project's shared tables run through the package: tests/cases.tsv by the
// one-text form, tests/people_cases.tsv by lists as people give them. The
// same code runs in Node (tables.test.js) and in the browser (the page of
// browser.test.js), given the package's module and the tables' texts.

/** A field's C escapes (\n \r \t \\ \xHH) made the bytes they stand for. */
export function unescaped(field) {
  const raw = new TextEncoder().encode(field);
  const out = [];
  for (let i = 0; i < raw.length;) {
    if (raw[i] !== 0x5c || i + 1 === raw.length) {
      out.push(raw[i++]);
      continue;
    }
    const escape = String.fromCharCode(raw[i + 1]);
    if (escape === 'x') {
      out.push(parseInt(String.fromCharCode(raw[i + 2], raw[i + 3]), 16));
      i += 4;
      continue;
    }
    const byte = { n: 10, r: 13, t: 9, '\\': 0x5c }[escape];
    if (byte === undefined) throw new Error(`unknown escape \\${escape} in ${JSON.stringify(field)}`);
    out.push(byte);
    i += 2;
  }
  return Uint8Array.from(out);
}

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
/** The bytes as a string where they are UTF-8, else null: a string can
 * carry no other bytes. */
export function asString(bytes) {
  try {
    return strictUtf8.decode(bytes);
  } catch {
    return null;
  }
}

function* lines(text) {
  let number = 0;
  for (const line of text.split('\n')) {
    ++number;
    if (line === '' || line.startsWith('#')) continue;
    yield [number, line];
  }
}

/** tests/cases.tsv: operation, input, output size, outcome, buffer or
 * message, whole result. The package returns the whole result. */
export function casesRows(text) {
  const rows = [];
  for (const [number, line] of lines(text)) {
    const [operation, input, , outcome, buffer, whole] = line.split('\t');
    rows.push({
      line: number, operation, input: unescaped(input),
      want: outcome === 'fail' ? '!' + buffer : unescaped(whole ?? '').reduce((s, b) => s + String.fromCharCode(b), ''),
    });
  }
  return rows;
}

/** The answer to a row of tests/cases.tsv through the one-text form (asked
 * for: a single text without "|" is otherwise a list), given as the bytes
 * and, where they are UTF-8, as a string: the same in both. */
export function runCase(mirdal, row) {
  const forms = [row.input];
  const text = asString(row.input);
  if (text !== null) forms.push(text);
  return forms.map((input) => {
    const notes = [];
    let answer;
    try {
      answer = mirdal[row.operation](input, { oneText: true, onNote: (note) => notes.push(note.kind) });
    } catch (error) {
      if (!(error instanceof mirdal.MirdalError)) throw error;
      answer = '!' + error.message;
    }
    return { form: typeof input === 'string' ? 'string' : 'bytes', answer, notes };
  });
}

const KINDS = {
  joined_digits: 'joined', empty_range: 'empty-range', several_dashes: 'dashes', ignored_bytes: 'ignored',
  zeros_only: 'zeros', utf16: 'utf16', no_values: 'no-values', form_changed: 'form-changed',
};

/** tests/people_cases.tsv: name, command, forms, result, notes, lists... */
export function peopleRows(text) {
  const rows = [];
  for (const [number, line] of lines(text)) {
    const [name, command, , result, notes, ...lists] = line.split('\t');
    rows.push({
      line: number, name, command, result: new TextDecoder().decode(unescaped(result)), notes,
      lists: lists.map(unescaped),
    });
  }
  return rows;
}

/** LIST:BYTE as the table writes a place: the list from 1 (a function of
 * one list names none), the byte from 1, from an offset into what was given
 * (an index into a string, a byte of bytes). */
function place(lists, list, offset) {
  const number = list ?? 1;
  const given = lists[number - 1];
  const bytes = typeof given === 'string' ? new TextEncoder().encode(given.slice(0, offset)).length : offset;
  return `${number}:${bytes + 1}`;
}

/** The row's call in the package's own terms, as Python's test makes it: a
 * union or intersect of one list is of its one argument, as the table says;
 * a command of one list given several takes their union; " --sort" is the
 * option sort. */
function call(mirdal, row, lists, options) {
  const [command, option = ''] = row.command.split(' ');
  if (option !== '' && option !== '--sort') throw new Error(`unknown option ${option} of ${row.command}`);
  const sort = option === '--sort';
  if (['union', 'intersect', 'exclude', 'missing'].includes(command)) return mirdal[command](...lists, { ...options, sort });
  if (command === 'contains') return mirdal.contains(...lists, options) ? 'yes' : 'no';
  const one = lists.length === 1 ? lists[0] : mirdal.union(...lists, options);
  if (command === 'normalize') return mirdal.normalize(one, { ...options, sort });
  if (command === 'sort') return mirdal.normalize(one, { ...options, sort: true });
  if (command === 'count') return String(mirdal.count(one, options));
  if (command === 'expand') return [...mirdal.expand(one, { ...options, sort })].join('\n');
  throw new Error(`unknown command ${row.command}`);
}

/** The answer and notes of a row in the table's words, its lists given as
 * bytes and, where every list is UTF-8, as strings. */
export function runPeopleRow(mirdal, row) {
  const forms = [row.lists];
  const texts = row.lists.map(asString);
  if (texts.every((text) => text !== null)) forms.push(texts);
  return forms.map((lists) => {
    const got = [];
    let answer;
    try {
      answer = call(mirdal, row, lists, {
        onNote: (note) => got.push(`${place(lists, note.list, note.offset)}:${KINDS[note.kind] ?? note.kind}`),
      });
    } catch (error) {
      if (!(error instanceof mirdal.MirdalError)) throw error;
      answer = '!' + error.message;
      if (error.offset != null) got.push('!' + place(lists, error.list, error.offset));
    }
    return { form: typeof lists[0] === 'string' ? 'strings' : 'bytes', answer, notes: got.join(' ') || '-' };
  });
}
