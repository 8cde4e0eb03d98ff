// SPDX-License-Identifier: MIT
// A Win32 console host for mirdal.dll, as a Windows program would use it: it
// loads the DLL at run time, finds the functions by name and by ordinal and
// calls them through pointers of the types mirdal.h declares (__stdcall in a
// 32-bit process). Built for 32-bit or 64-bit Windows with the DLL beside it;
// ctest runs it under wine.
//
//   mirdal_host_test MODE [ARGUMENT...]
//
//   exports           the export table: names, ordinals, nothing else
//   stack             the 32-bit calling convention: the callee removes its
//                     arguments (a 64-bit process has one convention: skipped)
//   cases FILE        the shared case table through both families of functions
//   failures          the structured exception and its record, in detail
//   exhausted         a failure delivered when no memory is left at all
//   large             lists out of order, long enough for large blocks
//   codepage ACP FILE the shared multibyte table in the ANSI code page ACP
//                     (932 or 1252), which must be the process's
//   unhandled         a failure nobody handles ends the process with its code
//
// Every mode ends with the line "N passed, M failed" and exits with 0 only
// when something was checked and nothing failed; a skipped mode exits with 77.
#include <windows.h>

#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "mirdal.h"
#include "tests/cases.h"

namespace {

using Raising = mirdal_set_operation;
using Reporting = ptrdiff_t(MIRDAL_CALL*)(const char*, char*, size_t, char*, size_t);

// ---------------------------------------------------------------- checks

int g_passed = 0;
int g_failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++g_passed;
  } else {
    ++g_failed;
    printf("FAIL %s\n", what.c_str());
  }
}

// Prints a group's outcome, so that a passing run still shows what it covered.
void Group(const char* name, int passedBefore, int failedBefore) {
  printf("%s %s: %d checks\n", g_failed == failedBefore ? "ok  " : "FAIL", name,
         g_passed - passedBefore + g_failed - failedBefore);
}

// The exit code of a mode that does not apply to this build (ctest's
// SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

int Finish() {
  printf("%d passed, %d failed\n", g_passed, g_failed);
  fflush(stdout);
  return g_failed == 0 && g_passed > 0 ? 0 : 1;
}

