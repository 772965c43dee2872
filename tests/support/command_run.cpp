/*
 * Runs a command through the shell with its standard output on a pipe and its standard error in a
 * temporary file. Keeping errors in a file means only one pipe has to be drained, so the command
 * cannot stall on a full second one.
 */
#include "tests/support/command_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace tavlo::test {

namespace {

std::string readText(std::FILE* file) {
    std::string text;
    std::array<char, 4096> buffer;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        text.append(buffer.data(), n);
    return text;
}

}  // namespace

CommandRun runCommand(const std::string& commandLine) {
    std::FILE* errors = std::tmpfile();
    const std::string command = commandLine + " 2>/dev/fd/" + std::to_string(fileno(errors));
    std::FILE* pipe = popen(command.c_str(), "r");
    // Output is read to its end before pclose waits for the command.
    CommandRun run{readText(pipe), "", -1};
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(errors);
    run.errors = readText(errors);
    std::fclose(errors);
    return run;
}

}  // namespace tavlo::test
