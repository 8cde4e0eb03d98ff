#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A static build (BUILD_SHARED_LIBS=OFF) installed into a scratch prefix: the
# archive holds the whole library with the same API, the raising exports
# included, and programs built against it need no shared mirdal.
# Usage: static_install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
archive=$(find "$prefix" -name 'libmirdal.a' | head -n 1)
[ -n "$archive" ] || fail "not installed: libmirdal.a"
[ -z "$(find "$prefix" -name 'libmirdal.so*')" ] || fail "a shared library was installed"
# The same eight entry points; the internal archives are not needed.
defined=$(nm --defined-only -g "$archive" 2>/dev/null | awk 'NF == 3 && $2 == "T" {print $3}' |
          grep -E '^(mirdal_)?(union|intersect|exclude|missing)$' | sort | tr '\n' ' ')
[ "$defined" = "exclude intersect mirdal_exclude mirdal_intersect mirdal_missing mirdal_union missing union " ] ||
  fail "entry points in the archive: $defined"
[ -z "$(find "$prefix" -name 'libmirdal_*' ! -name 'libmirdal_people.a')" ] || fail "internal archives were installed"
ok "static archive with the eight entry points"
# The layer for people, an archive of its own holding its copy of the core.
people=$(find "$prefix" -name 'libmirdal_people.a' | head -n 1)
[ -n "$people" ] || fail "not installed: libmirdal_people.a"
nm --defined-only -g "$people" 2>/dev/null | awk 'NF == 3 && $2 == "T" {print $3}' | grep -qx mirdal_people_run ||
  fail "mirdal_people_run is not in libmirdal_people.a"
ok "static archive of the layer for people"

ldd "$prefix/bin/mirdal" | grep -q mirdal && fail "the installed tool needs a shared mirdal"
[ "$(env -i "$prefix/bin/mirdal" union 1-5 3-8)" = "1-8" ] || fail "installed tool"
ok "installed tool, linked statically"

cmake -S "$source/tests/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DMIRDAL_CONSUMER_CXX=ON >/dev/null
cmake --build "$work/consumer" >/dev/null
env -i "$work/consumer/consumer" | head -n 1 | grep -qx '1-3,7-10' || fail "find_package: C program"
env -i "$work/consumer/catch_by_type" || fail "find_package: C++ program"
env -i "$work/consumer/operations" || fail "find_package: mirdal.hpp program"
env -i "$work/consumer/people" || fail "find_package: mirdal::people program"
ok "find_package(mirdal): C and C++ against the archive"

export PKG_CONFIG_PATH=$(dirname "$archive")/pkgconfig
# shellcheck disable=SC2046
cc -o "$work/pc_c" "$source/examples/example.c" $(pkg-config --static --cflags --libs mirdal)
env -i "$work/pc_c" | head -n 1 | grep -qx '1-3,7-10' || fail "pkg-config --static: C program"
ok "pkg-config --static mirdal: C"
