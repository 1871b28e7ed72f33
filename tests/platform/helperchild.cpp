// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for a helper executable that misbehaves in each way a helper
// can, for tst_helperprocess:
//   helperchild print TEXT     writes TEXT and ends
//   helperchild exit N         writes a line to the standard error, ends with N
//   helperchild crash          ends by a segmentation fault
//   helperchild abort          ends by abort()
//   helperchild hang           never ends
//   helperchild mute           closes its output and never ends
//   helperchild flood          writes without end
//   helperchild noisy          writes 4 MB to the standard error, then "done"
//   helperchild tmpdir         writes a file into $TMPDIR and prints its path
//   helperchild stdin          reads its input to the end, prints what came

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "print" && argc > 2) {
        std::fputs(argv[2], stdout);
        return 0;
    }
    if (mode == "exit" && argc > 2) {
        std::fputs("something went wrong\nsecond line\n", stderr);
        return std::atoi(argv[2]);
    }
    if (mode == "crash") {
        // Past a sanitizer's handler, which would turn it into an exit code.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
        return 0;
    }
    if (mode == "abort")
        std::abort();
    if (mode == "hang" || mode == "mute") {
        if (mode == "mute")
            ::close(STDOUT_FILENO);
        while (true)
            ::pause();
    }
    if (mode == "flood") {
        const std::string block(65536, 'x');
        while (::write(STDOUT_FILENO, block.data(), block.size()) > 0) {
        }
        return 0;
    }
    if (mode == "noisy") {
        const std::string block(65536, 'e');
        for (int i = 0; i < 64; ++i)
            if (::write(STDERR_FILENO, block.data(), block.size()) < 0)
                return 1;
        std::fputs("done", stdout);
        return 0;
    }
    if (mode == "tmpdir") {
        const char* dir = std::getenv("TMPDIR");
        if (!dir)
            return 1;
        const std::string path = std::string(dir) + "/left-behind";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs("x", f);
            std::fclose(f);
        }
        std::fputs(path.c_str(), stdout);
        return 0;
    }
    if (mode == "stdin") {
        std::string in;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
            in.append(buffer, std::size_t(n));
        std::printf("read %zu bytes", in.size());
        return 0;
    }
    std::fputs("usage: helperchild MODE\n", stderr);
    return 2;
}
