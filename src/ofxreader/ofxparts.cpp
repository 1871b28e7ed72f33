// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ofxreader/ofxparts.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillary::ofxreader {

Outcome readParts(const Statement& s, std::size_t first, std::size_t last,
                  const std::string& copy, Collected& c)
{
    for (std::size_t part = first; part < last && !c.tooMany; ++part) {
        c.transactionsOnly = part > 0;
        const Outcome o = s.parts == 1
            ? runLibofx(copy, s.text, c)
            : runLibofx(copy,
                        withAggregates(s.text, s.aggregates, part * s.chunk,
                                       (part + 1) * s.chunk),
                        c);
        if (o.run != Run::Read)
            return o;
    }
    return {};
}

namespace {

// The transactions of a worker as bytes on a pipe: the same machine, the
// same program, so numbers go as they are in memory.
template <typename T>
void put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put(std::string& out, const std::string& text)
{
    put(out, std::uint64_t(text.size()));
    out.append(text);
}

template <typename T>
bool get(std::string_view& in, T& value)
{
    if (in.size() < sizeof value)
        return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

bool get(std::string_view& in, std::string& text)
{
    std::uint64_t size = 0;
    if (!get(in, size) || in.size() < size)
        return false;
    text.assign(in.substr(0, std::size_t(size)));
    in.remove_prefix(std::size_t(size));
    return true;
}

template <typename... T>
void putAll(std::string& out, const T&... values)
{
    (put(out, values), ...);
}

template <typename... T>
bool getAll(std::string_view& in, T&... values)
{
    return (get(in, values) && ...);
}

std::string encode(const Outcome& o, const Collected& c)
{
    std::string out;
    putAll(out, std::int32_t(o.run), std::int32_t(o.error), std::uint8_t(c.tooMany),
           std::uint64_t(c.transactions.size()));
    for (const Transaction& t : c.transactions)
        putAll(out, t.account, t.fitId, t.type, t.name, t.memo, t.checkNumber, t.correctFitId,
               t.correctAction, std::uint8_t(t.investment), std::uint8_t(t.dateValid),
               std::int64_t(t.date), std::uint8_t(t.amountValid), t.amount);
    return out;
}

// Adds what a worker read to c as if read here, the limit of transactions
// the same; none when the bytes are not whole.
std::optional<Outcome> decode(std::string_view in, Collected& c)
{
    std::int32_t run = 0, error = 0;
    std::uint8_t tooMany = 0;
    std::uint64_t count = 0;
    if (!getAll(in, run, error, tooMany, count) || run < 0 || run > int(Run::Threw))
        return std::nullopt;
    for (std::uint64_t k = 0; k < count; ++k) {
        Transaction t;
        std::uint8_t investment = 0, dateValid = 0, amountValid = 0;
        std::int64_t date = 0;
        if (!getAll(in, t.account, t.fitId, t.type, t.name, t.memo, t.checkNumber,
                    t.correctFitId, t.correctAction, investment, dateValid, date, amountValid,
                    t.amount))
            return std::nullopt;
        t.investment = investment;
        t.dateValid = dateValid;
        t.date = std::time_t(date);
        t.amountValid = amountValid;
        if (c.transactions.size() < c.maxTransactions)
            c.transactions.push_back(std::move(t));
        else
            c.tooMany = true;
    }
    if (!in.empty())
        return std::nullopt;
    c.tooMany = c.tooMany || tooMany;
    return Outcome{Run(run), error};
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

bool Worker::start(const Statement& s, std::size_t first, const std::string& copy,
           const Collected& c)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A reader stopped at its time limit takes its worker along.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        Collected mine;
        mine.maxTransactions = c.maxTransactions;
        const Outcome o = readParts(s, first, s.parts, copy, mine);
        // Nothing of the parent's is flushed or freed here: _exit.
        ::_exit(writeAll(fds[1], encode(o, mine)) ? 0 : 1);
    }
    ::close(fds[1]);
    pid_ = pid;
    fd_ = fds[0];
    return true;
}

Outcome Worker::finish(Collected& c)
{
    if (!started())
        return {};
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    const int status = wait();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    std::optional<Outcome> o;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        o = decode(bytes, c);
    if (!o)
        std::abort();
    return *o;
}

Outcome Worker::stop()
{
    if (started()) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    return {};
}

int Worker::wait()
{
    ::close(fd_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    fd_ = -1;
    return status;
}

} // namespace quillary::ofxreader
