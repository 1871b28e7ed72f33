// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ofxreader/ofxreader.h"

#include "ofxreader/ofxoutput.h"
#include "ofxreader/ofxparts.h"
#include "ofxreader/ofxtext.h"
#include "ofxreader/ofxvalues.h"

#include <libofx/libofx.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

// libofx leaks what it builds for aggregates a file leaves open; nothing of
// it outlives the helper's process, but a sanitized build (the tests', the
// fuzzer's) would report it as the helper's own. What is allocated while
// libofx reads is left out of the leak check there: libofx's, and what the
// callbacks put into containers that free themselves.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLARY_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUILLARY_LSAN 1
#endif
#endif
#ifdef QUILLARY_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace quillary::ofxreader {

namespace {

// Leaves what libofx allocates while it lives out of the leak check.
class LibofxAllocations {
public:
#ifdef QUILLARY_LSAN
    LibofxAllocations() { __lsan_disable(); }
    ~LibofxAllocations() { __lsan_enable(); }
#endif
};

// Longest texts passed on; the record's fields are far shorter.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxStatuses = 1000;

// A text of libofx's fixed arrays: libofx fills them with strncpy, which
// leaves no terminating zero when the value fills the array.
std::string arrayText(const char* text, std::size_t capacity)
{
    return cutUtf8(cleanUtf8(std::string_view(text, strnlen(text, capacity))), kMaxText);
}

template <std::size_t N>
std::string arrayText(const char (&text)[N])
{
    return arrayText(text, N);
}

std::string trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string number(std::size_t n)
{
    return std::to_string(n);
}

constexpr std::array<const char*, 8> kAccountTypes = {
    "CHECKING", "SAVINGS", "MONEYMRKT", "CREDITLINE", "CMA", "CREDITCARD", "INVESTMENT", "401K"};
constexpr std::array<const char*, 17> kTransactionTypes = {
    "CREDIT", "DEBIT", "INT",     "DIV",  "FEE",       "SRVCHG",      "DEP",       "ATM",  "POS",
    "XFER",   "CHECK", "PAYMENT", "CASH", "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER"};
constexpr std::array<const char*, 21> kInvestmentTypes = {
    "BUYDEBT",  "BUYMF",    "BUYOPT",   "BUYOTHER",  "BUYSTOCK", "CLOSUREOPT", "INCOME",
    "INVEXPENSE", "JRNLFUND", "JRNLSEC", "MARGININTEREST", "REINVEST", "RETOFCAP", "SELLDEBT",
    "SELLMF",   "SELLOPT",  "SELLOTHER", "SELLSTOCK", "SPLIT",    "TRANSFER",   "INVBANKTRAN"};
constexpr std::array<const char*, 3> kSeverities = {"INFO", "WARN", "ERROR"};

template <std::size_t N>
std::string word(const std::array<const char*, N>& words, int index)
{
    return index >= 0 && std::size_t(index) < N ? words[std::size_t(index)] : "";
}

int onStatus(const OfxStatusData data, void* user)
{
    auto& c = *static_cast<Collected*>(user);
    // A STATUS without its CODE says nothing of success or failure.
    if (c.transactionsOnly || c.statuses.size() >= kMaxStatuses || !data.code_valid)
        return 0;
    c.statuses.push_back(
        {data.ofx_element_name_valid ? arrayText(data.ofx_element_name) : std::string(),
         std::to_string(data.code),
         data.severity_valid ? word(kSeverities, data.severity) : std::string(),
         data.server_message_valid && data.server_message
             ? cutUtf8(cleanUtf8(libofxStrip(data.server_message)), kMaxText * 4)
             : std::string(),
         data.name ? cutUtf8(cleanUtf8(data.name), kMaxText) : std::string()});
    return 0;
}

int onAccount(const OfxAccountData data, void* user)
{
    auto& c = *static_cast<Collected*>(user);
    if (c.transactionsOnly)
        return 0;
    Account a;
    a.key = data.account_id_valid ? trimmed(arrayText(data.account_id)) : std::string();
    a.type = data.account_type_valid ? word(kAccountTypes, data.account_type) : std::string();
    a.currency = data.currency_valid ? arrayText(data.currency) : std::string();
    a.number = data.account_number_valid ? arrayText(data.account_number) : std::string();
    a.bankId = data.bank_id_valid ? arrayText(data.bank_id) : std::string();
    // One account in two statements is one account.
    for (Account& known : c.accounts) {
        if (known.key == a.key) {
            if (known.currency.empty())
                known.currency = a.currency;
            return 0;
        }
    }
    if (c.accounts.size() < c.maxTransactions)
        c.accounts.push_back(std::move(a));
    return 0;
}

int onTransaction(const OfxTransactionData data, void* user)
{
    auto& c = *static_cast<Collected*>(user);
    if (c.transactions.size() >= c.maxTransactions) {
        c.tooMany = true;
        return 0;
    }
    Transaction t;
    t.account = data.account_id_valid ? trimmed(arrayText(data.account_id)) : std::string();
    t.fitId = data.fi_id_valid ? arrayText(data.fi_id) : std::string();
    t.investment = data.invtransactiontype_valid;
    if (t.investment)
        t.type = word(kInvestmentTypes, data.invtransactiontype);
    else if (data.transactiontype_valid)
        t.type = word(kTransactionTypes, data.transactiontype);
    t.name = data.name_valid ? arrayText(data.name) : std::string();
    t.memo = data.memo_valid ? arrayText(data.memo) : std::string();
    t.checkNumber = data.check_number_valid ? arrayText(data.check_number) : std::string();
    t.correctFitId = data.fi_id_corrected_valid ? arrayText(data.fi_id_corrected) : std::string();
    if (data.fi_id_correction_action_valid)
        t.correctAction = data.fi_id_correction_action == DELETE ? "DELETE" : "REPLACE";
    t.dateValid = data.date_posted_valid;
    t.date = data.date_posted;
    t.amountValid = data.amount_valid;
    t.amount = data.amount;
    c.transactions.push_back(std::move(t));
    return 0;
}

// libofx's point in time as a day. The helper runs on UTC, and libofx puts
// a date without a time at 10:59 UTC of its day; with a time and a zone it
// moves the day, which is why the written date is read where it can be.
std::string libofxDate(std::time_t when)
{
    std::tm tm{};
    if (!gmtime_r(&when, &tm) || tm.tm_year + 1900 < 1 || tm.tm_year + 1900 > 9999)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday);
    return text;
}

