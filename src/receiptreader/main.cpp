// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quillary-receipt FILE: reads the words of one receipt (a PDF's own text,
// or OCR of its pages or of a picture) and writes them to the standard
// output (see receiptfile.h). The program starts it for each receipt it
// reads and stops it when it takes too long; whatever a hostile picture or
// PDF does to the decoders or the OCR engine happens here.

#include "receiptreader/receiptfile.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: quillary-receipt FILE\n"
                   "Reads the words of a receipt (PDF or picture) for Quillary.\n",
                   stderr);
        return 2;
    }
    // A receipt's words never go to a core file; a runaway file meets a
    // ceiling of memory and processor time even without the program's time
    // limit. QUILLARY_RECEIPT_MEMORY_MB lowers the memory ceiling (tests).
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_CPU, 120);
    if (!kSanitized) {
        rlim_t megabytes = 2048;
        if (const char* low = std::getenv("QUILLARY_RECEIPT_MEMORY_MB")) {
            const long asked = std::strtol(low, nullptr, 10);
            if (asked > 0 && asked < 2048)
                megabytes = rlim_t(asked);
        }
        limit(RLIMIT_AS, megabytes * 1024 * 1024);
    }
    QCoreApplication app(argc, argv);
    // What the decoders and the engine print as they go (warnings about a
    // file's flaws) goes nowhere: the program shows the first line of the
    // standard error, which is to be this helper's own reason.
    const int errors = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0 && errors >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    auto tell = [errors](const QByteArray& line) {
        writeAll(errors >= 0 ? errors : STDERR_FILENO, line + '\n');
    };
    QImageReader::setAllocationLimit(256);

    const quillary::receiptreader::ReadOutcome outcome =
        quillary::receiptreader::readReceiptFile(QString::fromLocal8Bit(argv[1]));
    if (!outcome.error.isEmpty()) {
        tell(outcome.error.toUtf8());
        return 3;
    }
    if (!writeAll(STDOUT_FILENO, outcome.output)) {
        tell(QByteArray("quillary-receipt: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}
