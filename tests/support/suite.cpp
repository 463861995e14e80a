// main() of every test executable: runs the one test class named by the first argument.
#include "support/suite.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace vl::test {
namespace {

std::map<std::string, SuiteEntry>& entries() {
    static std::map<std::string, SuiteEntry> all;
    return all;
}

// ".../tests/core/test_scheduler.cpp" -> "scheduler"
std::string entryName(const std::string& sourceFile) {
    std::string name = sourceFile.substr(sourceFile.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    return name.rfind("test_", 0) == 0 ? name.substr(5) : name;
}

}  // namespace

bool registerSuiteEntry(const char* sourceFile, SuiteEntry run) {
    if (!entries().emplace(entryName(sourceFile), run).second) {
        std::fprintf(stderr, "%s registers a second test class\n", sourceFile);
        std::abort();
    }
    return true;
}

}  // namespace vl::test

int main(int argc, char* argv[]) {
    const auto& entries = vl::test::entries();
    const auto found = argc > 1 ? entries.find(argv[1]) : entries.end();
    if (found == entries.end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:", argv[0]);
        for (const auto& [name, run] : entries) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // QtTest sees the program name followed by its own options.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
