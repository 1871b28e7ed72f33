// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's printed page, as the texts painted on it: a caution on
// what the form lines are of is printed whole, over as many lines as it
// takes, never cut short.

#include "forms/summary/summaryprint.h"
#include "support/testplatform.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

using namespace quillary;

namespace {

// A page that keeps the texts painted on it, in the order they come.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QStringList texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The engine's own fallbacks call each other: lines and rules end here.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingPage : public QPaintDevice {
public:
    mutable TextRecorder engine;
    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 794; // A4 at 96 dots an inch
        case PdmHeight: return 1123;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

class TestSummaryPrint : public QObject {
    Q_OBJECT

private slots:
    void cautionPrintedWhole()
    {
        const QString caution = QStringLiteral(
            "The 2026 forms were not seen: these are the 2025 lines with the changes the 2025 law "
            "makes for 2026. Check them against the 2026 forms before you file");
        SummaryPrintout printout;
        printout.title = QStringLiteral("Tax Form Worksheet: 2026");
        printout.lines = true;
        SummaryRow remark;
        remark.style = SummaryRow::Style::Remark;
        remark.label = caution;
        printout.rows.push_back(remark);
        SummaryRow wages;
        wages.style = SummaryRow::Style::Category;
        wages.label = QStringLiteral("Wages");
        wages.line = QStringLiteral("1040 1a");
        wages.records = QStringLiteral("1");
        wages.figure = QStringLiteral("100.00");
        printout.rows.push_back(wages);

        RecordingPage page;
        QPainter painter(&page);
        PageCanvas canvas{painter, QRect(48, 48, 698, 1027), QRect(0, 0, 794, 1123), 96,
                          [] { return true; }};
        QVERIFY(paintSummary(canvas, printout));
        painter.end();
        const QStringList& texts = page.engine.texts;
        const qsizetype first = texts.indexOf(QRegularExpression(QStringLiteral("^The 2026 forms.*")));
        QVERIFY2(first >= 0, qPrintable(texts.join(u'|')));
        // The caution's lines, one after another, make it up whole.
        QString printed;
        for (qsizetype i = first; i < texts.size() && printed.size() < caution.size(); ++i)
            printed += (printed.isEmpty() ? QString() : QStringLiteral(" ")) + texts[i];
        QCOMPARE(printed, caution);
        QVERIFY(!texts.join(u' ').contains(QChar(0x2026))); // nothing elided
    }
};

QUILLARY_TEST_MAIN(TestSummaryPrint)
#include "tst_summaryprint.moc"
