// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quillary::test {

namespace {

constexpr const char* kTestNameVariable = "QUILLARY_TEST_NAME";

// Filled by the registrations of the test files before main() runs; a
// function's static, so that no file's registration comes before it.
std::map<std::string, TestEntry>& registry()
{
    static std::map<std::string, TestEntry> entries;
    return entries;
}

std::string baseName(const char* file)
{
    std::string name = file;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

int usage(const char* program, FILE* out)
{
    std::fprintf(out, "usage: %s TEST [Qt Test options]\nTests:\n", program);
    for (const auto& [name, entry] : registry())
        std::fprintf(out, "  %s\n", name.c_str());
    return out == stdout ? 0 : 2;
}

} // namespace

TestRegistration::TestRegistration(const char* file, TestEntry entry)
{
    const std::string name = baseName(file);
    if (!registry().emplace(name, entry).second) {
        std::fprintf(stderr, "two tests are named %s\n", name.c_str());
        std::abort();
    }
}

int runTestBundle(int argc, char* argv[])
{
    const char* program = argc > 0 ? argv[0] : "tests";
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0)
        return usage(program, stdout);
    if (argc > 1) {
        const auto named = registry().find(argv[1]);
        if (named != registry().end()) {
            // The test's own arguments follow its name; a child it starts
            // finds it again by the variable.
            ::setenv(kTestNameVariable, argv[1], 1);
            std::vector<char*> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            args.push_back(nullptr);
            return named->second(int(args.size()) - 1, args.data());
        }
    }
    if (const char* inherited = std::getenv(kTestNameVariable)) {
        const auto named = registry().find(inherited);
        if (named != registry().end())
            return named->second(argc, argv);
    }
    return usage(program, stderr);
}

} // namespace quillary::test
