#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the locales the tests need in DIR, for LOCPATH=DIR (no root needed):
#   make_locales.sh DIR NAME=SOURCE/CHARMAP...
# e.g. ja_JP.CP932=ja_JP/WINDOWS-31J. Fails, naming the locale, when one cannot
# be made (localedef or the locales package missing).
set -u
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
  localedef --no-warnings=ascii -i "$source" -f "$charmap" "$dir/$name" 2>&1 | tail -n 5
  if [ -f "$dir/$name/LC_CTYPE" ]; then
    echo "made $name ($source, $charmap)"
  else
    echo "cannot make locale $name from $source and $charmap: is the locales package installed?" >&2
    status=1
  fi
done
exit $status
