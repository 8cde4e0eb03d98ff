/* SPDX-License-Identifier: MIT */
/* mirdal — set operations on range lists of non-negative integers.
 *
 * A range list names integers from 0 to 2147483647 as items separated by ","
 * (or "/"): single numbers and ranges "first-last", e.g. "1-5,8,10,11". An
 * operand text holds two range lists separated by "|" (or a line break), e.g.
 * "1-10|4-6". Each operation reads both lists as ordered sets, keeping the
 * order in which values first appear (nothing is ever sorted), combines them
 * and writes the result compactly: runs of three or more consecutive values
 * become ranges, a pair is written "7,8".
 *
 *   union      values of the first list, then those of the second it lacks
 *   intersect  values of the first list that the second also names
 *   exclude    values of the first list that the second does not name
 *   missing    values of the second list that the first does not name
 *
 * Every call starts from nothing and keeps nothing; calls from several
 * threads at once are safe.
 *
 * On Windows a 32-bit host loads the 32-bit mirdal.dll, whose functions are
 * __stdcall, and a 64-bit host the 64-bit one (x64 has a single calling
 * convention); both export the same names at the same ordinals.
 */
#ifndef MIRDAL_H
#define MIRDAL_H

/* C99 or later, or any C++: the header has inline functions and the types of
 * <stdint.h>. Microsoft's C compiler has both without saying which C it is. */
#if !defined(__cplusplus) && !defined(_MSC_VER) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#error "mirdal.h needs C99 or later (e.g. -std=c99), or C++"
#endif

#include <stddef.h>
#include <stdint.h>

#include "mirdal_version.h"

#if defined(_WIN32) && defined(__i386__)
#define MIRDAL_CALL __stdcall
#elif defined(_WIN32) && defined(_M_IX86)
#define MIRDAL_CALL __stdcall
#else
#define MIRDAL_CALL
#endif

/* MIRDAL_STATIC: the static library, built or used (its CMake target and
 * pkg-config file say so); nothing is imported from or exported by a DLL. */
#if defined(MIRDAL_BUILDING) || defined(MIRDAL_STATIC)
#if defined(_WIN32) || defined(MIRDAL_STATIC)
#define MIRDAL_API
#else
#define MIRDAL_API __attribute__((visibility("default")))
#endif
#elif defined(_WIN32)
#define MIRDAL_API __declspec(dllimport)
#else
#define MIRDAL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The C interface: never fails by exception.
 *
 * input        the operand text, up to its first NUL; NULL reads as "".
 * output       receives the result text, cut to output_size - 1 bytes and
 *              NUL-terminated; may be NULL when output_size is 0.
 * error        on failure receives the message, cut to error_size - 1 bytes
 *              and NUL-terminated; may be NULL.
 *
 * Returns the length in bytes of the whole result text, which may exceed
 * output_size - 1: call with output_size 0 to learn the size to allocate.
 * Returns -1 on failure, leaving output untouched; the messages are
 *   "List index out of bounds (N)"          fewer than two operands (N found)
 *   "'DIGITS' is not a valid integer value" a number missing or too large
 *   "Out of memory"
 */
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_union(const char *input, char *output, size_t output_size,
                                              char *error, size_t error_size);
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_intersect(const char *input, char *output, size_t output_size,
                                                  char *error, size_t error_size);
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_exclude(const char *input, char *output, size_t output_size,
                                                char *error, size_t error_size);
MIRDAL_API ptrdiff_t MIRDAL_CALL mirdal_missing(const char *input, char *output, size_t output_size,
                                                char *error, size_t error_size);

/* Which of the three failures a message of the functions above reports, so
 * that a caller need not compare texts itself. A message cut short by a small
 * error buffer is still told apart as long as it is not empty.
 */
typedef enum mirdal_error_kind {
  MIRDAL_ERROR_UNKNOWN = 0,     /* NULL, empty, or no message of the library */
  MIRDAL_ERROR_CONVERT = 1,     /* "'DIGITS' is not a valid integer value" */
  MIRDAL_ERROR_LIST_INDEX = 2,  /* "List index out of bounds (N)" */
  MIRDAL_ERROR_OUT_OF_MEMORY = 3 /* "Out of memory" */
} mirdal_error_kind;

/* Whether message begins as start does, or is a non-empty beginning of it. */
static inline int mirdal_message_starts_(const char *message, const char *start) {
  for (; *start != '\0'; ++message, ++start)
    if (*message != *start) return *message == '\0';
  return 1;
}