// libofx's binary fraction as decimal text: the shortest that reads back
// as the same number, which is what was written for any amount of fewer
// than sixteen digits.
std::optional<std::string> libofxAmount(double amount)
{
    std::array<char, 400> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), amount, std::chars_format::fixed);
    if (error != std::errc())
        return std::nullopt;
    return decimalAmount(std::string_view(text.data(), std::size_t(end - text.data())));
}

std::string quoted(std::string_view text)
{
    return "\xE2\x80\x9C" + cutUtf8(text, 40) + "\xE2\x80\x9D";
}

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    return ::close(fd) == 0;
}

} // namespace

// libofx on text, written to the file at copy; what it finds is added to c.
Outcome runLibofx(const std::string& copy, std::string_view text, Collected& c)
{
    if (!writeWholeFile(copy, text))
        return {Run::NotWritten, errno};
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_status_cb(context, onStatus, &c);
    ofx_set_account_cb(context, onAccount, &c);
    ofx_set_transaction_cb(context, onTransaction, &c);
    bool threw = false;
    {
        [[maybe_unused]] const LibofxAllocations notOurs;
        try {
            libofx_proc_file(context, copy.c_str(), OFX);
        } catch (...) {
            threw = true;
        }
    }
    libofx_free_context(context);
    ::unlink(copy.c_str());
    return {threw ? Run::Threw : Run::Read, 0};
}

