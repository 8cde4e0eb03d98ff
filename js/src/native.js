// SPDX-License-Identifier: MIT
// The WebAssembly module and the one door into it: the lists written into
// the module's memory, one call of the layer, its answer read back from the
// records that wasm/glue.cpp lays out. Everything above this file speaks
// JavaScript; everything below it is the layer's C interface.

// The layer's operations, flags, failures and note kinds (mirdal_people.h).
export const UNION = 1, INTERSECT = 2, EXCLUDE = 3, MISSING = 4, NORMALIZE = 5, COUNT = 6,
  CONTAINS = 7, EXPAND = 8, EXPLAIN = 9, PARSE = 10, FORMAT = 11;
export const STRICT = 1, SORT = 2, ONE_TEXT = 4, ONE_ARGUMENT = 16;
export const NO_VALUES = 9, FORM_CHANGED = 10;
export const OK = 0, FAILED_CONVERT = 1, FAILED_LIST_INDEX = 2, FAILED_MEMORY = 3, FAILED_NUL = 4,
  FAILED_NOTE = 5;
export const NOTE_KINDS = ['', 'joined_digits', 'empty_range', 'several_dashes', 'ignored_bytes',
  'zeros_only', 'utf16', 'ignored_lists', 'nul_ends_text', 'no_values', 'form_changed'];
export const FAULT_KINDS = ['', 'no_number_before', 'no_number_after', 'too_large'];

// The room for the lists kept from call to call, at most: the module's
// memory never shrinks, and a large text written where the last one was
// costs less than new room (10^5 runs a list: 9.6 ms a call against 13.4 ms
// with the room made each time); beyond this the room is given back, for the
// module's own use.
const KEPT_ROOM = 64 << 20;
// The words of a note's and of an item's record (wasm/glue.cpp).
const NOTE_WORDS = 10, ITEM_WORDS = 8;

/** The module's bytes: read beside this file, from the file system in Node
 * and by fetch in a browser (new URL(..., import.meta.url) is also the form
 * that bundlers follow to the asset). */
async function compiled() {
  const url = new URL('./mirdal.wasm', import.meta.url);
  if (url.protocol === 'file:') {
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ 'node:fs/promises');
    return WebAssembly.compile(await readFile(url));
  }
  if (WebAssembly.compileStreaming) {
    try {
      return await WebAssembly.compileStreaming(fetch(url));
    } catch {
      // A server that gives the file without application/wasm: fetched
      // again, whole, below.
    }
  }
  const answer = await fetch(url);
  if (!answer.ok) throw new Error(`mirdal: cannot load ${url}: ${answer.status} ${answer.statusText}`);
  return WebAssembly.compile(await answer.arrayBuffer());
}

const latin1 = typeof Buffer === 'function';
const utf8 = new TextDecoder('utf-8');
const encoder = new TextEncoder();

/** One instance of the module, with the buffers that every call reuses. */
export class Native {
  /** @param {WebAssembly.Module} module
   * @param {{maximumBytes?: number, keptBytes?: number}} [options] */
  constructor(module, options = {}) {
    this.kept = options.keptBytes ?? KEPT_ROOM;
    const pages = Math.ceil((options.maximumBytes ?? 2 ** 31) / 65536);
    // 32 pages: the module's initial memory (INITIAL_MEMORY in CMakeLists.txt).
    this.memory = new WebAssembly.Memory({ initial: Math.min(32, pages), maximum: pages });
    const exit = (code) => {
      throw new WebAssembly.RuntimeError(`mirdal: the module stopped (${code})`);
    };
    this.instance = new WebAssembly.Instance(module, {
      env: { memory: this.memory, emscripten_notify_memory_growth: () => this.views() },
      wasi_snapshot_preview1: { proc_exit: exit },
    });
    this.exports = this.instance.exports;
    this.exports._initialize();
    this.run = this.exports.mirdal_js_run;
    this.views();
    this.outAddress = this.exports.mirdal_js_out() >>> 2;
    this.capacity = 0;
    this.scratch = 0;
    this.ascii = new Uint8Array(8);
    this.outOfRoom = false;
    const version = this.exports.mirdal_js_version();
    this.version = this.bytes.subarray(version, this.bytes.indexOf(0, version)).reduce(
      (text, byte) => text + String.fromCharCode(byte), '');
  }

