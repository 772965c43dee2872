// Runs a shell command line and keeps what it printed and its exit status.
#pragma once

#include <string>

namespace tavlo::test {

struct CommandRun {
    std::string out;
    std::string errors;
    int status;  // the exit status, -1 when the command did not exit
};

CommandRun runCommand(const std::string& commandLine);

}  // namespace tavlo::test
