// SPDX-License-Identifier: MIT
// The command-line tool as a function, so that a program holding it (the
// executable's main, the Python module's python -m mirdal) runs the same
// commands with the same messages and exit statuses.
#ifndef MIRDAL_TOOL_RUN_H
#define MIRDAL_TOOL_RUN_H

namespace tool {

// Runs the tool on argv[0..argc) (the program's name first) with the
// process's standard streams and locale, as its main does; returns the exit
// status. Writes what it prints before returning. Throws nothing.
int RunTool(int argc, char** argv);

}  // namespace tool

#endif
