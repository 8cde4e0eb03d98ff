#!/usr/bin/env bash
# The shared library exports exactly the eight entry points, under a versioned
# SONAME.
set -eu
lib=$1
got=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
want="exclude intersect mirdal_exclude mirdal_intersect mirdal_missing mirdal_union missing union "
if [ "$got" != "$want" ]; then
  echo "exported: $got"
  echo "expected: $want"
  exit 1
fi
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
case "$soname" in
  libmirdal.so.[0-9]*) echo "exports ok, SONAME $soname" ;;
  *) echo "unexpected SONAME '$soname'"; exit 1 ;;
esac
