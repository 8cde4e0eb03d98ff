#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shared library exports exactly the eight entry points as functions,
# beside them only the type information of the four error classes that hosts
# catch, under a versioned SONAME.
set -eu
lib=$1
functions=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ')
want_functions="exclude intersect mirdal_exclude mirdal_intersect mirdal_missing mirdal_union missing union "
others=$(nm -D --defined-only "$lib" | awk '$2 != "T" {print $3}' | sort | tr '\n' ' ')
want_others=""
for class in 12EMirdalError 13EConvertError 16EStringListError 12EOutOfMemory; do
  want_others+="_ZTIN6mirdal${class}E _ZTSN6mirdal${class}E "
done
want_others=$(echo "$want_others" | tr ' ' '\n' | grep . | sort | tr '\n' ' ')
status=0
if [ "$functions" != "$want_functions" ]; then
  echo "exported functions: $functions"
  echo "expected:           $want_functions"
  status=1
fi
if [ "$others" != "$want_others" ]; then
  echo "other exports: $others"
  echo "expected:      $want_others"
  status=1
fi
# Nothing but the eight may be callable from C: no other code symbol at all.
code=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwi]$/ {print $3}' | sort | tr '\n' ' ')
if [ "$code" != "$want_functions" ]; then
  echo "code symbols: $code"
  status=1
fi
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
case "$soname" in
  libmirdal.so.[0-9]*) ;;
  *) echo "unexpected SONAME '$soname'"; status=1 ;;
esac
[ $status = 0 ] && echo "exports ok, SONAME $soname"
exit $status
