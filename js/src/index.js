// SPDX-License-Identifier: MIT
// mirdal: set operations on range lists of non-negative integers ("1-5,8").
//
// A list is a string (or a Uint8Array of its bytes), read as people write
// lists: line breaks and white space between two numbers separate items as
// "," does. It may also be given as values: an iterable of integers and
// [first, last] pairs. The four operations keep the library's own form too,
// both lists in one text (union("1-10|4-6")), divided and read exactly as
// the library reads it: a single text holding "|", any single text of
// exclude and missing, or with oneText: true any single text.
//
// Wherever the lenient reading takes a list otherwise than a person would
// ("1..5" is 15) the call gives a ReadingWarning (Node: a process warning;
// browsers: console.warn); `onNote` receives them instead, `strict: true`
// throws the first as a ReadingError.
import * as N from './native.js';
import {
  ConvertError, FormChangedWarning, ItemError, MirdalError, OutOfMemoryError, ReadingError, ReadingWarning,
  StringListError,
} from './errors.js';

export {
  ConvertError, FormChangedWarning, ItemError, MirdalError, OutOfMemoryError, ReadingError, ReadingWarning,
  StringListError,
};

const compiledModule = await N.loadModule();
let native = new N.Native(compiledModule);

/** The library's version, e.g. "1.4.0". */
export const version = native.version;

// A call with many notes gives this many warnings, then one that counts the
// rest: a file of a million odd lines should not print a million lines.
// explain() and onNote receive them all.
const WARNINGS_PER_CALL = 10;
const HIGHEST = 2147483647;

// ---- Lists and places ------------------------------------------------------

/** A list as the layer is given it: its text (a string or bytes as given,
 * or the text a list of values is written as) and the number that messages
 * give it (null for a function of one list). */
class Given {
  constructor(text, number) {
    this.text = text;
    this.number = number;
    this.ascii = false;
    this.lines = undefined;
    this.starts = undefined;
  }

