/* SPDX-License-Identifier: MIT */
/* mirdal people: range lists as people write them, for programs that take
 * lists from people (a command line, a file, a form). The C interface of the
 * library mirdal_people; C++ programs use it through mirdal.hpp.
 *
 * A person's list is read as the library reads a range list, except that
 *   - a line break (LF, CR LF or CR) separates items as "," does, so a
 *     column of numbers, one a line, is a list;
 *   - white space between two numbers separates them too: "1 2 3" is 1,2,3
 *     (white space beside "-" and "," is layout, as in "1 - 5, 8");
 *   - a UTF-8 byte-order mark at the start is skipped;
 *   - a NUL byte is a failure (text holds none), except in UTF-16 text.
 * Every other byte that the library's lenient reading would take otherwise
 * than it looks is reported as a note, and the answer is unchanged; a note
 * never stops the call unless MIRDAL_PEOPLE_STRICT asks it to.
 *
 * With MIRDAL_PEOPLE_ONE_TEXT the call's single list is instead an operand
 * text of the library ("1-10|4-6"), divided and read exactly as the library
 * reads it, with the reading's notes beside it. The one-text form is reached
 * only on purpose: a set operation given one list is that list, unless the
 * caller asks for the one-text form, always (MIRDAL_PEOPLE_ONE_TEXT) or by
 * the rule of a front end whose one argument may be either
 * (MIRDAL_PEOPLE_ONE_ARGUMENT, below).
 *
 * Every call starts from nothing and keeps nothing; calls from several
 * threads at once are safe. No function throws; callbacks must not throw or
 * unwind either (mirdal.hpp catches what its callbacks throw and rethrows it
 * after the call).
 */
#ifndef MIRDAL_PEOPLE_H
#define MIRDAL_PEOPLE_H

#include <stddef.h>
#include <stdint.h>

#include "mirdal_version.h"

#if defined(MIRDAL_PEOPLE_BUILDING) || defined(MIRDAL_PEOPLE_STATIC)
#if defined(_WIN32) && !defined(MIRDAL_PEOPLE_STATIC)
#define MIRDAL_PEOPLE_API __declspec(dllexport)
#elif defined(_WIN32) || defined(MIRDAL_PEOPLE_STATIC)
#define MIRDAL_PEOPLE_API
#else
#define MIRDAL_PEOPLE_API __attribute__((visibility("default")))
#endif
#elif defined(_WIN32)
#define MIRDAL_PEOPLE_API __declspec(dllimport)
#else
#define MIRDAL_PEOPLE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a call does. The set operations take lists[0] and lists[1] (union
 * and intersect any number of lists from one on, folded from the first: of
 * one list, that list), or with MIRDAL_PEOPLE_ONE_TEXT one operand text;
 * the commands on one list take every list given, read one after the other
 * as one list. */
typedef enum mirdal_people_operation {
  MIRDAL_PEOPLE_UNION = 1,     /* values of the first list, then those of the next it lacks */
  MIRDAL_PEOPLE_INTERSECT = 2, /* values of the first list that every other names */
  MIRDAL_PEOPLE_EXCLUDE = 3,   /* values of the first list that the second does not name */
  MIRDAL_PEOPLE_MISSING = 4,   /* values of the second list that the first does not name */
  MIRDAL_PEOPLE_NORMALIZE = 5, /* the list written compactly, in its order (MIRDAL_PEOPLE_SORT: ascending) */
  MIRDAL_PEOPLE_COUNT = 6,     /* how many values: call->count */
  MIRDAL_PEOPLE_CONTAINS = 7,  /* whether lists[0] holds every value of values[] and every value of
                                  lists[1], lists[2]...: call->holds. Nothing to test (no values,
                                  a list that names none) is a note, MIRDAL_PEOPLE_NO_VALUES */
  MIRDAL_PEOPLE_EXPAND = 8,    /* the values, one a line ("7\n8\n"), written as they are made */
  MIRDAL_PEOPLE_EXPLAIN = 9,   /* how each item was read, as a table written a row at a time */
  MIRDAL_PEOPLE_PARSE = 10,    /* the list's runs (first, last) in list order, given to call->runs */
  MIRDAL_PEOPLE_FORMAT = 11,   /* the list that ranges[] names, added in that order, written as the
                                  library writes a list (MIRDAL_PEOPLE_SORT: ascending). A call of
                                  a size without ranges (before 1.4) gives them in values[] as
                                  first, last pairs */
  MIRDAL_PEOPLE_ESCAPE = 12    /* deprecated since 1.4, for callers of 1.3: lists[0] escaped as
                                  mirdal_people_escape does (MIRDAL_PEOPLE_CODE_POINTS its flag) */
} mirdal_people_operation;

