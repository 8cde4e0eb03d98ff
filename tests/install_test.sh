#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a scratch prefix and uses it as a user would: the
# installed tool with a clean environment, and consumer programs built in
# another folder, in C and in C++, through the CMake package and through
# pkg-config, the C++ ones with g++/libstdc++ and with clang++/libc++.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
clangxx=${MIRDAL_CLANGXX:-clang++-14}

ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/mirdal.h include/mirdal.hpp include/mirdal_errors.hpp include/mirdal_reporting.hpp include/mirdal_version.h \
         include/mirdal_people.h include/mirdal_people.hpp bin/mirdal share/man/man1/mirdal.1; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
lib=$(find "$prefix" -name 'libmirdal.so.1' | head -n 1)
[ -n "$lib" ] || fail "not installed: libmirdal.so.1"
libdir=$(dirname "$lib")
[ -e "$libdir/libmirdal_people.so.1" ] || fail "not installed: libmirdal_people.so.1"
[ -e "$libdir/pkgconfig/mirdal-people.pc" ] || fail "not installed: mirdal-people.pc"
# The layer exports its C interface alone; the core inside it stays hidden.
exported=$(nm -D --defined-only "$libdir/libmirdal_people.so.1" | awk '$2 == "T" || $2 == "D" || $2 == "B" {print $3}' |
  grep -v '^mirdal_people_' || true)
[ -z "$exported" ] || fail "libmirdal_people.so.1 exports more than mirdal_people_*: $exported"
# The tool holds one copy of the core: it links the layer, not the library.
ldd "$prefix/bin/mirdal" | grep -q 'libmirdal_people\.so\.1' || fail "the tool does not link the layer"
if ldd "$prefix/bin/mirdal" | grep -q 'libmirdal\.so'; then fail "the tool links libmirdal.so beside the layer"; fi
grep -q "^#define MIRDAL_VERSION_STRING \"$version\"$" "$prefix/include/mirdal_version.h" ||
  fail "mirdal_version.h does not say $version"
ok "installed files"

# The tool finds its library through its run path, with nothing set.
runpath=$(readelf -d "$prefix/bin/mirdal" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
case "$runpath" in
  '$ORIGIN/'*) ;;
  *) fail "run path of the installed tool: '$runpath'" ;;
esac
[ "$(env -i "$prefix/bin/mirdal" --version)" = "mirdal $version" ] || fail "env -i mirdal --version"
[ "$(env -i "$prefix/bin/mirdal" union 1-5 3-8)" = "1-8" ] || fail "env -i mirdal union 1-5 3-8"
[ "$(env -i "$prefix/bin/mirdal" exclude '1-10|4-6')" = "1-3,7-10" ] || fail "env -i mirdal exclude"
[ "$(env -i "$prefix/bin/mirdal" normalize --sort 9,5,1-4)" = "1-5,9" ] || fail "env -i mirdal normalize --sort"
[ "$(env -i "$prefix/bin/mirdal" union 1..5 2 2>&1 >/dev/null)" = \
  "mirdal: list 1, bytes 1-4: warning: '1..5' read as 15: the digits join across '..'" ] || fail "env -i mirdal warning"
# Moved elsewhere, the prefix still works: the run path is relative.
mv "$prefix" "$work/moved"
[ "$(env -i "$work/moved/bin/mirdal" union 1-5 3-8)" = "1-8" ] || fail "moved prefix"
mv "$work/moved" "$prefix"
ok "installed tool, clean environment, run path $runpath"
man -l "$prefix/share/man/man1/mirdal.1" 2>&1 | grep -q 'mirdal \[--strict\] OPERATION LIST1 LIST2' || fail "man page"
ok "manual page"

# Consumers with a C++ compiler: name, then CMake and command-line flags.
have_clang=0
if command -v "$clangxx" >/dev/null; then have_clang=1; fi
if [ $have_clang = 0 ] && [ "${CI:-}" = true ]; then fail "$clangxx not found (CI=true: it must be)"; fi

# The CMake package: the C program in a C-only project, then the C++ one
# with each toolchain; they run with nothing set (the build's run path).
cmake -S "$source/tests/consumer" -B "$work/c" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/c" >/dev/null
env -i "$work/c/consumer" | head -n 1 | grep -qx '1-3,7-10' || fail "find_package: C program"
ok "find_package(mirdal): C, a project without C++"

cmake -S "$source/tests/consumer" -B "$work/gxx" -DCMAKE_PREFIX_PATH="$prefix" -DMIRDAL_CONSUMER_CXX=ON \
  -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$work/gxx" >/dev/null
env -i "$work/gxx/catch_by_type" || fail "find_package: g++/libstdc++"
env -i "$work/gxx/operations" || fail "find_package: mirdal.hpp, g++/libstdc++"
env -i "$work/gxx/people" || fail "find_package: mirdal::people, g++/libstdc++"
ok "find_package(mirdal): C++ (errors by type, mirdal.hpp, mirdal::people), g++ and libstdc++"