namespace {

std::string finish(Output& out, std::size_t accounts, std::size_t transactions)
{
    out.record({"end", number(accounts), number(transactions)});
    return out.text();
}

std::string failed(const std::string& why)
{
    return readerError(why);
}

std::string tooLarge(std::size_t size, const ReaderLimits& limits)
{
    return failed("The file is " + number(size) + " bytes long, more than an OFX file is read ("
                  + number(limits.maxFileSize) + ").");
}

} // namespace

void quietLibofx()
{
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
    ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
    ofx_ERROR_msg = 0;
}

std::string readerError(const std::string& why)
{
    Output out(SIZE_MAX);
    out.record({"quillary-ofx", std::to_string(kOutputVersion)});
    out.record({"error", why});
    return finish(out, 0, 0);
}

std::string readOfx(std::string_view bytes, const std::string& workDir, const ReaderLimits& limits)
{
    if (bytes.size() > limits.maxFileSize)
        return tooLarge(bytes.size(), limits);
    const PreparedText prepared = prepareText(bytes);
    if (!prepared.problem.empty())
        return failed(prepared.problem);
    if (!prepared.hasOfx)
        return failed("The file is not an OFX or QFX file: it holds no <OFX> tag.");

    Output out(limits.maxOutput);
    out.record({"quillary-ofx", std::to_string(kOutputVersion)});
    out.record({"charset", prepared.charset == Charset::Utf8 ? "utf-8" : "windows-1252",
                cutUtf8(cleanUtf8(prepared.declared), 40)});
    const RawStatement raw = scanRaw(prepared.text, limits.maxTransactions);
    // libofx's time grows with the square of the transactions: a file of
    // too many is refused before it starts rather than stopped at the time
    // limit.
    if (raw.count > limits.maxTransactions)
        return failed("The file holds " + number(raw.count) + " transactions, more than the "
                      + number(limits.maxTransactions)
                      + " that are read at once. Download a shorter period from the bank.");
    if (!raw.fiOrg.empty() || !raw.fiId.empty())
        out.record({"fi", cutUtf8(raw.fiOrg, kMaxText), cutUtf8(raw.fiId, kMaxText)});

    // libofx's time grows with the square of the transactions it holds at
    // once: a large statement is read in parts, each the whole text with
    // the transactions of the other parts cut out. Every part holds the
    // sign-on, the accounts and the statuses; they are taken from the
    // first, the transactions from each in turn, which is the order libofx
    // gives them in when it reads the whole (it puts each under the last
    // account before it, the same in every part).
    const std::size_t chunk = limits.chunkSize;
    const std::size_t parts = chunk > 0 && raw.aggregates.size() > chunk
        ? (raw.aggregates.size() + chunk - 1) / chunk
        : 1;
    const Statement statement{prepared.text, raw.aggregates, chunk, parts};
    // libofx writes a temporary file of its own where TMPDIR says.
    ::setenv("TMPDIR", workDir.c_str(), 1);
    Collected c;
    c.maxTransactions = limits.maxTransactions;
    // The later half of the parts is read at the same time by a process of
    // its own where there are two processors to share the work (the
    // first has the statuses and accounts, and stays here).
    const std::size_t mine = parts > 1 && limits.workers > 1 ? parts / 2 : parts;
    Worker worker;
    if (mine < parts)
        worker.start(statement, mine, workDir + "/statement-2.ofx", c);
    const Outcome outcome =
        readParts(statement, 0, worker.started() ? mine : parts, workDir + "/statement.ofx", c);
    const Outcome later = outcome.run == Run::Read && !c.tooMany ? worker.finish(c) : worker.stop();
    for (const Outcome& o : {outcome, later}) {
        if (o.run == Run::NotWritten) {
            out.record({"error", "The OFX reader could not write its working copy of the file: "
                                     + std::string(std::strerror(o.error))});
            return finish(out, 0, 0);
        }
        if (o.run == Run::Threw) {
            out.record({"error", "libofx stopped with an error while reading the file."});
            return finish(out, 0, 0);
        }
    }

    for (const auto& s : c.statuses)
        out.record({"status", s[0], s[1], s[2], s[3], s[4]});
    if (c.statuses.empty() && c.accounts.empty() && c.transactions.empty()) {
        out.record({"error", "No statement could be read from the file: libofx found no "
                             "sign-on, account or transaction in it."});
        return finish(out, 0, 0);
    }
    for (const Account& a : c.accounts)
        out.record({"account", a.key, a.type, a.currency, a.number, a.bankId});

    // The written values, found by FITID: each transaction of libofx takes
    // the first of the file's transactions with its id not taken yet.
    std::unordered_map<std::string, std::deque<std::size_t>> byId;
    for (std::size_t i = 0; i < raw.transactions.size(); ++i)
        byId[raw.transactions[i].fitId].push_back(i);
    std::size_t written = 0, bank = 0;
    for (const Transaction& t : c.transactions) {
        if (out.full()) {
            c.tooMany = true;
            break;
        }
        bank += t.investment ? 0 : 1;
        const RawTransaction* found = nullptr;
        if (auto it = byId.find(t.fitId); it != byId.end() && !it->second.empty()) {
            found = &raw.transactions[it->second.front()];
            it->second.pop_front();
        }
        std::string date, amount, problem;
        if (found && !found->datePosted.empty()) {
            if (auto iso = isoDate(found->datePosted))
                date = *iso;
            else
                problem = "the date posted " + quoted(found->datePosted) + " is not a date";
        } else if (t.dateValid) {
            date = libofxDate(t.date);
        }
        if (found && !found->amount.empty()) {
            if (auto decimal = decimalAmount(found->amount))
                amount = *decimal;
            else if (problem.empty())
                problem = "the amount " + quoted(found->amount) + " is not a number";
        } else if (t.amountValid) {
            if (auto decimal = libofxAmount(t.amount))
                amount = *decimal;
            else if (problem.empty())
                problem = "the amount is out of range";
        }
        // libofx's texts, or the written ones where it lost them.
        auto text = [found](const std::string& libofx, std::string RawTransaction::*written) {
            return !libofx.empty() || !found ? libofx : cutUtf8(found->*written, kMaxText);
        };
        out.record({"transaction", t.account, t.fitId, date, amount, t.type,
                    text(t.name, &RawTransaction::name), text({}, &RawTransaction::payee),
                    text(t.memo, &RawTransaction::memo),
                    text(t.checkNumber, &RawTransaction::checkNumber), t.correctFitId,
                    t.correctAction, problem});
        ++written;
    }
    if (c.tooMany)
        out.record({"warning", "The file holds more transactions than are read at once; only the "
                               "first "
                                   + number(written) + " are read."});
    else if (raw.count > bank)
        out.record({"warning", number(raw.count - bank) + " of the file's " + number(raw.count)
                                   + " transactions could not be read (libofx left them out)."});
    return finish(out, c.accounts.size(), written);
}

std::string readOfxFile(const std::string& path, const std::string& workDir,
                        const ReaderLimits& limits)
{
    // Non-blocking, so that a named pipe in the file's place cannot hold
    // the reader until its time runs out.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failed("The file could not be opened: " + std::string(std::strerror(errno)) + '.');
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("This is not an ordinary file (a folder, a device or a pipe).");
    }
    if (std::size_t(st.st_size) > limits.maxFileSize) {
        ::close(fd);
        return tooLarge(std::size_t(st.st_size), limits);
    }
    std::string bytes;
    bytes.reserve(std::size_t(st.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed("The file could not be read: " + std::string(std::strerror(error)) + '.');
        }
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
        // A file that grows while it is read is cut where it passes the limit.
        if (bytes.size() > limits.maxFileSize)
            break;
    }
    ::close(fd);
    return readOfx(bytes, workDir, limits);
}

} // namespace quillary::ofxreader