std::string Hex(uintptr_t value) {
  char text[32];
  snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

// Bytes as the case table writes them: printable ASCII as is, the rest \xHH.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

// ---------------------------------------------------------------- the library

struct Export {
  const char* name;
  WORD ordinal;
};

// Ordinals 1 to 8 in order.
const Export kExports[] = {
    {"missing", 1},      {"exclude", 2},          {"intersect", 3},      {"union", 4},
    {"mirdal_union", 5}, {"mirdal_intersect", 6}, {"mirdal_exclude", 7}, {"mirdal_missing", 8},
};

const char* const kOperations[] = {"union", "intersect", "exclude", "missing"};

struct Library {
  HMODULE module = nullptr;
  const BYTE* begin = nullptr;  // the loaded image
  const BYTE* end = nullptr;

  Raising Raise(const std::string& operation) const {
    return reinterpret_cast<Raising>(reinterpret_cast<void*>(GetProcAddress(module, operation.c_str())));
  }
  Reporting Report(const std::string& operation) const {
    const std::string name = "mirdal_" + operation;
    return reinterpret_cast<Reporting>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
  }
};

const IMAGE_NT_HEADERS* NtHeaders(HMODULE module) {
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// mirdal.dll lies beside this program, where LoadLibraryA looks first.
Library Load() {
  Library library;
  library.module = LoadLibraryA("mirdal.dll");
  if (!library.module) {
    printf("FAIL LoadLibraryA(\"mirdal.dll\"): error %lu\n", GetLastError());
    printf("0 passed, 1 failed\n");
    exit(1);
  }
  library.begin = reinterpret_cast<const BYTE*>(library.module);
  library.end = library.begin + NtHeaders(library.module)->OptionalHeader.SizeOfImage;
  for (const Export& e : kExports) {
    if (!GetProcAddress(library.module, e.name)) {
      printf("FAIL GetProcAddress(\"%s\") is NULL\n0 passed, 1 failed\n", e.name);
      exit(1);
    }
  }
  return library;
}

// ---------------------------------------------------------------- catching failures
//
// mingw has no __try: a vectored handler takes the exception and jumps back
// to the call with longjmp, as a host written in C would.

struct Raised {
  DWORD code = 0;
  DWORD flags = 0;
  DWORD parameters = 0;
  ULONG_PTR information[EXCEPTION_MAXIMUM_PARAMETERS] = {};
};

jmp_buf g_jump;
volatile LONG g_armed = 0;
Raised g_raised;

LONG CALLBACK CatchDuringCall(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  if (!g_armed) return EXCEPTION_CONTINUE_SEARCH;
  // The library's failure, or a crash inside the call: either ends the call
  // and is reported; informational exceptions are not ours to take.
  if (record->ExceptionCode != MIRDAL_EXCEPTION_CODE && (record->ExceptionCode & 0xC0000000u) != 0xC0000000u)
    return EXCEPTION_CONTINUE_SEARCH;
  g_armed = 0;
  g_raised.code = record->ExceptionCode;
  g_raised.flags = record->ExceptionFlags;
  g_raised.parameters = record->NumberParameters;
  for (DWORD i = 0; i < record->NumberParameters && i < EXCEPTION_MAXIMUM_PARAMETERS; ++i)
    g_raised.information[i] = record->ExceptionInformation[i];
  longjmp(g_jump, 1);
}

void InstallHandler() {
  static PVOID handler = AddVectoredExceptionHandler(1, CatchDuringCall);
  (void)handler;
}

// Runs call(); true when it raised instead of returning (g_raised holds what).
template <class Call>
bool Raises(const Call& call) {
  if (setjmp(g_jump) == 0) {
    g_armed = 1;
    call();
    g_armed = 0;
    return false;
  }
  return true;
}

const mirdal_error* RecordOf(const Raised& raised) {
  if (raised.code != MIRDAL_EXCEPTION_CODE || raised.parameters != MIRDAL_EXCEPTION_PARAMETERS) return nullptr;
  return reinterpret_cast<const mirdal_error*>(raised.information[1]);
}

// Checks everything the host is promised about one failure and releases the
// record as the contract says.
void CheckRaised(const Library& library, const std::string& where, const char* className,
                 const std::string& message, bool ownedByHost = true) {
  const Raised r = g_raised;
  Check(r.code == MIRDAL_EXCEPTION_CODE, where + ": exception code " + Hex(r.code));
  Check((r.flags & EXCEPTION_NONCONTINUABLE) != 0, where + ": flags " + Hex(r.flags) + " lack EXCEPTION_NONCONTINUABLE");
  Check(r.parameters == MIRDAL_EXCEPTION_PARAMETERS, where + ": " + std::to_string(r.parameters) + " parameters");
  const BYTE* site = reinterpret_cast<const BYTE*>(r.information[0]);
  Check(site >= library.begin && site < library.end, where + ": raising site " + Hex(r.information[0]) + " outside mirdal.dll");
  HMODULE siteModule = nullptr;
  Check(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(site), &siteModule) &&
            siteModule == library.module,
        where + ": the raising site does not name mirdal.dll's module");
  const mirdal_error* record = RecordOf(r);
  Check(record != nullptr, where + ": no record");
  if (!record) return;
  Check(record->size == sizeof(mirdal_error), where + ": record size " + std::to_string(record->size));
  Check(record->class_name && std::string(record->class_name) == className,
        where + ": class " + (record->class_name ? record->class_name : "(null)") + ", expected " + className);
  Check(record->message && std::string(record->message) == message,
        where + ": message \"" + (record->message ? Shown(record->message).substr(0, 200) : "(null)") +
            "\", expected \"" + Shown(message).substr(0, 200) + "\"");
  Check(r.information[2] == (ownedByHost ? 1u : 0u), where + ": ownership flag " + std::to_string(r.information[2]));
  if (r.information[2] != 1) return;

  // One block of the process heap holds the record and both texts.
  HANDLE heap = GetProcessHeap();
  const SIZE_T blockSize = HeapSize(heap, 0, record);
  const BYTE* block = reinterpret_cast<const BYTE*>(record);
  auto inside = [&](const char* text) {
    const BYTE* p = reinterpret_cast<const BYTE*>(text);
    return text && p >= block + sizeof(mirdal_error) && p + strlen(text) + 1 <= block + blockSize;
  };
  Check(blockSize != static_cast<SIZE_T>(-1), where + ": the record is not a block of the process heap");
  Check(inside(record->class_name) && inside(record->message), where + ": texts outside the record's block");
  Check(HeapFree(heap, 0, const_cast<mirdal_error*>(record)) != FALSE,
        where + ": HeapFree of the record failed, error " + std::to_string(GetLastError()));
}

// ---------------------------------------------------------------- exports

int ExportsMode() {
  const Library library = Load();
  const int passed = g_passed, failed = g_failed;

  for (const Export& e : kExports) {
    FARPROC byName = GetProcAddress(library.module, e.name);
    FARPROC byOrdinal = GetProcAddress(library.module, MAKEINTRESOURCEA(e.ordinal));
    Check(byName != nullptr && byName == byOrdinal,
          std::string(e.name) + ": by name " + Hex(reinterpret_cast<uintptr_t>(byName)) + ", by ordinal " +
              std::to_string(e.ordinal) + " " + Hex(reinterpret_cast<uintptr_t>(byOrdinal)));
    const BYTE* code = reinterpret_cast<const BYTE*>(byName);
    Check(code >= library.begin && code < library.end, std::string(e.name) + " lies outside mirdal.dll");
  }
  // The eight are distinct functions.
  for (size_t i = 0; i < 8; ++i)
    for (size_t j = i + 1; j < 8; ++j)
      Check(GetProcAddress(library.module, kExports[i].name) != GetProcAddress(library.module, kExports[j].name),
            std::string(kExports[i].name) + " and " + kExports[j].name + " share an address");

  // No decorated, internal or neighbouring name or ordinal resolves.
  const char* const absent[] = {"union@12",          "_union@12",         "mirdal_op_union",  "mirdal_op_union@12",
                                "_mirdal_op_union@12", "mirdal_union@20", "_mirdal_union@20", "Union",
                                "UNION",             "DllMain",           "DllMain@12"};
  for (const char* name : absent)
    Check(GetProcAddress(library.module, name) == nullptr, std::string("\"") + name + "\" resolves");
  Check(GetProcAddress(library.module, MAKEINTRESOURCEA(9)) == nullptr, "ordinal 9 resolves");

  // The export directory of the loaded image: ordinal base 1, eight entries,
  // eight names, the DLL's own name.
  const IMAGE_DATA_DIRECTORY& directory =
      NtHeaders(library.module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(library.begin + directory.VirtualAddress);
  Check(exports->Base == 1, "ordinal base " + std::to_string(exports->Base));
  Check(exports->NumberOfFunctions == 8, std::to_string(exports->NumberOfFunctions) + " functions exported");
  Check(exports->NumberOfNames == 8, std::to_string(exports->NumberOfNames) + " names exported");
  const std::string dllName = reinterpret_cast<const char*>(library.begin + exports->Name);
  Check(dllName == "mirdal.dll", "export directory names " + dllName);
  const auto* names = reinterpret_cast<const DWORD*>(library.begin + exports->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(library.begin + exports->AddressOfNameOrdinals);
  std::string listed;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    listed += std::to_string(ordinals[i] + exports->Base) + ":" +
              reinterpret_cast<const char*>(library.begin + names[i]) + " ";
  // Names are sorted, for the loader's binary search.
  Check(listed == "2:exclude 3:intersect 7:mirdal_exclude 6:mirdal_intersect 8:mirdal_missing 5:mirdal_union "
                  "1:missing 4:union ",
        "name table " + listed);

  Group("exports by name and ordinal", passed, failed);
  return Finish();
}

// ---------------------------------------------------------------- stack

// Whether the callee or the caller removes the arguments is a question of
// 32-bit x86 alone, where __stdcall and __cdecl differ. x64 Windows has one
// calling convention, in which the caller owns the stack: there is nothing to
// check, and the mode says so rather than passing.
#if defined(__i386__)

// Pushes n arguments (last first) entirely in assembly, calls fn and returns
// how far ESP moved across the call: 0 when the callee removed its arguments,
// -4n when it left them. A compiler-generated call could hide a mismatch by
// restoring ESP from EBP; this cannot.
__attribute__((noinline)) uint32_t RawCall(const void* fn, const uint32_t* args, uint32_t n, int32_t* espDelta) {
  uint32_t result;
  uint32_t delta;
  uint32_t count = n;
  __asm__ __volatile__(
      "movl %%esp, %%esi\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n"
      "1:\n\t"
      "pushl -4(%[a],%%ecx,4)\n\t"
      "loop 1b\n"
      "2:\n\t"
      "call *%[f]\n\t"
      "movl %%esp, %%edx\n\t"
      "subl %%esi, %%edx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "=d"(delta), "+c"(count)
      : [f] "b"(fn), [a] "D"(args)
      : "esi", "memory", "cc");
  *espDelta = static_cast<int32_t>(delta);
  return result;
}

int32_t __cdecl CdeclControl(const char*, char*, int32_t size) { return size; }

int StackMode() {
  const Library library = Load();
  const int passed = g_passed, failed = g_failed;
  char buffer[64];

  // The control: a cdecl function leaves its 12 bytes, and RawCall sees it.
  {
    const uint32_t args[3] = {0, 0, 77};
    int32_t delta = 0;
    const uint32_t result = RawCall(reinterpret_cast<const void*>(&CdeclControl), args, 3, &delta);
    Check(result == 77 && delta == -12, "control: a cdecl callee moves ESP by " + std::to_string(delta));
  }

  // Each of the eight, 10000 times; every call must leave ESP where it was.
  for (const Export& e : kExports) {
    const void* fn = reinterpret_cast<const void*>(GetProcAddress(library.module, e.name));
    const bool reporting = strncmp(e.name, "mirdal_", 7) == 0;
    int32_t worst = 0;
    uint32_t wrongResults = 0;
    for (int i = 0; i < 10000; ++i) {
      int32_t delta = 0;
      uint32_t result;
      if (reporting) {
        const uint32_t args[5] = {reinterpret_cast<uint32_t>("1-10|4-6"), reinterpret_cast<uint32_t>(buffer),
                                  sizeof buffer, 0, 0};
        result = RawCall(fn, args, 5, &delta);
      } else {
        const uint32_t args[3] = {reinterpret_cast<uint32_t>("1-10|4-6"), reinterpret_cast<uint32_t>(buffer),
                                  sizeof buffer};
        result = RawCall(fn, args, 3, &delta);
      }
      if (delta != 0) worst = delta;
      // missing gives "" (0 bytes), the others "1-10", "4-6", "1-3,7-10".
      if (!reporting && result != 1) ++wrongResults;
    }
    Check(worst == 0, std::string(e.name) + ": ESP moved by " + std::to_string(worst) + " across a call");
    Check(wrongResults == 0, std::string(e.name) + ": " + std::to_string(wrongResults) + " calls did not return 1");
  }

  // Ordinary calls through typed pointers, interleaved, many in a row: a
  // wrong convention would have corrupted the stack long before the end.
  Raising raising[4];
  Reporting reporting[4];
  for (int k = 0; k < 4; ++k) {
    raising[k] = library.Raise(kOperations[k]);
    reporting[k] = library.Report(kOperations[k]);
  }
  const char* const inputs[4] = {"1-5|3-8", "1-10|4-6,12", "1-10|4-6", "1-10|4-6,12"};
  const size_t lengths[4] = {3, 3, 8, 2};  // 1-8, 4-6, 1-3,7-10, 12
  long raisingTotal = 0;
  long reportingTotal = 0;
  for (int i = 0; i < 200000; ++i) {
    raisingTotal += raising[i & 3](inputs[i & 3], buffer, sizeof buffer);
    reportingTotal += reporting[i & 3](inputs[i & 3], buffer, sizeof buffer, nullptr, 0);
  }
  Check(raisingTotal == 200000, "200000 raising calls returned " + std::to_string(raisingTotal) + " in total");
  Check(reportingTotal == 50000L * static_cast<long>(lengths[0] + lengths[1] + lengths[2] + lengths[3]),
        "200000 reporting calls returned " + std::to_string(reportingTotal) + " in total");

  Group("__stdcall: the callee removes its arguments", passed, failed);
  return Finish();
}
#else
int StackMode() {
  printf("skipped: the stack balance of __stdcall calls is a 32-bit concern; a 64-bit process has one calling\n"
         "convention, in which the caller removes the arguments\n");
  return kSkipped;
}
#endif

// ---------------------------------------------------------------- cases

constexpr size_t kGuard = 8;

// The buffer handed to the library lies between guard bytes; all start as '#'.
struct Canvas {
  std::string bytes;
  int32_t size;
  explicit Canvas(int32_t outputSize)
      : bytes(2 * kGuard + static_cast<size_t>(outputSize > 0 ? outputSize : 0), '#'), size(outputSize) {}
  char* Output() { return &bytes[kGuard]; }
};

std::string ExpectedCanvas(const cases::Case& c) {
  Canvas canvas(c.outputSize);
  if (c.outcome == cases::Case::Ok) {
    memcpy(canvas.Output(), c.expected.data(), c.expected.size());
    canvas.Output()[c.expected.size()] = '\0';
  }
  return canvas.bytes;
}

const char* ClassFor(const std::string& message) {
  return message.rfind("List index", 0) == 0 ? "EStringListError" : "EConvertError";
}

int CasesMode(const char* path) {
  const Library library = Load();
  InstallHandler();
  std::vector<cases::Case> all;
  try {
    all = cases::Load(path);
  } catch (const std::exception& e) {
    printf("FAIL %s\n0 passed, 1 failed\n", e.what());
    return 1;
  }
  Check(all.size() >= 40, "only " + std::to_string(all.size()) + " cases read from " + path);

  int passed = g_passed, failed = g_failed;
  for (const cases::Case& c : all) {
    const std::string where = std::string("cases.tsv:") + std::to_string(c.line) + " " + c.operation + " \"" +
                              Shown(c.input) + "\" size " + std::to_string(c.outputSize);
    Canvas canvas(c.outputSize);
    const Raising fn = library.Raise(c.operation);
    int32_t result = -99;
    const bool raised = Raises([&] { result = fn(c.input.c_str(), canvas.Output(), c.outputSize); });
    if (c.outcome == cases::Case::Fail) {
      Check(raised, where + ": returned " + std::to_string(result) + " instead of raising");
      if (raised) CheckRaised(library, where, ClassFor(c.expected), c.expected);
    } else {
      Check(!raised, where + ": raised " + Hex(g_raised.code));
      if (raised) {
        if (const mirdal_error* record = RecordOf(g_raised)) printf("     (%s)\n", record->message);
      }
      Check(result == 1, where + ": returned " + std::to_string(result));
    }
    Check(canvas.bytes == ExpectedCanvas(c),
          where + ": buffer and guards hold \"" + Shown(canvas.bytes) + "\", expected \"" + Shown(ExpectedCanvas(c)) + "\"");
  }
  Group("case table through union, intersect, exclude, missing", passed, failed);

  passed = g_passed;
  failed = g_failed;
  for (const cases::Case& c : all) {
    const std::string where = std::string("cases.tsv:") + std::to_string(c.line) + " mirdal_" + c.operation +
                              " \"" + Shown(c.input) + "\" size " + std::to_string(c.outputSize);
    Canvas canvas(c.outputSize);
    char error[128];
    memset(error, '#', sizeof error);
    const size_t size = c.outputSize > 0 ? static_cast<size_t>(c.outputSize) : 0;
    ptrdiff_t length = -99;
    const bool raised = Raises([&] {
      length = library.Report(c.operation)(c.input.c_str(), canvas.Output(), size, error, sizeof error);
    });
    Check(!raised, where + ": raised " + Hex(g_raised.code));
    if (c.outcome == cases::Case::Fail) {
      Check(length == -1, where + ": returned " + std::to_string(length));
      Check(std::string(error) == c.expected, where + ": error text \"" + Shown(std::string(error, strnlen(error, sizeof error))) + "\"");
    } else {
      Check(length == static_cast<ptrdiff_t>(c.whole.size()),
            where + ": returned " + std::to_string(length) + ", expected " + std::to_string(c.whole.size()));
      Check(error[0] == '#', where + ": error buffer written on success");
    }
    Check(canvas.bytes == ExpectedCanvas(c),
          where + ": buffer and guards hold \"" + Shown(canvas.bytes) + "\", expected \"" + Shown(ExpectedCanvas(c)) + "\"");
  }
  Group("case table through mirdal_union, mirdal_intersect, mirdal_exclude, mirdal_missing", passed, failed);
  return Finish();
}

// ---------------------------------------------------------------- failures

// Bytes in use in all of the process's heaps (the library's C++ objects live
// in the C run-time's heap, the records in the process heap).
size_t BusyHeapBytes() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  size_t total = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = nullptr;
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return total;
}

int FailuresMode() {
  const Library library = Load();
  InstallHandler();
  char buffer[64];
  int passed = g_passed, failed = g_failed;

  // Each operation, each kind of failure; missing reads its second operand
  // first.
  struct FailureCase {
    const char* operation;
    const char* input;
    const char* className;
    const char* message;
  };
  const FailureCase kFailures[] = {
      {"union", "1-3", "EStringListError", "List index out of bounds (1)"},
      {"intersect", "", "EStringListError", "List index out of bounds (0)"},
      {"exclude", "1-10|4-", "EConvertError", "'' is not a valid integer value"},
      {"missing", "-1|2147483648", "EConvertError", "'2147483648' is not a valid integer value"},
      {"union", "-1|2147483648", "EConvertError", "'' is not a valid integer value"},
  };
  for (const FailureCase& f : kFailures) {
    memset(buffer, '#', sizeof buffer);
    const Raising fn = library.Raise(f.operation);
    const bool raised = Raises([&] { fn(f.input, buffer, sizeof buffer); });
    const std::string where = std::string(f.operation) + " \"" + f.input + "\"";
    Check(raised, where + ": did not raise");
    if (raised) CheckRaised(library, where, f.className, f.message);
    Check(std::string(buffer, sizeof buffer) == std::string(sizeof buffer, '#'), where + ": buffer written");
  }
  // A NULL input reads as the empty text; a NULL output is never touched.
  {
    const bool raised = Raises([&] { library.Raise("union")(nullptr, nullptr, 64); });
    Check(raised, "union(NULL): did not raise");
    if (raised) CheckRaised(library, "union(NULL)", "EStringListError", "List index out of bounds (0)");
  }
  Group("failures arrive as 0x0EEDFADE with the record", passed, failed);

  // The library is whole after failures: 2000 rounds of a failure and a
  // success through each operation.
  passed = g_passed;
  failed = g_failed;
  int rounds = 0;
  for (int i = 0; i < 2000; ++i) {
    const Raising fn = library.Raise(kOperations[i & 3]);
    int32_t result = 0;
    const bool raised = Raises([&] { fn("7|oops-", buffer, sizeof buffer); });
    const mirdal_error* record = raised ? RecordOf(g_raised) : nullptr;
    const bool failedRight = record && g_raised.information[2] == 1 &&
                             strcmp(record->message, "'' is not a valid integer value") == 0;
    if (record && g_raised.information[2] == 1) HeapFree(GetProcessHeap(), 0, const_cast<mirdal_error*>(record));
    const bool returned = !Raises([&] { result = fn("1-10|4-6", buffer, sizeof buffer); });
    if (failedRight && returned && result == 1) ++rounds;
  }
  Check(rounds == 2000, std::to_string(rounds) + " of 2000 failure-and-success rounds right");
  Group("2000 failure-and-success rounds", passed, failed);

  // Nothing of a failed call stays behind once the host has freed the record:
  // the C++ exception object and its message are released before the raise.
  // Each failure below quotes 100000 digits, so a leak would show by
  // megabytes; the controls show that the measure sees both heaps.
  passed = g_passed;
  failed = g_failed;
  const std::string digits(100000, '7');
  const std::string input = "1|" + digits;
  const std::string message = "'" + digits + "' is not a valid integer value";
  auto failOnce = [&](bool release) {
    const bool raised = Raises([&] { library.Raise("intersect")(input.c_str(), nullptr, 0); });
    const mirdal_error* record = raised ? RecordOf(g_raised) : nullptr;
    const bool right = record && record->message && message == record->message;
    if (record && release) HeapFree(GetProcessHeap(), 0, const_cast<mirdal_error*>(record));
    return right ? record : nullptr;
  };
  failOnce(true);  // the first failure may set up the run-time's own state
  const size_t before = BusyHeapBytes();
  int right = 0;
  for (int i = 0; i < 100; ++i) right += failOnce(true) != nullptr;
  const size_t after = BusyHeapBytes();
  Check(right == 100, std::to_string(right) + " of 100 long failures delivered whole");
  Check(after < before + 1000000, "100 failures, records freed, left " + std::to_string(after - before) +
                                      " bytes more in use (" + std::to_string(before) + " before)");

  std::vector<const mirdal_error*> kept;
  for (int i = 0; i < 10; ++i) kept.push_back(failOnce(false));
  const size_t withRecords = BusyHeapBytes();
  Check(withRecords >= after + 10 * digits.size(),
        "control: 10 records kept show as " + std::to_string(withRecords - after) + " bytes");
  for (const mirdal_error* record : kept)
    if (record) HeapFree(GetProcessHeap(), 0, const_cast<mirdal_error*>(record));
  std::vector<void*> blocks;
  const size_t beforeMalloc = BusyHeapBytes();
  for (int i = 0; i < 10; ++i) blocks.push_back(malloc(digits.size()));
  const size_t withBlocks = BusyHeapBytes();
  Check(withBlocks >= beforeMalloc + 10 * digits.size(),
        "control: 10 C run-time blocks show as " + std::to_string(withBlocks - beforeMalloc) + " bytes");
  for (void* block : blocks) free(block);
  Group("a failed call leaves nothing behind", passed, failed);

  // The reporting functions: the message is cut to the error buffer, and an
  // error size larger than any text copies it whole.
  passed = g_passed;
  failed = g_failed;
  {
    const Reporting exclude = library.Report("exclude");
    char error[8];
    memset(error, '#', sizeof error);
    Check(exclude("1|x-", nullptr, 0, error, 5) == -1, "mirdal_exclude did not return -1");
    Check(std::string(error, sizeof error) == std::string("'' i\0###", 8),
          "message cut to 5 bytes: \"" + Shown(std::string(error, sizeof error)) + "\"");
    char whole[64];
    memset(whole, '#', sizeof whole);
    Check(exclude("1|x-", nullptr, 0, whole, static_cast<size_t>(-1)) == -1, "mirdal_exclude did not return -1");
    Check(std::string(whole) == "'' is not a valid integer value",
          "error size SIZE_MAX: \"" + Shown(std::string(whole, strnlen(whole, sizeof whole))) + "\"");
    Check(library.Report("union")("1-3|7", nullptr, 0, nullptr, 0) == 5, "mirdal_union: length without buffers");
    Check(library.Report("union")(nullptr, nullptr, 0, nullptr, 0) == -1, "mirdal_union(NULL) did not fail");
  }
  Group("mirdal_* report failures without raising", passed, failed);
  return Finish();
}

// ---------------------------------------------------------------- exhausted

// Holds every reservation and block while memory is exhausted; fixed arrays,
// since nothing may be allocated meanwhile.
void* g_reserved[65536];
size_t g_reservedCount = 0;
void* g_heapBlocks[65536];
size_t g_heapBlockCount = 0;
void* g_mallocBlocks[65536];
size_t g_mallocBlockCount = 0;

// The address space is reserved first, in halving pieces, so that no heap can
// grow; then what the heaps hold free is taken. A 32-bit process has at most
// 4 GB of address space. A 64-bit one has 128 TB, more than wine can track
// page by page, so the test bounds it from outside (ulimit -v) and the host
// refuses to go on past kMaxReserved64 rather than exhaust the machine.
constexpr SIZE_T kMaxReserved64 = SIZE_T{64} << 30;

bool ExhaustMemory() {
  SIZE_T reserved = 0;
  for (SIZE_T size = SIZE_T{1} << 28; size >= 4096; size /= 2) {
    while (g_reservedCount < 65536) {
      if (sizeof(void*) == 8 && reserved >= kMaxReserved64) return false;
      void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
      if (!p) break;
      g_reserved[g_reservedCount++] = p;
      reserved += size;
    }
  }
  HANDLE heap = GetProcessHeap();
  for (SIZE_T size = 1u << 20; size >= 8; size /= 2) {
    while (g_heapBlockCount < 65536) {
      void* p = HeapAlloc(heap, 0, size);
      if (!p) break;
      g_heapBlocks[g_heapBlockCount++] = p;
    }
    while (g_mallocBlockCount < 65536) {
      void* p = malloc(size);
      if (!p) break;
      g_mallocBlocks[g_mallocBlockCount++] = p;
    }
  }
  return true;
}

void ReleaseMemory() {
  while (g_mallocBlockCount) free(g_mallocBlocks[--g_mallocBlockCount]);
  while (g_heapBlockCount) HeapFree(GetProcessHeap(), 0, g_heapBlocks[--g_heapBlockCount]);
  while (g_reservedCount) VirtualFree(g_reserved[--g_reservedCount], 0, MEM_RELEASE);
}

// With no memory left the library still fails cleanly: the raising exports
// deliver the static "Out of memory" record, which the host must not free,
// and the reporting functions return -1 with the message.
int ExhaustedMode() {
  const Library library = Load();
  InstallHandler();
  const int passed = g_passed, failed = g_failed;
  // Enough values that reading them needs memory.
  std::string input;
  for (int v = 1; v < 2000; v += 2) input += std::to_string(v) + ",";
  input += "|2";
  char buffer[64];
  char bufferAfterRaise[64];
  char error[64];
  memset(buffer, '#', sizeof buffer);
  memset(error, '#', sizeof error);
  const Raising fn = library.Raise("union");
  const Reporting report = library.Report("union");
  // The run-time's own lazily made state (locks, tables) is made now, while
  // it can be.
  report("1|x-", buffer, sizeof buffer, error, sizeof error);
  Raises([&] { fn("1|x-", buffer, sizeof buffer); });
  if (const mirdal_error* record = RecordOf(g_raised)) HeapFree(GetProcessHeap(), 0, const_cast<mirdal_error*>(record));
  memset(buffer, '#', sizeof buffer);
  memset(error, '#', sizeof error);
  printf("exhausting the address space\n");
  fflush(stdout);

  if (!ExhaustMemory()) {
    ReleaseMemory();
    printf("FAIL the address space is not bounded: %llu GB reserved and more to be had (run under ulimit -v)\n",
           static_cast<unsigned long long>(kMaxReserved64 >> 30));
    printf("0 passed, 1 failed\n");
    return 1;
  }
  const bool raised = Raises([&] { fn(input.c_str(), buffer, sizeof buffer); });
  const Raised r = g_raised;
  memcpy(bufferAfterRaise, buffer, sizeof buffer);
  const ptrdiff_t length = report(input.c_str(), buffer, sizeof buffer, error, sizeof error);
  const size_t heapBlocks = g_heapBlockCount;
  ReleaseMemory();

  Check(heapBlocks > 0, "the process heap was not filled");
  Check(raised, "union returned although no memory was left");
  if (raised) {
    g_raised = r;
    CheckRaised(library, "union with no memory", "EOutOfMemory", "Out of memory", false);
    const BYTE* record = reinterpret_cast<const BYTE*>(RecordOf(r));
    Check(record >= library.begin && record < library.end, "the static record lies outside mirdal.dll");
  }
  Check(std::string(bufferAfterRaise, sizeof bufferAfterRaise) == std::string(sizeof buffer, '#'),
        "buffer written by the failed union");
  Check(length == -1, "mirdal_union returned " + std::to_string(length) + " with no memory left");
  Check(std::string(error) == "Out of memory", "mirdal_union error text \"" + Shown(std::string(error, strnlen(error, sizeof error))) + "\"");
  Check(std::string(buffer, sizeof buffer) == std::string(sizeof buffer, '#'), "buffer written by the failed mirdal_union");

  // And everything works again once memory is back.
  int32_t result = 0;
  Check(!Raises([&] { result = fn(input.c_str(), buffer, sizeof buffer); }) && result == 1,
        "union fails after memory came back");
  Group("failures with no memory left", passed, failed);
  return Finish();
}

// ---------------------------------------------------------------- code page

// How the operand text divides depends on the ANSI code page: in 932
// (Shift-JIS) a lead byte takes the byte after it, so 0x83 0x7C is one
// character whose second byte is "|"; in 1252 every byte is a character. The
// cases and their answers in both are the shared multibyte table, which the
// Linux tests run in the matching locales.
int CodePageMode(unsigned expectedCodePage, const char* path) {
  const Library library = Load();
  InstallHandler();
  std::vector<cases::MultibyteCase> all;
  try {
    all = cases::LoadMultibyte(path);
  } catch (const std::exception& e) {
    printf("FAIL %s\n0 passed, 1 failed\n", e.what());
    return 1;
  }
  const int passed = g_passed, failed = g_failed;
  const UINT acp = GetACP();
  printf("ANSI code page %u\n", acp);
  if (acp != expectedCodePage) {
    // wine takes the code page from the Unix locale, and falls back to 1252
    // when that locale is not installed.
    printf("FAIL ANSI code page %u, expected %u (for 932 wine needs the ja_JP.UTF-8 locale installed)\n", acp,
           expectedCodePage);
    printf("0 passed, 1 failed\n");
    return 1;
  }
  Check(all.size() >= 20, "only " + std::to_string(all.size()) + " cases read from " + path);

  for (const cases::MultibyteCase& c : all) {
    const cases::Answer& expected = expectedCodePage == 932 ? c.doubleByte : c.singleByte;
    const std::string where = "multibyte_cases.tsv:" + std::to_string(c.line) + " " + c.operation + " \"" +
                              Shown(c.input) + "\" in code page " + std::to_string(acp);

    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    int32_t result = 0;
    const bool raised = Raises([&] { result = library.Raise(c.operation)(c.input.c_str(), buffer, sizeof buffer); });
    if (expected.fails) {
      Check(raised, where + ": did not raise");
      if (raised) CheckRaised(library, where, ClassFor(expected.text), expected.text);
    } else {
      Check(!raised && result == 1, where + ": failed");
      Check(!raised && std::string(buffer) == expected.text,
            where + ": gave \"" + Shown(std::string(buffer, strnlen(buffer, sizeof buffer))) + "\", expected \"" +
                expected.text + "\"");
    }

    char error[64] = "";
    memset(buffer, '#', sizeof buffer);
    const ptrdiff_t length = library.Report(c.operation)(c.input.c_str(), buffer, sizeof buffer, error, sizeof error);
    if (expected.fails) {
      Check(length == -1 && std::string(error) == expected.text, "mirdal_" + where + ": \"" + error + "\"");
    } else {
      Check(length == static_cast<ptrdiff_t>(expected.text.size()) && std::string(buffer) == expected.text,
            "mirdal_" + where + ": returned " + std::to_string(length) + " \"" +
                Shown(std::string(buffer, strnlen(buffer, sizeof buffer))) + "\"");
    }
  }
  Group(expectedCodePage == 932 ? "code page 932: a lead byte takes the next byte, \"|\" or not"
                                : "code page 1252: every byte is a character",
        passed, failed);
  return Finish();
}

// ---------------------------------------------------------------- unhandled

// The child: a failing call with no handler anywhere.
int RaiseUnhandledMode() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const Library library = Load();
  char buffer[16];
  const int32_t result = library.Raise("union")("1-3", buffer, sizeof buffer);
  printf("returned %ld\n", static_cast<long>(result));
  fflush(stdout);
  return 0;
}

// Runs this program as "raise-unhandled"; returns its exit code, its output
// in output.
DWORD RunChild(std::string& output) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = std::string("\"") + self + "\" raise-unhandled";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd;
  HANDLE writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 0xFFFFFFFF;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return 0xFFFFFFFF;
  }
  CloseHandle(writeEnd);
  char chunk[512];
  DWORD got = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got) output.append(chunk, got);
  CloseHandle(readEnd);
  DWORD code = 0xFFFFFFFE;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