/* Flags of a call. */
#define MIRDAL_PEOPLE_STRICT 1u      /* a note fails the call (MIRDAL_PEOPLE_FAILED_NOTE), after every
                                        list is read and every note given, before anything is written */
#define MIRDAL_PEOPLE_SORT 2u        /* every command that writes a list (the set operations,
                                        NORMALIZE, EXPAND, PARSE, FORMAT): in ascending order */
#define MIRDAL_PEOPLE_ONE_TEXT 4u    /* set operations: lists[0] is one operand text, whatever it holds */
#define MIRDAL_PEOPLE_CODE_POINTS 8u /* mirdal_people_escape: every character other than ASCII by code point */
/* Set operations given one list (list_count 1), as a front end whose one
 * argument may be a list or the one operand text: exclude and missing read
 * it as one operand text; union and intersect as one list, unless it holds
 * a '|', and then as one operand text. Before 1.4 the front ends read any
 * single argument as one operand text: where that reading would have found
 * two lists at a line break in a text without '|', a note of kind
 * MIRDAL_PEOPLE_FORM_CHANGED says that it is now one list. More lists than
 * one: the flag changes nothing. */
#define MIRDAL_PEOPLE_ONE_ARGUMENT 16u
/* mirdal_people_escape: characters other than ASCII as they are, except
 * those a person could not see or would take for another (white space and
 * format characters other than ASCII, dashes, full-width forms), which are
 * named by code point: the style of the notes' sentences. */
#define MIRDAL_PEOPLE_NAME_LOOKALIKES 32u
/* EXPLAIN: each item placed by LINE:COLUMN, as warnings place the items of a
 * list from a file or a stream, instead of by its bytes. */
#define MIRDAL_PEOPLE_PLACE_LINES 64u

/* A list as given: its bytes, which need no NUL after them. */
typedef struct mirdal_people_list {
  const char *text;
  size_t size;
} mirdal_people_list;

/* Where something lies: bytes [begin, end) of list number list (from 1; for
 * the one-text form, the list of the text, 0 for the text as a whole),
 * counted from 0 in the bytes as given (for the one-text form, in the
 * text); line (from 1) and column (from 1, in characters of UTF-8, an
 * invalid byte counting as one) of begin. */
typedef struct mirdal_people_place {
  size_t list;
  size_t begin;
  size_t end;
  size_t line;
  size_t column;
} mirdal_people_place;

typedef enum mirdal_people_note_kind {
  MIRDAL_PEOPLE_JOINED_DIGITS = 1,  /* digits joined across ignored bytes: "1..5" is 15 */
  MIRDAL_PEOPLE_EMPTY_RANGE = 2,    /* a range whose last number is below its first: "5-1" */
  MIRDAL_PEOPLE_SEVERAL_DASHES = 3, /* "1-2-3" is 2-3 */
  MIRDAL_PEOPLE_IGNORED_BYTES = 4,  /* bytes that name nothing: "a.txt", the "x" of "5x" */
  MIRDAL_PEOPLE_ZEROS_ONLY = 5,     /* zeros alone after a number and "," or white space: "1,000" and
                                       "1 000" are 1 and 0 */
  MIRDAL_PEOPLE_UTF16 = 6,          /* the list is UTF-16 text, read byte by byte, its NULs skipped */
  MIRDAL_PEOPLE_MORE_LISTS = 7,     /* one-text form: pieces after the first two, never read */
  MIRDAL_PEOPLE_NUL_ENDS_TEXT = 8,  /* one-text form: the library reads the text up to its first NUL */
  MIRDAL_PEOPLE_NO_VALUES = 9,      /* CONTAINS: nothing to test, so the answer holds vacuously: a list
                                       to hold that names no value, or no values and no list at all
                                       (then place.list is 0) */
  MIRDAL_PEOPLE_FORM_CHANGED = 10   /* MIRDAL_PEOPLE_ONE_ARGUMENT: read as one list where a front end
                                       of 1.3 read two (at the first line break) */
} mirdal_people_note_kind;