  views() {
    this.bytes = new Uint8Array(this.memory.buffer);
    this.words = new Uint32Array(this.memory.buffer);
    this.signed = new Int32Array(this.memory.buffer);
    this.node = latin1 ? Buffer.from(this.memory.buffer) : null;
  }

  /** Room for size bytes at this.scratch, kept from call to call; false
   * where the module has none. */
  reserve(size) {
    if (size <= this.capacity) return true;
    const capacity = Math.max(size, Math.min(this.capacity * 2, this.kept), 4096);
    this.release();
    const address = this.exports.malloc(capacity);
    this.views();
    if (!address) return false;
    this.scratch = address;
    this.capacity = capacity;
    return true;
  }

  /**
   * One call of the layer.
   * @param {number} operation
   * @param {number} flags
   * @param {Array<string|Uint8Array>} lists
   * @param {ArrayLike<number>|null} values int32 values (CONTAINS, FORMAT)
   * @param {number} noteLimit notes kept (all are counted)
   * @param {boolean} items whether each item read is kept
   * @returns {number} the layer's answer; this.ascii[i] tells whether
   *   every byte of list i is its character (places in it need no
   *   translation)
   */
  call(operation, flags, lists, values, noteLimit, items = false) {
    const count = lists.length;
    const valueCount = values ? values.length : 0;
    if (this.ascii.length < count) this.ascii = new Uint8Array(2 * count);
    this.outOfRoom = false;
    // The lists go into the room kept from the last call; where they do not
    // fit, their bytes are counted and the room made for them.
    if (!this.write(lists, values)) {
      let need = 8 * count + 4 * valueCount;
      for (let i = 0; i < count; ++i) {
        const list = lists[i];
        need += typeof list === 'string' ? utf8Length(list) : list.length;
      }
      if (!this.reserve(need) || !this.write(lists, values)) {
        // The module was not called: its answer is still the last call's.
        this.outOfRoom = true;
        return FAILED_MEMORY;
      }
    }
    const base = this.scratch;
    // The module tells of its memory's growth (views() renews the views).
    const kind = this.run(operation, flags, base, count, base + 8 * count, valueCount, noteLimit, items ? 1 : 0);
    // The room of a text larger than the room kept is given back.
    if (this.capacity > this.kept) this.release();
    return kind;
  }

  release() {
    if (this.scratch) this.exports.free(this.scratch);
    this.scratch = 0;
    this.capacity = 0;
  }

  /** Writes the call's lists (descriptors, then bytes) and values into the
   * room; false where they do not fit. */
  write(lists, values) {
    const count = lists.length, valueCount = values ? values.length : 0;
    const base = this.scratch, end = base + this.capacity;
    const words = this.words, bytes = this.bytes, ascii = this.ascii;
    let at = base + 8 * count + 4 * valueCount;
    if (at > end) return false;
    for (let i = 0, v = (base >>> 2) + 2 * count; i < valueCount; ++i) words[v + i] = values[i];
    for (let i = 0; i < count; ++i) {
      const list = lists[i];
      const start = at;
      if (typeof list === 'string') {
        const length = list.length;
        let j = 0;
        if (length < 64 && at + 3 * length <= end) {
          // Short texts: a loop costs less than a call into the encoder.
          for (; j < length; ++j) {
            const c = list.charCodeAt(j);
            if (c >= 0x80) break;
            bytes[at++] = c;
          }
        }
        if (j < length) {
          const rest = j === 0 ? list : list.slice(j);
          const { read, written } = encoder.encodeInto(rest, bytes.subarray(at, end));
          if (read < rest.length) return false;
          ascii[i] = j === 0 && written === length ? 1 : 0;
          at += written;
        } else {
          ascii[i] = 1;
        }
      } else {
        if (at + list.length > end) return false;
        bytes.set(list, at);
        at += list.length;
        ascii[i] = 1;
      }
      words[(base >>> 2) + 2 * i] = start;
      words[(base >>> 2) + 2 * i + 1] = at - start;
    }
    return true;
  }

