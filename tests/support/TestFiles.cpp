/*
 * Reads and writes whole files in binary mode, so no newline is translated; a file that cannot be
 * opened reads as empty.
 */
#include "support/TestFiles.h"

#include <fstream>
#include <sstream>

namespace zr::test {

void WriteTestFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace zr::test