/* Whether message is whole, or is a non-empty beginning of it. */
static inline int mirdal_message_is_(const char *message, const char *whole) {
  for (; *message != '\0'; ++message, ++whole)
    if (*message != *whole) return 0;
  return 1;
}

static inline mirdal_error_kind mirdal_error_kind_of(const char *message) {
  if (message == NULL || message[0] == '\0') return MIRDAL_ERROR_UNKNOWN;
  /* Only the conversion error begins with a quote: the digits are its own. */
  if (message[0] == '\'') return MIRDAL_ERROR_CONVERT;
  if (mirdal_message_starts_(message, "List index out of bounds (")) return MIRDAL_ERROR_LIST_INDEX;
  if (mirdal_message_is_(message, "Out of memory")) return MIRDAL_ERROR_OUT_OF_MEMORY;
  return MIRDAL_ERROR_UNKNOWN;
}

/* The four exports named after their operation: "union", "intersect",
 * "exclude" and "missing". Hosts look them up by name (dlsym, GetProcAddress)
 * and call them through this type.
 *
 * Only C++ programs on Linux, and Windows hosts that handle structured
 * exceptions, can survive their failures: on Linux a failure is a C++
 * exception, which ends a C program, a Python interpreter or any other
 * foreign caller (dlsym, ctypes, FFI) with "terminate called". Such callers
 * use the mirdal_* functions above, which report failures by return value.
 *
 * The result text is copied into output as far as output_size allows (counting
 * the NUL): output_size <= 0 or a NULL output receives nothing. Returns 1.
 * A failure never returns: on Linux it leaves as a C++ exception derived from
 * mirdal::EMirdalError (see mirdal_errors.hpp), on Windows as a structured
 * exception (see mirdal_error below); output is then untouched.
 */
typedef int32_t(MIRDAL_CALL *mirdal_set_operation)(const char *input, char *output, int32_t output_size);

#if defined(_WIN32)
/* How a failure of the four exports reaches a Windows host.
 *
 * The call ends in RaiseException with
 *   ExceptionCode            MIRDAL_EXCEPTION_CODE (0x0EEDFADE)
 *   ExceptionFlags           EXCEPTION_NONCONTINUABLE
 *   NumberParameters         MIRDAL_EXCEPTION_PARAMETERS (3), each a
 *                            ULONG_PTR, as wide as a pointer
 *   ExceptionInformation[0]  a code address inside mirdal.dll, where the
 *                            failure was raised (ExceptionAddress itself
 *                            points into the system's RaiseException)
 *   ExceptionInformation[1]  const mirdal_error *, the failure
 *   ExceptionInformation[2]  1: the host owns the record and releases it with
 *                            HeapFree(GetProcessHeap(), 0, record) once it
 *                            has read it; 0: the record is static data of the
 *                            DLL, used when not even the record could be
 *                            allocated, and is not freed
 *
 * The record is a single block: both texts lie inside it, so one HeapFree
 * releases everything. A host that lets the exception go unhandled loses the
 * record with the process. Nothing of the C++ run-time crosses the boundary:
 * the library has released every object of the call before it raises.
 */
#define MIRDAL_EXCEPTION_CODE 0x0EEDFADEu
#define MIRDAL_EXCEPTION_PARAMETERS 3

typedef struct mirdal_error {
  uint32_t size;          /* sizeof(mirdal_error): later fields only ever follow */
  const char *class_name; /* "EConvertError", "EStringListError" or "EOutOfMemory" */
  const char *message;    /* the message, as the mirdal_* functions report it */
} mirdal_error;
#endif

#if defined(__cplusplus) && defined(__GNUC__) && !defined(_WIN32)
/* C++ hosts on Linux may call the four exports directly under these names.
 * Their own names are keywords of C and C++. */
MIRDAL_API int32_t mirdal_op_union(const char *input, char *output, int32_t output_size) __asm__("union");
MIRDAL_API int32_t mirdal_op_intersect(const char *input, char *output, int32_t output_size) __asm__("intersect");
MIRDAL_API int32_t mirdal_op_exclude(const char *input, char *output, int32_t output_size) __asm__("exclude");
MIRDAL_API int32_t mirdal_op_missing(const char *input, char *output, int32_t output_size) __asm__("missing");
#endif

#ifdef __cplusplus
}
#endif

#endif
