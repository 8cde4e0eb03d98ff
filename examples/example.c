// SPDX-License-Identifier: MIT
/* Calling mirdal from C through the functions that never throw. */
#include <mirdal.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  const char *input = "1-10|4-6";
  char error[256];

  /* Ask for the length first, then allocate exactly. */
  ptrdiff_t length = mirdal_exclude(input, NULL, 0, error, sizeof error);
  if (length < 0) {
    fprintf(stderr, "mirdal: %s\n", error);
    return 1;
  }
  char *result = malloc((size_t)length + 1);
  if (!result) return 1;
  mirdal_exclude(input, result, (size_t)length + 1, error, sizeof error);
  printf("%s\n", result); /* 1-3,7-10 */
  free(result);

  /* A failure returns -1 and leaves the message in error; its kind tells the
   * three failures apart. */
  char small[16];
  if (mirdal_union("1-3", small, sizeof small, error, sizeof error) < 0 &&
      mirdal_error_kind_of(error) == MIRDAL_ERROR_LIST_INDEX)
    printf("failed: %s\n", error); /* failed: List index out of bounds (1) */
  return 0;
}