if [ $have_clang = 1 ]; then
  # No standard is asked for here: clang++ 14 defaults to C++14, and the
  # package's target must raise it to the C++17 that the header needs.
  cmake -S "$source/tests/consumer" -B "$work/clang" -DCMAKE_PREFIX_PATH="$prefix" -DMIRDAL_CONSUMER_CXX=ON \
    -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_CXX_FLAGS=-stdlib=libc++ >/dev/null
  cmake --build "$work/clang" >/dev/null
  ldd "$work/clang/catch_by_type" | grep -q 'libc++\.so' || fail "the clang++ consumer does not use libc++"
  env -i "$work/clang/catch_by_type" || fail "find_package: clang++/libc++"
  ldd "$work/clang/operations" | grep -q 'libc++\.so' || fail "the clang++ mirdal.hpp consumer does not use libc++"
  env -i "$work/clang/operations" || fail "find_package: mirdal.hpp, clang++/libc++"
  ldd "$work/clang/people" | grep -q 'libc++\.so' || fail "the clang++ mirdal::people consumer does not use libc++"
  env -i "$work/clang/people" || fail "find_package: mirdal::people, clang++/libc++"
  ok "find_package(mirdal): C++ (errors by type, mirdal.hpp, mirdal::people), clang++ and libc++"
else
  echo "SKIPPED: clang++/libc++ consumers ($clangxx not found)"
fi

# pkg-config: what a user sets for a prefix outside the system's.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion mirdal)" = "$version" ] || fail "pkg-config --modversion"
[ "$(pkg-config --modversion mirdal-people)" = "$version" ] || fail "pkg-config --modversion mirdal-people"
# shellcheck disable=SC2046
cc -o "$work/pc_c" "$source/examples/example.c" $(pkg-config --cflags --libs mirdal)
LD_LIBRARY_PATH=$libdir "$work/pc_c" | head -n 1 | grep -qx '1-3,7-10' || fail "pkg-config: C program"
ok "pkg-config mirdal: C"
# shellcheck disable=SC2046
g++ -std=c++17 -o "$work/pc_gxx" "$source/tests/consumer/catch_by_type.cpp" $(pkg-config --cflags --libs mirdal)
LD_LIBRARY_PATH=$libdir "$work/pc_gxx" || fail "pkg-config: g++/libstdc++"
# shellcheck disable=SC2046
g++ -std=c++17 -o "$work/pc_ops_gxx" "$source/tests/consumer/operations.cpp" $(pkg-config --cflags --libs mirdal-people mirdal)
LD_LIBRARY_PATH=$libdir "$work/pc_ops_gxx" || fail "pkg-config: mirdal.hpp, g++/libstdc++"
# shellcheck disable=SC2046
g++ -std=c++17 -o "$work/pc_people_gxx" "$source/tests/consumer/people.cpp" $(pkg-config --cflags --libs mirdal-people)
LD_LIBRARY_PATH=$libdir "$work/pc_people_gxx" || fail "pkg-config mirdal-people: g++/libstdc++"
ok "pkg-config mirdal, mirdal-people: C++ (errors by type, mirdal.hpp, the layer), g++ and libstdc++"
if [ $have_clang = 1 ]; then
  # shellcheck disable=SC2046
  "$clangxx" -std=c++17 -stdlib=libc++ -o "$work/pc_clang" "$source/tests/consumer/catch_by_type.cpp" \
    $(pkg-config --cflags --libs mirdal)
  LD_LIBRARY_PATH=$libdir "$work/pc_clang" || fail "pkg-config: clang++/libc++"
  # shellcheck disable=SC2046
  "$clangxx" -std=c++17 -stdlib=libc++ -o "$work/pc_ops_clang" "$source/tests/consumer/operations.cpp" \
    $(pkg-config --cflags --libs mirdal-people mirdal)
  LD_LIBRARY_PATH=$libdir "$work/pc_ops_clang" || fail "pkg-config: mirdal.hpp, clang++/libc++"
  # shellcheck disable=SC2046
  "$clangxx" -std=c++17 -stdlib=libc++ -o "$work/pc_people_clang" "$source/tests/consumer/people.cpp" \
    $(pkg-config --cflags --libs mirdal-people)
  LD_LIBRARY_PATH=$libdir "$work/pc_people_clang" || fail "pkg-config mirdal-people: clang++/libc++"
  ok "pkg-config mirdal, mirdal-people: C++ (errors by type, mirdal.hpp, the layer), clang++ and libc++"
fi

# An installed C++ header asked for at C++14 stops at once with its own
# message, and says nothing else: its one error names the C++17 it needs.
for cxx in g++ "$clangxx"; do
  command -v "$cxx" >/dev/null || continue
  for header in mirdal.hpp mirdal_people.hpp mirdal_reporting.hpp mirdal_errors.hpp; do
    errors=$(echo "#include <$header>" | "$cxx" -std=c++14 -fsyntax-only -x c++ -I"$prefix/include" - 2>&1 |
             grep -E ': (fatal )?error:' || true)
    case "$errors" in
      *"$header needs C++17 or later"*) ;;
      *) fail "$cxx -std=c++14 with the installed $header: '$errors'" ;;
    esac
    [ "$(printf '%s\n' "$errors" | wc -l)" = 1 ] || fail "$cxx -std=c++14 with the installed $header, more than one error: $errors"
  done
done
ok "installed C++ headers refuse C++14 with their one message (g++, $clangxx)"
