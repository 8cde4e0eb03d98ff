#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shared libraries' binary interfaces against the ones kept in abi/:
# libmirdal's (abi/libmirdal.abi: the eight exported functions with every
# type they use, and the other symbols the version script exports, the
# error classes' type information) and the layer for people's
# (abi/libmirdal_people.abi: the functions of mirdal_people.h and their
# types). Any difference fails, an incompatible one or not: an interface is
# meant to stay exactly as it is, and grows only on purpose.
#
# Usage: check_abi.sh BUILD_DIR SOURCE_DIR            compare
#        check_abi.sh --update BUILD_DIR SOURCE_DIR   write the baseline anew
# BUILD_DIR holds a shared library built with debug information
# (-DCMAKE_BUILD_TYPE=RelWithDebInfo or Debug); the tools come from Debian's
# abigail-tools (abidw, abidiff).
#
# After a deliberate change of the interface (a new major version for an
# incompatible one), write the baseline from the new library and commit it
# with the change:
#   cmake -S . -B build/abi -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_BUILD_TESTS=OFF
#   cmake --build build/abi --target mirdal mirdal_people
#   bash tests/check_abi.sh --update build/abi .
set -eu
update=no
if [ "${1:-}" = --update ]; then
  update=yes
  shift
fi
build=$1
source=$(cd "$2" && pwd)

for tool in abidw abidiff; do
  command -v $tool >/dev/null || { echo "FAIL $tool not found (Debian: apt-get install abigail-tools)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() {
  local name=$1 lib=$build/$2$1.so.1 baseline=$source/abi/$1.abi status=0
  [ -e "$lib" ] || { echo "FAIL no shared library $lib"; return 1; }
  # The baseline describes the x86_64 library; another machine's differs in
  # sizes and in the names of its types, not in what it promises.
  arch=$(uname -m)
  if [ "$arch" != x86_64 ]; then
    echo "SKIPPED: the ABI baseline describes x86_64, this machine is $arch"
    return 0
  fi

  # Only what the exported functions reach, and of it only the types that the
  # public headers declare; no paths of this machine.
  abidw --exported-interfaces-only --drop-private-types --headers-dir "$source/include" \
    --headers-dir "$build/include" --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash \
    "$lib" | sed "s#path='$source/#path='#" >"$work/current.abi"
  # Without debug information the functions are bare symbols: their types,
  # what the check is for, would go unseen.
  if ! grep -q '<function-decl ' "$work/current.abi"; then
    echo "FAIL $lib has no debug information: build it with -DCMAKE_BUILD_TYPE=RelWithDebInfo"
    return 1
  fi

  if [ $update = yes ]; then
    mkdir -p "$(dirname "$baseline")"
    # The licence line goes inside the root element: abidiff tells the file's
    # kind by how it begins.
    sed '1a\  <!-- SPDX-License-Identifier: MIT -->' "$work/current.abi" >"$baseline"
    echo "wrote $baseline"
    return 0
  fi
  [ -f "$baseline" ] || { echo "FAIL no baseline $baseline"; return 1; }

  # abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a
  # change of the interface, 8 a change that breaks its users.
  status=0
  abidiff --no-default-suppression "$baseline" "$work/current.abi" >"$work/report" 2>&1 || status=$?
  if [ $status = 0 ]; then
    echo "ok   ABI of $(basename "$(readlink -f "$lib")") as in abi/$name.abi"
    return 0
  fi
  cat "$work/report"
  if [ $((status & 3)) != 0 ]; then
    echo "FAIL abidiff could not compare (status $status)"
    return 1
  elif [ $((status & 8)) != 0 ]; then
    echo "FAIL the library's binary interface changed incompatibly (above)"
  else
    echo "FAIL the library's binary interface changed (above)"
  fi
  echo "A deliberate change: write the baseline anew as the head of tests/check_abi.sh says, and commit it."
  return 1
}

failed=0
check libmirdal "" || failed=1
check libmirdal_people people/ || failed=1
exit $failed
