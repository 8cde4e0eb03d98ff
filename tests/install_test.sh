#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a program against it,
# once through the CMake package and once through pkg-config.
set -eu
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/mirdal.h include/mirdal_errors.hpp bin/mirdal; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
libdir=$(dirname "$(find "$prefix" -name 'libmirdal.so.1' | head -n 1)")

cmake -S "$source/tests/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/consumer/consumer" | grep -qx '1-3,7-10'
echo "ok   find_package(mirdal)"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -o "$work/pc" "$source/examples/example.c" $(pkg-config --cflags --libs mirdal)
LD_LIBRARY_PATH=$libdir "$work/pc" | grep -qx '1-3,7-10'
echo "ok   pkg-config mirdal"

LD_LIBRARY_PATH=$libdir "$prefix/bin/mirdal" union '1|2' | grep -qx '1,2'
echo "ok   installed tool"