/* A note: valid during the callback only. sentence: for a person, one line,
 * without the place, every byte shown (escaped once, as mirdal_people_escape
 * does with MIRDAL_PEOPLE_NAME_LOOKALIKES), e.g.
 * "'1..5' read as 15: the digits join across '..'"; item: the item's bytes
 * as given (empty for notes on a whole text). */
typedef struct mirdal_people_note {
  int kind;
  mirdal_people_place place;
  const char *sentence;
  size_t sentence_size;
  const char *item;
  size_t item_size;
} mirdal_people_note;

/* Why a call failed; the values of the first three are those of
 * mirdal_error_kind in mirdal.h. */
typedef enum mirdal_people_failure_kind {
  MIRDAL_PEOPLE_OK = 0,
  MIRDAL_PEOPLE_FAILED_CONVERT = 1,    /* a number missing or above 2147483647; placed */
  MIRDAL_PEOPLE_FAILED_LIST_INDEX = 2, /* one-text form: fewer than two lists in the text */
  MIRDAL_PEOPLE_FAILED_MEMORY = 3,     /* memory ran out: "Out of memory" */
  MIRDAL_PEOPLE_FAILED_NUL = 4,        /* a NUL byte in a list; placed */
  MIRDAL_PEOPLE_FAILED_NOTE = 5,       /* MIRDAL_PEOPLE_STRICT: the first note; placed */
  MIRDAL_PEOPLE_FAILED_STOPPED = 6,    /* a callback returned 0 */
  MIRDAL_PEOPLE_FAILED_CALL = 7        /* no such operation, the wrong number of lists or values, or a
                                          field the operation does not take */
} mirdal_people_failure_kind;

/* What is wrong with the number of a failure of MIRDAL_PEOPLE_FAILED_CONVERT. */
typedef enum mirdal_people_fault_kind {
  MIRDAL_PEOPLE_NO_FAULT = 0,         /* the failure is of another kind */
  MIRDAL_PEOPLE_NO_NUMBER_BEFORE = 1, /* a "-" with no number before it in its item: "-5", "1--2" */
  MIRDAL_PEOPLE_NO_NUMBER_AFTER = 2,  /* an item ending in "-": "5-" */
  MIRDAL_PEOPLE_TOO_LARGE = 3         /* a number above 2147483647 */
} mirdal_people_fault_kind;

/* A failure: valid during the callback only. message: for the library's
 * failures (CONVERT, LIST_INDEX, MEMORY) its exact message, e.g. "'' is not
 * a valid integer value"; else the layer's. sentence: what is wrong, for a
 * person, e.g. "'5-': the '-' has no number after it (a range is
 * FIRST-LAST)" (empty when nothing more can be said); place and item, when
 * placed, the byte at fault and its item. fault and item_place (fields
 * added after the first; later ones only ever follow): for CONVERT, what is wrong with
 * the number, and where the failing item lies (for NUL and NOTE, item_place
 * is place); else zero. */
typedef struct mirdal_people_failure {
  int kind;
  int placed;
  mirdal_people_place place;
  const char *message;
  size_t message_size;
  const char *sentence;
  size_t sentence_size;
  const char *item;
  size_t item_size;
  int fault;
  mirdal_people_place item_place;
} mirdal_people_failure;

/* An item of a list as read: valid during the callback only. place: its
 * bytes, without the separators and white space around it; names: 1 when
 * it names the values first to last, 0 when it names none (an empty item,
 * "5-1"). */
