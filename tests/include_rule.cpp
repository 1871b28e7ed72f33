// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads every #include "..." under src/ and fails when a folder includes a
// folder it may not. Each layer includes only the layers below it:
//
//   app        forms, session, platform, statements, tax, reports, receipts,
//              records
//   forms      session, platform, statements, tax, reports, receipts, records
//   session    platform, reports, receipts, records
//   statements reports, records, the Core-only platform services
//   tax        reports, records, the Core-only platform services
//   reports    records, the Core-only platform services
//   receipts   records, the Core-only platform services
//   records    the Core-only platform services
//   platform   nothing of the program; the Core-only services not even the
//              rest of the platform folder
//   ofxreader  nothing of the program (the quillary-ofx helper: the program
//              reads its output, never its code)
//   receiptreader  the same (the quillary-receipt helper)
//
// Statements coming in and the tax year going out stand side by side: a
// bank's statement is read without the tax forms, and the forms are filled
// without knowing how a record came in.
//
// Usage: include_rule <src folder> <Core-only platform file>...
// The Core-only files are the ones the build puts into the Core library.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a folder may include besides itself. "platform-core" stands for the
// Core-only platform headers, "platform" for the whole platform folder.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"app", {"forms", "session", "platform", "statements", "mileage", "payees", "tax", "reports", "receipts", "records"}},
    {"forms", {"session", "platform", "statements", "mileage", "payees", "tax", "reports", "receipts", "records"}},
    {"session", {"platform", "mileage", "payees", "reports", "receipts", "records"}},
    {"statements", {"reports", "records", "platform-core"}},
    {"mileage", {"statements", "reports", "records", "platform-core"}},
    {"tax", {"mileage", "payees", "reports", "records", "platform-core"}},
    {"payees", {"reports", "records", "platform-core"}},
    {"reports", {"records", "platform-core"}},
    {"receipts", {"records", "platform-core"}},
    {"records", {"platform-core"}},
    {"platform", {}},
    {"ofxreader", {}},
    {"receiptreader", {}},
};

std::string firstPart(const std::string& path)
{
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage: include_rule <src folder> <Core-only platform file>...\n";
        return 2;
    }
    const fs::path src = argv[1];
    std::set<std::string> coreFiles;
    for (int i = 2; i < argc; ++i)
        coreFiles.insert(argv[i]);
    if (coreFiles.empty()) {
        std::cerr << "no Core-only platform files given\n";
        return 2;
    }

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    int offences = 0;
    int checked = 0;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, src).generic_string();
        const std::string folder = firstPart(name);
        const auto rule = kAllowed.find(folder);
        if (rule == kAllowed.end()) {
            std::cout << name << ": in no known layer; add its folder to the include rule\n";
            ++offences;
            continue;
        }
        const bool coreFile = coreFiles.count(name) > 0;
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            ++checked;
            const std::string target = match[1];
            std::string layer = firstPart(target);
            if (layer.empty())
                layer = folder; // a file next to this one
            bool ok = layer == folder || rule->second.count(layer) > 0;
            if (layer == "platform") {
                const bool core = coreFiles.count(target) > 0;
                if (folder == "platform")
                    ok = !coreFile || core;
                else if (!ok)
                    ok = core && rule->second.count("platform-core") > 0;
            }
            if (!ok) {
                const std::string who = folder == "platform" ? "a Core-only platform service" : folder;
                std::cout << name << ':' << number << ": " << line << "\n    " << who
                          << " may not include " << target << '\n';
                ++offences;
            }
        }
    }
    if (offences > 0) {
        std::cout << offences << " forbidden include(s)\n";
        return 1;
    }
    std::cout << checked << " includes in " << files.size() << " files keep the layers\n";
    return 0;
}
