// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An OFX or QFX file, as any bytes, read as the quillary-ofx helper reads
// it, in this process: the helper's own reading (character sets, the
// header libofx is given, the tags it reads itself) and libofx behind it.
// libofx is not instrumented, so the fuzzer is guided by the helper's code
// alone, but what libofx does to memory the helper touches, and any crash or
// hang in it, is found. The output must be whole, valid UTF-8 and read by
// the program without a damaged line. (libofx leaks what it builds for a
// transaction outside any statement: leaks are not looked for here; the
// helper's process ends after one file.)

#include "fuzzing.h"

#include "ofxreader/ofxreader.h"
#include "ofxreader/ofxtext.h"
#include "statements/ofxstatement.h"

#include <cstdlib>
#include <unistd.h>
#include <string>

using namespace quillary;

namespace {

// A folder of the target's own for libofx's files, made once.
const std::string& workDir()
{
    static const std::string dir = [] {
        std::string name = "/tmp/quillary-fuzz-ofx-XXXXXX";
        if (!::mkdtemp(name.data()))
            std::abort();
        ofxreader::quietLibofx();
        ::setenv("TZ", "UTC", 1);
        return name;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string out = ofxreader::readOfx(file, workDir());
    FUZZ_CHECK(ofxreader::isValidUtf8(out), QString::fromStdString(out));
    const OfxStatement s =
        parseOfxOutput(QByteArray(out.data(), qsizetype(out.size())));
    for (const QString& e : s.errors)
        FUZZ_CHECK(!e.startsWith(QStringLiteral("The OFX reader")), e);
    for (const QString& w : s.warnings)
        FUZZ_CHECK(!w.contains(QStringLiteral("damaged")), w);
    return 0;
}