int UnhandledMode() {
  const int passed = g_passed, failed = g_failed;
  std::string output;
  const DWORD code = RunChild(output);
  Check(code == MIRDAL_EXCEPTION_CODE, "the child ended with " + Hex(code) + ", expected 0x0EEDFADE");
  Check(output.find("returned") == std::string::npos, "the failing call returned: " + output);
  Group("an unhandled failure ends the process with 0x0EEDFADE", passed, failed);
  return Finish();
}

}  // namespace

// Lists long enough that the library's blocks are large ones, which a call
// on Windows keeps for its own later requests: a list out of order and its
// results, known from how it is made. Its items are apart and none is a pair,
// so the list's text is also the text of its runs in its order.
int LargeMode() {
  const Library library = Load();
  InstallHandler();
  std::vector<std::pair<int32_t, int32_t>> items;
  // From 7 on: 1 is in none of them.
  for (int32_t v = 7; items.size() < 200000; v += 3 + v % 5) {
    const int32_t last = v % 2 ? v : v + 2 + v % 9;
    items.push_back({v, last});
    v = last;
  }
  uint32_t state = 12345;
  for (size_t i = items.size() - 1; i > 0; --i) {
    state = state * 1103515245u + 12345u;
    std::swap(items[i], items[(state >> 8) % (i + 1)]);
  }
  std::string list;
  for (const auto& [first, last] : items) {
    if (!list.empty()) list += ',';
    list += std::to_string(first);
    if (last != first) list += "-" + std::to_string(last);
  }
  const int passed = g_passed, failed = g_failed;
  const struct {
    const char* operation;
    std::string input, expected;
  } calls[] = {
      {"exclude", list + "|1", list},         {"exclude", list + "|" + list, ""},
      {"intersect", list + "|" + list, list}, {"union", list + "|" + list, list},
      {"missing", "1|" + list, list},
  };
  std::vector<char> buffer(list.size() + 1);
  for (const auto& c : calls) {
    const Raising fn = library.Raise(c.operation);
    int32_t result = -99;
    const bool raised =
        Raises([&] { result = fn(c.input.c_str(), buffer.data(), static_cast<int32_t>(buffer.size())); });
    const std::string where = std::string(c.operation) + " of " + std::to_string(c.input.size()) + " bytes";
    Check(!raised && result == 1, where + ": did not return 1");
    Check(!raised && c.expected == buffer.data(), where + ": not the list expected");
  }
  Group("large lists out of order", passed, failed);
  return Finish();
}

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "exports") return ExportsMode();
  if (mode == "stack") return StackMode();
  if (mode == "cases" && argc > 2) return CasesMode(argv[2]);
  if (mode == "failures") return FailuresMode();
  if (mode == "exhausted") return ExhaustedMode();
  if (mode == "large") return LargeMode();
  if (mode == "codepage" && argc > 3) return CodePageMode(static_cast<unsigned>(atoi(argv[2])), argv[3]);
  if (mode == "unhandled") return UnhandledMode();
  if (mode == "raise-unhandled") return RaiseUnhandledMode();
  fprintf(stderr, "usage: mirdal_host_test exports|stack|cases FILE|failures|exhausted|large|codepage ACP FILE|unhandled\n");
  return 2;
}
