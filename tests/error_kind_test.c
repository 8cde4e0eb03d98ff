// SPDX-License-Identifier: MIT
/* mirdal_error_kind_of, compiled as C: each failure of the reporting
 * functions is told apart from its message, whole or cut short by a small
 * error buffer, and nothing else is taken for one of them. */
#include <mirdal.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect_kind(const char *what, const char *message, mirdal_error_kind want) {
  const mirdal_error_kind got = mirdal_error_kind_of(message);
  if (got != want) {
    printf("FAIL %s: \"%s\" gives %d, expected %d\n", what, message ? message : "(null)", (int)got, (int)want);
    ++failures;
  }
}

int main(void) {
  static const struct {
    const char *input;
    mirdal_error_kind kind;
  } failing[] = {
      {"1|2147483648", MIRDAL_ERROR_CONVERT},
      {"-5|1", MIRDAL_ERROR_CONVERT},
      {"1-3", MIRDAL_ERROR_LIST_INDEX},
      {"", MIRDAL_ERROR_LIST_INDEX},
  };
  size_t i, size;
  for (i = 0; i < sizeof failing / sizeof failing[0]; ++i) {
    /* From the whole message down to its first byte alone. */
    for (size = 64; size >= 2; --size) {
      char error[64];
      if (mirdal_union(failing[i].input, NULL, 0, error, size) != -1) {
        printf("FAIL \"%s\" did not fail\n", failing[i].input);
        return 1;
      }
      expect_kind(failing[i].input, error, failing[i].kind);
    }
  }

  expect_kind("out of memory", "Out of memory", MIRDAL_ERROR_OUT_OF_MEMORY);
  expect_kind("out of memory, cut", "Out of me", MIRDAL_ERROR_OUT_OF_MEMORY);
  expect_kind("null", NULL, MIRDAL_ERROR_UNKNOWN);
  expect_kind("empty", "", MIRDAL_ERROR_UNKNOWN);
  expect_kind("other text", "List of things", MIRDAL_ERROR_UNKNOWN);
  expect_kind("other text", "Out of range", MIRDAL_ERROR_UNKNOWN);
  expect_kind("longer than a message", "Out of memory!", MIRDAL_ERROR_UNKNOWN);
  expect_kind("other text", "x", MIRDAL_ERROR_UNKNOWN);

  if (failures == 0) puts("error kinds ok");
  return failures != 0;
}
