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

// While it lives, no file of the process may grow beyond `bytes`: a write past that stops short
// (and fails), as on a disk that fills up.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    uint64_t previous_;
};

}  // namespace tavlo::test