  /** Whether the last call kept any note. */
  noted() {
    return this.words[this.outAddress + 4] !== 0;
  }

  /** A field of the last call's answer (TOut of wasm/glue.cpp). */
  out(index) {
    return this.words[this.outAddress + index];
  }

  /** The last call's result as text: a list as the layer writes one,
   * digits, "," and "-" alone, so one byte a character. */
  result() {
    const address = this.out(1), size = this.out(2);
    const bytes = this.bytes;
    if (size <= 32 && address + 32 <= bytes.length) {
      // Eight characters at a time cost about what one does in a loop of
      // one at a time; the bytes read past the end are cut off.
      let text = '';
      for (let i = address, end = address + size; i < end; i += 8) {
        text += String.fromCharCode(bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3], bytes[i + 4], bytes[i + 5],
          bytes[i + 6], bytes[i + 7]);
      }
      return size & 7 ? text.slice(0, size) : text;
    }
    if (this.node) return this.node.toString('latin1', address, address + size);
    return utf8.decode(bytes.subarray(address, address + size));
  }

  /** The last call's result as raw bytes (a copy). */
  resultBytes() {
    const address = this.out(1), size = this.out(2);
    return this.bytes.slice(address, address + size);
  }

  text(offset, size) {
    const from = this.out(14) + offset;
    return utf8.decode(this.bytes.subarray(from, from + size));
  }

  rawText(offset, size) {
    const from = this.out(14) + offset;
    return this.bytes.slice(from, from + size);
  }

  place(word) {
    const w = this.words;
    return { list: w[word], begin: w[word + 1], end: w[word + 2], line: w[word + 3], column: w[word + 4] };
  }

  /** The notes kept: {kind, place, sentence, item (bytes)}. */
  notes() {
    const found = [];
    const first = this.out(3) >>> 2, records = this.out(4);
    for (let r = 0; r < records; ++r) {
      const w = first + r * NOTE_WORDS;
      found.push({
        kind: this.words[w],
        place: this.place(w + 1),
        sentence: this.text(this.words[w + 6], this.words[w + 7]),
        item: this.rawText(this.words[w + 8], this.words[w + 9]),
      });
    }
    return found;
  }

  noteTotal() {
    return this.out(5);
  }

  /** The failure, or null: {kind, placed, place, message, sentence, item, fault, itemPlace}. */
  failure() {
    const address = this.out(6);
    if (!address) return null;
    const w = address >>> 2, words = this.words;
    return {
      kind: words[w],
      placed: words[w + 1] !== 0,
      place: this.place(w + 2),
      message: this.text(words[w + 7], words[w + 8]),
      sentence: this.text(words[w + 9], words[w + 10]),
      item: this.rawText(words[w + 11], words[w + 12]),
      fault: words[w + 13],
      itemPlace: this.place(w + 14),
    };
  }

  /** The items read: {place, names, first, last}. */
  items() {
    const found = [];
    const first = this.out(7) >>> 2, records = this.out(8);
    for (let r = 0; r < records; ++r) {
      const w = first + r * ITEM_WORDS;
      found.push({ place: this.place(w), names: this.words[w + 5] !== 0, first: this.signed[w + 6],
        last: this.signed[w + 7] });
    }
    return found;
  }

  /** PARSE: the runs as a copy of the int32 pairs. */
  runs() {
    const first = this.out(9) >>> 2, count = this.out(10);
    return this.signed.slice(first, first + 2 * count);
  }

  count() {
    return this.out(11) + this.out(12) * 2 ** 32;
  }

  holds() {
    return this.out(13) !== 0;
  }
}

/** The bytes of text in UTF-8 (a lone surrogate is written as U+FFFD). */
export function utf8Length(text) {
  let size = 0;
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0x80) size += 1;
    else if (c < 0x800) size += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      size += 4;
      ++i;
    } else size += 3;
  }
  return size;
}

let module_;
/** The compiled module, once. */
export async function loadModule() {
  module_ ??= compiled();
  return module_;
}

/** A new instance; the package's own is made once, when it is imported. */
export async function instantiate(options) {
  return new Native(await loadModule(), options);
}

export { encoder };
