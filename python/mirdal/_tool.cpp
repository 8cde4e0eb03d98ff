// SPDX-License-Identifier: MIT
// The command-line tool inside the module, so that python -m mirdal is the
// tool itself, its commands, messages and exit statuses, rather than a second
// account of them: its main is built here under the name the module calls.
#define main MirdalToolMain
#include "tool/main.cpp"
#undef main
