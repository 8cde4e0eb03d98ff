// SPDX-License-Identifier: MIT
// The package's errors: each an Error, carrying where in which list it lies.

/** A failure of mirdal. `list` is the list at fault (1, 2... or null for a
 * function of one list or the text as a whole), `offset` where in it (an
 * index into the string given, a byte of a Uint8Array, or the position of an
 * element of a list of values), `line` and `column` the same place counted
 * from 1 as editors count, `item` the item's text (null where there is none). */
export class MirdalError extends Error {
  constructor(message, { list = null, offset = null, item = null, line = null, column = null, reason = null,
    cause } = {}) {
    super(message, cause === undefined ? undefined : { cause });
    this.list = list;
    this.offset = offset;
    this.item = item;
    this.line = line;
    this.column = column;
    /** What is wrong, for a person, with its place: "list 2, offset 3: '5-':
     * the '-' has no number after it (a range is FIRST-LAST)"; or null. */
    this.reason = reason;
  }
}

/** A number is missing or above 2147483647: "'DIGITS' is not a valid integer value". */
export class ConvertError extends MirdalError {}

/** The one text holds fewer than two lists: "List index out of bounds (N)". */
export class StringListError extends MirdalError {}

/** An element of a list given as values names nothing a list can hold: a
 * value outside 0-2147483647, a pair whose first value is above its last. */
export class ItemError extends MirdalError {}

/** Memory ran out in the module ("Out of memory"); the module stays usable. */
export class OutOfMemoryError extends MirdalError {}

/** With `strict: true`: a list is not read as it is written; `kind` says how
 * ("joined_digits", "empty_range", "several_dashes", "ignored_bytes",
 * "zeros_only", "utf16", "ignored_lists", "nul_ends_text"). */
export class ReadingError extends MirdalError {
  constructor(message, options = {}) {
    super(message, options);
    this.kind = options.kind ?? '';
  }
}

/** A note of the reading, given as the platform's warning (Node:
 * process.emitWarning, with `code` MIRDAL_ and the kind; browsers:
 * console.warn), or to the `onNote` option. It is a ReadingError, the one
 * that `strict: true` throws. */
export class ReadingWarning extends ReadingError {
  constructor(message, options = {}) {
    super(message, options);
    this.code = 'MIRDAL_' + (this.kind || 'reading').toUpperCase();
  }
}

for (const type of [MirdalError, ConvertError, StringListError, ItemError, OutOfMemoryError, ReadingError,
  ReadingWarning]) {
  Object.defineProperty(type.prototype, 'name', { value: type.name, writable: true, configurable: true });
}

/** The note of a single text of union or intersect without "|", read as one
 * list where 1.3 divided it at a line break into two (the one text): to give
 * two lists, give them apart or separate them with "|". A ReadingWarning of
 * kind "form_changed", named DeprecationWarning, so that Node shows it as
 * one (--no-deprecation silences it, --throw-deprecation throws it). */
export class FormChangedWarning extends ReadingWarning {}
Object.defineProperty(FormChangedWarning.prototype, 'name', { value: 'DeprecationWarning', writable: true,
  configurable: true });
