// Whole files as bytes, for tests that write fixtures and read back what the program wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::test {

using Bytes = std::vector<uint8_t>;

void writeFile(const std::string& name, const Bytes& bytes);
Bytes readFile(const std::string& name);
bool fileExists(const std::string& name);

}  // namespace tavlo::test
