// SPDX-License-Identifier: MIT
#include "tool/run.h"

// The status RunTool returns becomes the exit status of the process.
int main(int argc, char** argv) { return tool::RunTool(argc, argv); }