  /** The index of the character (UTF-16 unit) that holds the byte at
   * offset, or the length at the end. */
  index(offset) {
    const text = this.text;
    if (this.ascii || typeof text !== 'string') return offset;
    if (this.starts === undefined) {
      // Where each character begins in the UTF-8 given to the module (a
      // lone surrogate was written as U+FFFD), once for all its places.
      const starts = [];
      let position = 0;
      for (let i = 0; i < text.length; ++i) {
        const c = text.charCodeAt(i);
        const pair = c >= 0xd800 && c <= 0xdbff && i + 1 < text.length &&
          (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
        starts.push(position, i);
        position += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        if (pair) ++i;
      }
      starts.push(position, text.length);
      this.starts = starts;
    }
    // The last character that begins at or before offset.
    const starts = this.starts;
    let low = 0, high = starts.length / 2 - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[2 * middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return starts[2 * low + 1];
  }

  span(begin, end) {
    const first = this.index(begin);
    return [first, end <= begin ? first : this.index(end - 1) + (this.isPairAt(end - 1) ? 2 : 1)];
  }

  isPairAt(offset) {
    if (this.ascii || typeof this.text !== 'string') return false;
    const c = this.text.charCodeAt(this.index(offset));
    return c >= 0xd800 && c <= 0xdbff;
  }

  slice(start, stop) {
    return typeof this.text === 'string' ? this.text.slice(start, stop) : decoded(this.text.subarray(start, stop));
  }

  /** How a message names a place (by line and column where the text has
   * several lines, else by offset), and its index. */
  where(number, place) {
    const offset = this.index(place.begin);
    if (this.lines === undefined) {
      this.lines = typeof this.text === 'string' ? /[\n\r]/.test(this.text)
        : this.text.includes(10) || this.text.includes(13);
    }
    const at = this.lines ? `line ${place.line}, column ${place.column}` : `offset ${offset}`;
    return [number != null ? `list ${number}, ${at}` : at, offset];
  }
}

const utf8 = new TextDecoder('utf-8');
function decoded(bytes) {
  return utf8.decode(bytes);
}

function isText(value) {
  return typeof value === 'string' || value instanceof Uint8Array;
}

function isOptions(value) {
  return value !== null && typeof value === 'object' && !(Symbol.iterator in value) && !ArrayBuffer.isView(value);
}

function typeName(value) {
  if (value === null) return 'null';
  if (typeof value !== 'object') return typeof value;
  return value.constructor?.name ?? 'object';
}

function shown(value) {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

function listProblem(number, position, element, reason, Type = ItemError) {
  const where = number != null ? `list ${number}, element ${position}` : `element ${position}`;
  const message = `${where}: ${shown(element)}: ${reason}`;
  return Type === TypeError ? new TypeError(message)
    : new Type(message, { list: number, offset: position, item: shown(element) });
}

function valueOf(number, position, element, value) {
  if (typeof value === 'bigint') value = Number(value);
  if (typeof value !== 'number' || !Number.isInteger(value)) {
    throw listProblem(number, position, element, 'not an integer or a [first, last] pair', TypeError);
  }
  if (value < 0 || value > HIGHEST) throw listProblem(number, position, element, 'a value outside 0-2147483647');
  return value;
}

/** A list given as values: its (first, last) pairs as int32. */
function pairs(name, value, number) {
  if (value == null || typeof value[Symbol.iterator] !== 'function' || typeof value === 'string') {
    throw new TypeError(`${name} must be a string, a Uint8Array or an iterable of integers and [first, last] ` +
      `pairs, not ${typeName(value)}`);
  }
  const out = [];
  let position = 0;
  for (const element of value) {
    if (Array.isArray(element)) {
      if (element.length !== 2) throw listProblem(number, position, element, 'not a [first, last] pair', TypeError);
      const first = valueOf(number, position, element, element[0]);
      const last = valueOf(number, position, element, element[1]);
      if (first > last) throw listProblem(number, position, element, 'the first value is above the last');
      out.push(first, last);
    } else {
      const single = valueOf(number, position, element, element);
      out.push(single, single);
    }
    ++position;
  }
  return out;
}

/** The text of a list given on its own: as given, or the text that its
 * values are written as. */
function textOf(name, value, number) {
  if (isText(value)) return value;
  return call(N.FORMAT, 0, [], null, pairs(name, value, number), NO_OPTIONS, false, takeResult);
}

const NAMES = ['first', 'second'];
function textsOf(values) {
  const texts = new Array(values.length);
  for (let i = 0; i < values.length; ++i) texts[i] = textOf(NAMES[i] ?? `list ${i + 1}`, values[i], i + 1);
  return texts;
}

const NUMBERED = [1, 2];
function numbered(count) {
  if (count <= 2) return NUMBERED;
  return Array.from({ length: count }, (_, i) => i + 1);
}

// ---- One call ----------------------------------------------------------------

function said(kind, sentence) {
  // The most common cause: a column of values given as the one text.
  if (kind === 7) return sentence + ' (a list of one value a line is given as a list of its own: union(column, other))';
  return sentence;
}

function takeResult(n) {
  return n.result();
}

/** Whether the platform has Node's process warnings. */
const nodeWarnings = typeof process === 'object' && process !== null && typeof process.emitWarning === 'function';

function warn(warning) {
  if (nodeWarnings) process.emitWarning(warning);
  else console.warn(`${warning.name} [${warning.code}]: ${warning.message}`);
}

// The commands that write a list, which sort writes in ascending order.
const WRITES_A_LIST = [];
for (const operation of [N.UNION, N.INTERSECT, N.EXCLUDE, N.MISSING, N.NORMALIZE, N.EXPAND, N.PARSE, N.FORMAT]) {
  WRITES_A_LIST[operation] = true;
}

/**
 * One call of the layer on lists (texts, their numbers in messages: null
 * for a function of one list and the one text; oneText: a set operation's
 * one argument, whose places count in it whether it is read as a list or
 * as the one text): its notes given as warnings
 * (or to onNote; with strict, the first thrown), its failure thrown, its
 * result taken by take (before any note reaches the caller's code, which
 * may call again). A call with no note and no failure makes nothing but its
 * result.
 */
function call(operation, flags, texts, numbers, values, options, oneText, take) {
  const strict = !!options.strict;
  const onNote = options.onNote ?? null;
  if (onNote !== null && typeof onNote !== 'function') throw new TypeError('onNote must be a function');
  if (strict) flags |= N.STRICT;
  if (options.sort && WRITES_A_LIST[operation]) flags |= N.SORT;
  let kind;
  try {
    kind = native.call(operation, flags, texts, values, onNote ? 0xffffffff : WARNINGS_PER_CALL);
  } catch (error) {
    throw restarted(error);
  }
  if (kind === N.OK && !native.noted()) return take(native);
  return answered(kind, texts, numbers, options, oneText, take, strict, onNote);
}

/** A new module in place of one that stopped inside a call, so that the
 * next call starts from a whole one; the error to throw. */
function restarted(error) {
  if (!(error instanceof WebAssembly.RuntimeError)) return error;
  native = new N.Native(compiledModule);
  return new MirdalError(`mirdal: the call failed inside the module (${error.message})`, { cause: error });
}

/** The rest of a call that gave notes or failed. */
function answered(kind, texts, numbers, options, oneText, take, strict, onNote) {
  if (native.outOfRoom) throw new OutOfMemoryError('Out of memory');
  const result = kind === N.OK ? take(native) : undefined;
  const notes = native.notes();
  const total = native.noteTotal();
  const failure = native.failure();
  const lists = texts.map((text, i) => {
    const list = new Given(text, numbers ? numbers[i] : null);
    list.ascii = native.ascii[i] === 1;
    return list;
  });
  const located = (place) => {
    if (oneText || !place.list) return [lists[0], place.list || null];
    const list = lists[place.list - 1];
    return [list, list.number];
  };
  const noted = (Type, note) => {
    if (note.kind === N.FORM_CHANGED && Type === ReadingWarning) Type = FormChangedWarning;
    const fields = { kind: N.NOTE_KINDS[note.kind] ?? `kind_${note.kind}` };
    if (!oneText && !(note.place.list >= 1 && note.place.list <= lists.length)) {
      // A note on the call as a whole (nothing to test, say), of no list.
      return new Type(said(note.kind, note.sentence), fields);
    }
    const [list, number] = located(note.place);
    const [where, offset] = list.where(number, note.place);
    return new Type(`${where}: ${said(note.kind, note.sentence)}`, {
      list: number, offset, item: note.item.length ? decoded(note.item) : null, kind: N.NOTE_KINDS[note.kind] ?? `kind_${note.kind}`,
      line: note.place.line, column: note.place.column,
    });
  };
  if (kind === N.FAILED_NOTE && notes.length) throw noted(ReadingError, notes[0]);
  if (kind !== N.OK && strict) fail(kind, failure, located);
  // The notes first, then the failure, as the layer gives them: a note on
  // the first list says something of its own beside the second's failure.
  for (const note of notes) {
    const warning = noted(ReadingWarning, note);
    if (onNote) onNote(warning);
    else warn(warning);
  }
  if (!onNote && total > notes.length) {
    const more = total - notes.length;
    warn(new ReadingWarning(`${more} more note${more === 1 ? '' : 's'} like these; explain() gives them all`,
      { kind: 'more_notes' }));
  }
  if (kind !== N.OK) fail(kind, failure, located);
  return result;
}

function fail(kind, failure, located) {
  if (kind === N.FAILED_MEMORY) throw new OutOfMemoryError(failure?.message || 'Out of memory');
  if (!failure) throw new Error(`mirdal: the layer failed (${kind}) and said nothing`);
  const fields = {};
  let where = '';
  if (failure.placed) {
    const [list, number] = located(failure.place);
    let offset;
    [where, offset] = list.where(number, failure.place);
    Object.assign(fields, { list: number, offset, line: failure.place.line, column: failure.place.column });
  }
  if (failure.item.length) fields.item = decoded(failure.item);
  if (failure.sentence) fields.reason = where ? `${where}: ${failure.sentence}` : failure.sentence;
  if (kind === N.FAILED_CONVERT) throw new ConvertError(failure.message, fields);
  if (kind === N.FAILED_LIST_INDEX) throw new StringListError(failure.message, fields);
  if (kind === N.FAILED_NUL) throw new MirdalError(failure.message, fields);
  // The package never makes a call that the layer refuses.
  throw new Error(`mirdal: ${failure.message}`);
}

// ---- Arguments ---------------------------------------------------------------

const NO_OPTIONS = Object.freeze({});

function operate(operation, args) {
  let count = args.length;
  let options = NO_OPTIONS;
  if (count > 0 && isOptions(args[count - 1])) options = args[--count];
  while (count > 1 && args[count - 1] === undefined) --count;
  if (count === 0) throw new TypeError('a list is needed: one text "A|B", or lists');
  if (count === 1) return single(operation, args[0], options);
  return call(operation, 0, textsOf(count === args.length ? args : args.slice(0, count)), numbered(count), null,
    options, false, takeResult);
}

/** A set operation's one argument. A text is read by the rule of every
 * front end whose one argument may be a list or the one text: exclude and
 * missing read the one text; union and intersect a list, unless it holds a
 * "|" (oneText: true reads the one text whatever it holds, as the library
 * does). A union or intersect of one list of values is that list. */
function single(operation, list, options) {
  if (isText(list)) {
    return call(operation, options.oneText ? N.ONE_TEXT : N.ONE_ARGUMENT, [list], null, null, options,
      true, takeResult);
  }
  if (operation === N.EXCLUDE || operation === N.MISSING) {
    throw new TypeError('a list of values needs a second list; one argument is the text "A|B"');
  }
  return call(operation, 0, [textOf('first', list, 1)], NUMBERED, null, options, false, takeResult);
}

// Two lists, the common call, without an array of arguments.
function operateOnTwo(operation, first, second, options) {
  if (options === undefined && isOptions(second)) {
    options = second;
    second = undefined;
  }
  if (options !== undefined && !isOptions(options)) throw new TypeError('at most two lists, then the options');
  options ??= NO_OPTIONS;
  if (second === undefined) return single(operation, first, options);
  const texts = [isText(first) ? first : textOf('first', first, 1), isText(second) ? second : textOf('second', second, 2)];
  return call(operation, 0, texts, NUMBERED, null, options, false, takeResult);
}

// ---- The operations -----------------------------------------------------------

/** Values of the first list, then those of each next one that the lists
 * before lack: union("5-7", [1, 2, 3]) is "5-7,1-3"; union("5-7|1-3") reads
 * the library's one text. */
export function union(...args) {
  return operate(N.UNION, args);
}

/** Values of the first list that every other list also names. */
export function intersect(...args) {
  return operate(N.INTERSECT, args);
}

/** Values of the first list that the second does not name. */
export function exclude(first, second, options) {
  return operateOnTwo(N.EXCLUDE, first, second, options);
}

/** Values of the second list that the first does not name. */
export function missing(first, second, options) {
  return operateOnTwo(N.MISSING, first, second, options);
}

// ---- Functions of one list ------------------------------------------------------

function one(operation, list, options, flags, take) {
  return call(operation, flags, [textOf('list', list, null)], null, null, options ?? NO_OPTIONS, false, take);
}

/** The list written compactly, in list order or, with sort, ascending:
 * normalize("9,1,2,3,1") is "9,1-3", normalize("9,1,2,3", { sort: true }) "1-3,9". */
export function normalize(list, options = NO_OPTIONS) {
  if (isText(list)) return one(N.NORMALIZE, list, options, 0, takeResult);
  // Values are written as a list straight away: no text to read.
  return call(N.FORMAT, 0, [], null, pairs('list', list, null), options, false, takeResult);
}

/** The list written as the library writes one, compact and in list order
 * (with sort, ascending): format([[1, 5], 8, [10, 11]]) is "1-5,8,10,11". */
export function format(list, options = NO_OPTIONS) {
  return normalize(list, options);
}

/** The number of values in the list: count("1-5,3,8") is 6. */
export function count(list, options) {
  return one(N.COUNT, list, options, 0, (n) => n.count());
}

/** The list's runs of consecutive values in list order, as [first, last]
 * pairs: parse("8,1-5,6") is [[8, 8], [1, 6]]. */
export function parse(list, options) {
  const runs = one(N.PARSE, list, options, 0, (n) => n.runs());
  const out = new Array(runs.length / 2);
  for (let i = 0; i < out.length; ++i) out[i] = [runs[2 * i], runs[2 * i + 1]];
  return out;
}

/** The list's values one by one, in list order: [...expand("3,1-2")] is
 * [3, 1, 2]. The list is read at once (warnings and failures come from the
 * call); the values are made as they are taken, so expand("0-2147483647")
 * holds no more than its one run. */
export function expand(list, options) {
  const runs = one(N.PARSE, list, options, 0, (n) => n.runs());
  return values(runs);
}

function* values(runs) {
  for (let i = 0; i < runs.length; i += 2) {
    for (let v = runs[i], last = runs[i + 1]; v <= last; ++v) yield v;
  }
}

/** Whether the list holds every value given and every value of each list
 * given: contains("1-5,8", 8), contains("1-10", "3-4") and
 * contains("1-10", 2, [3, 4], "7") are true. An empty list is held by every
 * list. Lists after the first are numbered 2, 3... in messages. */
export function contains(list, ...args) {
  let count = args.length;
  let options = NO_OPTIONS;
  if (count > 0 && isOptions(args[count - 1])) options = args[--count];
  const given_ = args.slice(0, count);
  const numbers = [];
  const others = [];
  let inside = true;
  for (const item of given_) {
    if (typeof item === 'number' || typeof item === 'bigint') {
      const number = Number(item);
      if (!Number.isInteger(number)) throw new TypeError(`a value must be an integer, not ${item}`);
      // A number that no list can hold is no member; the lists are read all
      // the same, for their notes and failures.
      if (number >= 0 && number <= HIGHEST) numbers.push(number);
      else inside = false;
    } else {
      others.push(item);
    }
  }
  const texts = others.length ? textsOf([list, ...others]) : [textOf('list', list, null)];
  const holds = call(N.CONTAINS, 0, texts, others.length ? numbered(texts.length) : null, numbers, options, false,
    (n) => n.holds());
  return holds && inside;
}

/** How a list is read: each item with its span and the values it names,
 * the notes, and where reading failed (null when it read to the end). Throws
 * nothing for what the text holds and gives no warning: the notes are its
 * answer. A list of values is explained as the text it is written as. */
export function explain(list) {
  const g = new Given(textOf('list', list, null), null);
  let kind;
  try {
    kind = native.call(N.COUNT, 0, [g.text], null, 0xffffffff, true);
  } catch (error) {
    throw restarted(error);
  }
  g.ascii = native.ascii[0] === 1;
  if (native.outOfRoom) throw new OutOfMemoryError('Out of memory');
  if (kind === N.FAILED_MEMORY) throw new OutOfMemoryError(native.failure()?.message || 'Out of memory');
  const items = native.items().map(({ place, names, first, last }) => {
    const [start, end] = g.span(place.begin, place.end);
    return { start, end, text: g.slice(start, end), values: names ? [first, last] : null };
  });
  const notes = native.notes().map(({ kind, place, sentence, item }) => {
    const [start, end] = g.span(place.begin, place.end);
    return { kind: N.NOTE_KINDS[kind] ?? `kind_${kind}`, start, end, item: decoded(item), message: sentence, line: place.line,
      column: place.column };
  });
  const failure = native.failure();
  let stopped = null;
  if (failure && (kind === N.FAILED_CONVERT || kind === N.FAILED_NUL)) {
    const convert = kind === N.FAILED_CONVERT;
    const [start, end] = g.span(convert ? failure.itemPlace.begin : failure.place.begin,
      convert ? failure.itemPlace.end : failure.place.end);
    stopped = { message: failure.message, kind: convert ? N.FAULT_KINDS[failure.fault] : 'nul',
      offset: g.index(failure.place.begin), start, end, item: g.slice(start, end), reason: failure.sentence };
  }
  return { items, notes, failure: stopped };
}

/** For tests: body(instance) run on a new instance of the module, its
 * memory held to maximumBytes; the package's functions use it meanwhile. */
export function _withInstance(options, body) {
  const saved = native;
  native = new N.Native(compiledModule, options);
  try {
    return body(native);
  } finally {
    native = saved;
  }
}
