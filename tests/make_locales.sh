#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the locales the tests need in DIR, for LOCPATH=DIR (no root needed):
#   make_locales.sh [--big-endian|--little-endian] DIR NAME=SOURCE/CHARMAP...
# e.g. ja_JP.CP932=ja_JP/WINDOWS-31J. Fails, naming the locale, when one cannot
# be made (localedef or the locales package missing). The files are in the
# byte order of the machine that reads them: localedef writes its own unless
# told, and a C library of the other order refuses them, so a cross build for
# a big-endian target gives --big-endian.
set -u
order=
case ${1:-} in --big-endian|--little-endian) order=$1; shift ;; esac
dir=$1
shift
mkdir -p "$dir" || exit 1
status=0
for wanted in "$@"; do
  name=${wanted%%=*}
  source=${wanted#*=}
  source=${source%/*}
  charmap=${wanted##*/}
  [ -f "$dir/$name/LC_CTYPE" ] && continue
  # localedef exits non-zero on warnings about the sources even when it has
  # written the locale; whether the locale is there is what counts.
  localedef ${order:+"$order"} --no-warnings=ascii -i "$source" -f "$charmap" "$dir/$name" 2>&1 | tail -n 5
  if [ -f "$dir/$name/LC_CTYPE" ]; then
    echo "made $name ($source, $charmap)"
  else
    echo "cannot make locale $name from $source and $charmap: is the locales package installed?" >&2
    status=1
  fi
done
exit $status
