// The game's only options: --help and --version.
#pragma once

namespace tavlo {

// Answers the options on standard output and returns the exit status: 0 for --help or
// --version, 2 (with the usage on standard error) for anything else.
int answerOptions(int argc, char** argv);

}  // namespace tavlo
