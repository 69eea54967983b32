#pragma once
// quorvane-cli's man page and its bash and zsh completion, written from the
// same tables as its help (Commands.h, each command's options and
// operands), so that what they name is what the program has: its commands,
// the pseudo-command help, every option with the values it takes, and what
// each operand is. The program quorvane-cli-docs (MakeDocs.cpp) writes them
// into the build.

#include <string>
#include <string_view>

namespace QuorvaneCli {

// The man page: `manTemplate` (packaging/man/quorvane-cli.1.in) with its
// markers filled: @SYNOPSIS@ (the usage of each command), @DESCRIPTION@
// (the program's), @PROGRAM_SECTIONS@ (its options), @COMMANDS@ (a
// subsection per command: its description, operands and options),
// @PROJECT_VERSION@ and @QUORVANE_RELEASE_DATE@.
std::string ManPage(std::string_view manTemplate, std::string_view version, std::string_view date);

// The bash completion script (for bash-completion's loader, by the
// program's name): commands, options, the values of each option
// (--format=<TAB> too), file names where an argument names a file, a
// command after help.
std::string BashCompletion();

// The zsh completion function _quorvane-cli (for compinit's fpath), with
// the same words and each option's help.
std::string ZshCompletion();

}  // namespace QuorvaneCli
