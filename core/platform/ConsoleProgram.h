#pragma once
// What a command-line program takes from the system besides files: its
// arguments and its standard streams. Texts are UTF-8.

#include <cstdio>
#include <string>
#include <vector>

namespace Quorvane {

// The program's arguments as UTF-8, its own name first. `argc` and `argv` are
// main's. Windows hands main its arguments in the ANSI code page, which loses
// every character outside it, so there they are read again as the system holds
// them (UTF-16); elsewhere the system's bytes are taken as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes standard input, output and error carry bytes unchanged. Windows would
// otherwise write "\r\n" for "\n", read a "\r\n" of the input as "\n" and
// end the input at the first Ctrl-Z byte. A stream the process was started
// without is left alone.
void UseBinaryStandardStreams();

// Whether `stream` is a terminal (for a progress line that only a person watches).
bool IsTerminal(std::FILE* stream);

}  // namespace Quorvane