typedef struct mirdal_people_item {
  mirdal_people_place place;
  int names;
  int32_t first;
  int32_t last;
} mirdal_people_item;

/* A range of FORMAT: the values first to last (none when last < first). */
typedef struct mirdal_people_range {
  int32_t first;
  int32_t last;
} mirdal_people_range;

/* One call: fill in the request, leave the rest zero. Each field has one
 * meaning; a field given to an operation that does not take it fails the
 * call (MIRDAL_PEOPLE_FAILED_CALL). Every callback may be
 * NULL (what it would receive is then dropped); those returning int stop
 * the call by returning 0. size is sizeof(mirdal_people_call) as the
 * caller was built: later versions only ever add fields at the end, and a
 * call of an earlier, smaller size is run without them. */
typedef struct mirdal_people_call {
  size_t size; /* sizeof(mirdal_people_call) */
  int operation;
  unsigned flags;
  const mirdal_people_list *lists;
  size_t list_count;
  const int32_t *values; /* CONTAINS: the values to test (FORMAT before 1.4: see ranges) */
  size_t value_count;
  void *context; /* given to every callback */
  /* The result's text, a block at a time (a result of the set operations,
   * NORMALIZE and FORMAT, without a line break after it). */
  int (*write)(void *context, const char *bytes, size_t size);
  /* Each note as it is found, in the order of the lists and of the text. */
  int (*note)(void *context, const mirdal_people_note *note);
  /* The failure, once, just before the call returns it. */
  void (*failure)(void *context, const mirdal_people_failure *failure);
  /* PARSE: runs as (first, last) pairs, count pairs at a time. */
  int (*runs)(void *context, const int32_t *pairs, size_t count);
  /* Results. */
  int64_t count;  /* COUNT: the number of values (up to 2^31) */
  int holds;      /* CONTAINS: 1 or 0 */
  size_t notes;   /* how many notes were found */
  /* Added after the first fields. Each item of each list as it is read,
   * in the order of the lists and of the text, before the notes on it (for
   * the one-text form, the items of its two lists, placed in the text);
   * reading stops at a failing item, which is not given (see the failure's
   * item_place). */
  int (*item)(void *context, const mirdal_people_item *item);
  /* Added in 1.4. FORMAT: its ranges. */
  const mirdal_people_range *ranges;
  size_t range_count;
} mirdal_people_call;

/* The size of a call as first laid out, without the fields added since:
 * the smallest size mirdal_people_run accepts. */
#define MIRDAL_PEOPLE_CALL_MIN_SIZE offsetof(mirdal_people_call, item)

/* Runs call; returns MIRDAL_PEOPLE_OK or the failure's kind. Nothing is
 * written before every list is read: a failure of reading writes nothing. */
MIRDAL_PEOPLE_API int mirdal_people_run(mirdal_people_call *call);

/* Bytes shown as one line for a person, the one escape of every surface:
 * printable ASCII as it is, tab, line feed and carriage return as \t \n \r,
 * other control bytes and bytes that are no UTF-8 as \xHH, and a character
 * other than ASCII as it is; flags: MIRDAL_PEOPLE_CODE_POINTS names every
 * such character by its code point, <U+00A0>, MIRDAL_PEOPLE_NAME_LOOKALIKES
 * only the invisible and look-alike ones. Writes the escaped text into out,
 * as much as fits in room - 1 bytes, then a NUL (nothing when room is 0;
 * out may then be NULL), and returns the length of the whole escaped text:
 * a result of room or more was cut, and room of that length plus one holds
 * it. Allocates nothing. */
MIRDAL_PEOPLE_API size_t mirdal_people_escape(const char *text, size_t size, unsigned flags, char *out,
                                              size_t room);

/* The width of a line on a terminal: ASCII one column a byte, wide
 * characters (CJK, full-width forms) two, combining marks none. */
MIRDAL_PEOPLE_API size_t mirdal_people_width(const char *text, size_t size);

#ifdef __cplusplus
}
#endif

#endif
