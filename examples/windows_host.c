// SPDX-License-Identifier: MIT
/* Calling mirdal.dll from a Windows program in C: load it, find the exports,
 * and read a failure from the structured exception it raises. */
#include <windows.h>

#include <mirdal.h>
#include <setjmp.h>
#include <stdio.h>

static jmp_buf failed_call;
static char failure_text[256];

/* Takes mirdal's exception, keeps what it says, frees the record as the
 * contract asks, and returns to the call site through longjmp. A compiler
 * with __try/__except can read the same EXCEPTION_RECORD there instead. */
static LONG CALLBACK on_exception(EXCEPTION_POINTERS *pointers) {
  const EXCEPTION_RECORD *record = pointers->ExceptionRecord;
  if (record->ExceptionCode != MIRDAL_EXCEPTION_CODE || record->NumberParameters < MIRDAL_EXCEPTION_PARAMETERS)
    return EXCEPTION_CONTINUE_SEARCH;
  const mirdal_error *error = (const mirdal_error *)record->ExceptionInformation[1];
  snprintf(failure_text, sizeof failure_text, "%s: %s", error->class_name, error->message);
  if (record->ExceptionInformation[2]) HeapFree(GetProcessHeap(), 0, (void *)error);
  longjmp(failed_call, 1);
}

int main(void) {
  HMODULE mirdal = LoadLibraryA("mirdal.dll");
  if (!mirdal) {
    fprintf(stderr, "cannot load mirdal.dll (error %lu)\n", GetLastError());
    return 1;
  }
  /* By name, or by ordinal: MAKEINTRESOURCEA(2) is "exclude". */
  mirdal_set_operation exclude = (mirdal_set_operation)(void *)GetProcAddress(mirdal, "exclude");
  mirdal_set_operation union_ = (mirdal_set_operation)(void *)GetProcAddress(mirdal, "union");
  if (!exclude || !union_) return 1;

  char buffer[64];
  exclude("1-10|4-6", buffer, sizeof buffer);
  printf("%s\n", buffer); /* 1-3,7-10 */

  PVOID handler = AddVectoredExceptionHandler(1, on_exception);
  if (setjmp(failed_call) == 0) {
    union_("1-3", buffer, sizeof buffer); /* one operand only: raises */
    printf("not reached\n");
  } else {
    printf("%s\n", failure_text); /* EStringListError: List index out of bounds (1) */
  }
  RemoveVectoredExceptionHandler(handler);
  FreeLibrary(mirdal);
  return 0;
}
