// SPDX-License-Identifier: MIT
// Types of mirdal: set operations on range lists of non-negative integers.

/** One element of a list given as values: an integer, or a [first, last] pair. */
export type ListItem = number | bigint | readonly [number, number];

/** A list: its text (a string, or a Uint8Array of its bytes), or its values. */
export type RangeList = string | Uint8Array | Iterable<ListItem>;

/** The options of every function that reads a list. */
export interface ReadOptions {
  /** Throw the first note of the reading as a ReadingError instead of giving it. */
  strict?: boolean;
  /** Receives every note instead of the platform's warning (Node:
   * process.emitWarning; browsers: console.warn). */
  onNote?: (note: ReadingWarning) => void;
}

/** The options of every function that writes a list. */
export interface ListOptions extends ReadOptions {
  /** The list in ascending order instead of in list order. */
  sort?: boolean;
}

/** The options of a set operation. */
export interface SetOptions extends ListOptions {
  /** A single text read as the library's one text "A|B", whatever it holds
   * (without it, a single text of union or intersect without "|" is a list). */
  oneText?: boolean;
}


/** The library's version, e.g. "1.3.0". */
export const version: string;

/** Values of the first list, then those of each next one that the lists
 * before lack. Of one list, that list; a single text holding "|" is the
 * library's one text "A|B" (exclude and missing: any single text). */
export function union(list: RangeList, options?: SetOptions): string;
export function union(first: RangeList, ...more: [RangeList, ...RangeList[]]): string;
export function union(first: RangeList, ...more: [RangeList, ...(RangeList | SetOptions)[]]): string;

/** Values of the first list that every other list also names. */
export function intersect(list: RangeList, options?: SetOptions): string;
export function intersect(first: RangeList, ...more: [RangeList, ...RangeList[]]): string;
export function intersect(first: RangeList, ...more: [RangeList, ...(RangeList | SetOptions)[]]): string;

/** Values of the first list that the second does not name. */
export function exclude(text: string | Uint8Array, options?: SetOptions): string;
export function exclude(first: RangeList, second: RangeList, options?: SetOptions): string;

/** Values of the second list that the first does not name. */
export function missing(text: string | Uint8Array, options?: SetOptions): string;
export function missing(first: RangeList, second: RangeList, options?: SetOptions): string;

/** The list written compactly, in list order or, with sort, ascending. */
export function normalize(list: RangeList, options?: ListOptions): string;

/** The list written as the library writes one, compact and in list order. */
export function format(list: RangeList, options?: ListOptions): string;

/** The number of values in the list (up to 2^31). */
export function count(list: RangeList, options?: ReadOptions): number;

/** Whether the list holds every value given and every value of each list given. */
export function contains(list: RangeList, ...given: (number | bigint | RangeList | ReadOptions)[]): boolean;

/** The list's runs of consecutive values in list order, as [first, last] pairs. */
export function parse(list: RangeList, options?: ListOptions): Array<[number, number]>;

/** The list's values one by one, in list order, made as they are taken. */
export function expand(list: RangeList, options?: ListOptions): Generator<number, void, undefined>;

export interface ReportedItem {
  /** text.slice(start, end): the item without the separators and spaces around it. */
  start: number;
  end: number;
  text: string;
  /** The values it names, first to last, or null for none. */
  values: [number, number] | null;
}

export type NoteKind = 'joined_digits' | 'empty_range' | 'several_dashes' | 'ignored_bytes' | 'zeros_only' |
  'utf16' | 'ignored_lists' | 'nul_ends_text' | 'no_values' | 'form_changed';

export interface ReadingNote {
  kind: NoteKind;
  start: number;
  end: number;
  item: string;
  /** A sentence for a person, e.g. "'1..5' read as 15: the digits join across '..'". */
  message: string;
  line: number;
  column: number;
}

export interface ReadingFailure {
  /** The library's message, e.g. "'' is not a valid integer value". */
  message: string;
  kind: 'no_number_before' | 'no_number_after' | 'too_large' | 'nul';
  /** Where the fault lies; the failing item is text.slice(start, end). */
  offset: number;
  start: number;
  end: number;
  item: string;
  /** What is wrong, for a person. */
  reason: string;
}

export interface ReadingReport {
  items: ReportedItem[];
  notes: ReadingNote[];
  failure: ReadingFailure | null;
}

/** How a list is read: each item, the notes, and where reading failed. */
export function explain(list: RangeList): ReadingReport;

export interface ErrorPlace {
  list?: number | null;
  offset?: number | null;
  item?: string | null;
  line?: number | null;
  column?: number | null;
  reason?: string | null;
  cause?: unknown;
}

/** A failure of mirdal, with where it lies. */
export class MirdalError extends Error {
  constructor(message: string, place?: ErrorPlace);
  /** The list at fault (1, 2...), or null for a function of one list or a whole text. */
  list: number | null;
  /** An index into the string given, a byte of a Uint8Array, or an element of a list of values. */
  offset: number | null;
  item: string | null;
  line: number | null;
  column: number | null;
  /** What is wrong, for a person, with its place. */
  reason: string | null;
}
/** A number is missing or above 2147483647. */
export class ConvertError extends MirdalError {}
/** The one text holds fewer than two lists. */
export class StringListError extends MirdalError {}
/** An element of a list given as values names nothing a list can hold. */
export class ItemError extends MirdalError {}
/** Memory ran out in the module. */
export class OutOfMemoryError extends MirdalError {}
/** With strict: a list is not read as it is written. */
export class ReadingError extends MirdalError {
  constructor(message: string, place?: ErrorPlace & { kind?: NoteKind | '' });
  kind: NoteKind | '';
}
/** A note of the reading, as given to onNote or as the platform's warning. */
export class ReadingWarning extends ReadingError {
  /** "MIRDAL_" and the kind in capitals, e.g. "MIRDAL_JOINED_DIGITS". */
  code: string;
}
/** A single text of union or intersect without "|", read as one list where
 * 1.3 divided it at a line break into two; named DeprecationWarning. */
export class FormChangedWarning extends ReadingWarning {}
