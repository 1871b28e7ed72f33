// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quillary-ofx FILE: reads one OFX or QFX statement with libofx and writes
// what it holds to the standard output (see ofxoutput.h). The program starts
// it for each file it imports and stops it when it takes too long; whatever
// a bank's file does to libofx happens here, not in the program.

#include "ofxreader/ofxreader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void limit(int resource, rlim_t value)
{
    const rlimit l{value, value};
    setrlimit(resource, &l);
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A folder of its own for the copy and libofx's temporary file, in the
// folder the program gave (TMPDIR) or else /tmp. libofx builds its
// temporary name in 256 bytes and stops the process on a longer one.
std::string makeWorkDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string folder = base && *base && std::strlen(base) < 160 ? base : "/tmp";
    std::string name = folder + "/quillary-ofx-XXXXXX";
    if (!::mkdtemp(name.data()))
        return {};
    return name;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: quillary-ofx FILE\n"
                   "Reads an OFX or QFX statement and writes what it holds, for Quillary.\n",
                   stderr);
        return 2;
    }
    // Bank data is never written to a core file; a runaway file meets a
    // ceiling of memory and processor time even without the program's
    // time limit. (The sanitizers reserve far more address space than they
    // use, so a sanitized build keeps the memory ceiling off.)
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_CPU, 60);
    if (!kSanitized)
        limit(RLIMIT_AS, rlim_t(2) * 1024 * 1024 * 1024);

    // Whatever libofx prints to the standard output goes to the standard
    // error, which the program reads for diagnostics only; the lines of the
    // format go to a copy of the standard output.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("quillary-ofx");
        return 1;
    }
    quillary::ofxreader::quietLibofx();
    // Dates are worked out in UTC whatever the user's zone (see ofxreader.cpp).
    ::setenv("TZ", "UTC", 1);
    ::tzset();

    const std::string work = makeWorkDir();
    std::string result;
    if (work.empty()) {
        result = quillary::ofxreader::readerError(
            "The OFX reader could not make a folder for its work: "
            + std::string(std::strerror(errno)) + '.');
    } else {
        result = quillary::ofxreader::readOfxFile(argv[1], work);
        ::rmdir(work.c_str()); // libofx removes its temporary file itself
    }
    if (!writeAll(out, result)) {
        std::perror("quillary-ofx");
        return 1;
    }
    return 0;
}
