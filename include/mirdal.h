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
 */
#ifndef MIRDAL_H
#define MIRDAL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define MIRDAL_CALL __stdcall
#elif defined(_WIN32) && defined(_M_IX86)
#define MIRDAL_CALL __stdcall
#else
#define MIRDAL_CALL
#endif

#if defined(MIRDAL_BUILDING)
#if defined(_WIN32)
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

/* The four exports named after their operation: "union", "intersect",
 * "exclude" and "missing". Hosts look them up by name (dlsym, GetProcAddress)
 * and call them through this type.
 *
 * The result text is copied into output as far as output_size allows (counting
 * the NUL): output_size <= 0 or a NULL output receives nothing. Returns 1.
 * A failure never returns: on Linux it leaves as a C++ exception derived from
 * mirdal::EMirdalError (see mirdal_errors.hpp), on Windows as a structured
 * exception; output is then untouched.
 */
typedef int32_t(MIRDAL_CALL *mirdal_set_operation)(const char *input, char *output, int32_t output_size);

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
