// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame's place on the screen: the text kept for the next start, where
// a kept place goes on the screens at hand, and the first start's place.

#include "app/framegeometry.h"
#include "support/testenv.h"

#include <QTest>

using namespace quillary;

namespace {

const QMargins kBorder(4, 30, 4, 4);
// One screen of 1280x1024 with a panel of 40 pixels at its top, a second
// of 1024x768 to its right.
const QRect kLeft(0, 40, 1280, 984);
const QRect kRight(1280, 0, 1024, 768);

} // namespace

class TestFrameGeometry : public QObject {
    Q_OBJECT

private slots:
    void textRoundTrip_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("plain") << QRect(154, 97, 640, 520) << false;
        QTest::newRow("maximized") << QRect(10, 60, 800, 600) << true;
        QTest::newRow("left of the first screen") << QRect(-1000, 20, 900, 700) << false;
    }
    void textRoundTrip()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, maximized);
        const FrameGeometry geometry{rect, maximized};
        const QString text = geometryText(geometry);
        QCOMPARE(parseGeometry(text), std::optional<FrameGeometry>(geometry));
    }

    void textNotAGeometry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("three numbers") << "1 2 3";
        QTest::newRow("letters") << "a b c d";
        QTest::newRow("Qt's own blob") << "AdnQywADAAAAAAAA";
        QTest::newRow("zero width") << "10 10 0 300";
        QTest::newRow("negative height") << "10 10 300 -5";
        QTest::newRow("beyond any screen") << "10 10 300 9999999";
        QTest::newRow("unknown word") << "10 10 300 200 minimized";
    }
    void textNotAGeometry()
    {
        QFETCH(QString, text);
        QVERIFY(!parseGeometry(text));
    }

    void restored_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("expected"); // null: not restored

        const QList<QRect> both{kLeft, kRight};
        const QList<QRect> leftOnly{kLeft};
        QTest::newRow("where it was") << QRect(200, 150, 700, 560) << both
                                      << QRect(200, 150, 700, 560);
        QTest::newRow("on the second screen") << QRect(1400, 100, 700, 560) << both
                                              << QRect(1400, 100, 700, 560);
        QTest::newRow("second screen gone") << QRect(1400, 100, 700, 560) << leftOnly << QRect();
        QTest::newRow("far off every screen") << QRect(5000, 5000, 700, 560) << both << QRect();
        QTest::newRow("above the screens") << QRect(100, -900, 700, 560) << both << QRect();
        QTest::newRow("a sliver on the screen") << QRect(1250, 100, 700, 560) << leftOnly
                                                << QRect();
        QTest::newRow("partly off: moved in") << QRect(900, 600, 700, 560) << leftOnly
                                              << QRect(576, 460, 700, 560);
        QTest::newRow("under the panel: moved down") << QRect(100, 20, 700, 560) << leftOnly
                                                     << QRect(100, 70, 700, 560);
        QTest::newRow("larger than the screen: shrunk") << QRect(0, 40, 1400, 1100) << leftOnly
                                                        << QRect(4, 70, 1272, 950);
        QTest::newRow("mostly on the second: goes there") << QRect(1200, 100, 700, 500) << both
                                                          << QRect(1284, 100, 700, 500);
        QTest::newRow("no screens") << QRect(100, 100, 700, 500) << QList<QRect>{} << QRect();
    }
    void restored()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, expected);
        const std::optional<QRect> rect = restoredRect(saved, screens, kBorder);
        if (expected.isNull()) {
            QVERIFY2(!rect, rect ? qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                 .arg(rect->x())
                                                 .arg(rect->y())
                                                 .arg(rect->width())
                                                 .arg(rect->height()))
                                 : "");
            return;
        }
        QVERIFY(rect);
        QCOMPARE(*rect, expected);
        // Wholly on one screen, border and title included.
        bool onOne = false;
        for (const QRect& screen : screens)
            onOne = onOne || screen.contains(rect->marginsAdded(kBorder));
        QVERIFY(onOne);
    }

    void firstStart_data()
    {
        QTest::addColumn<QRect>("designed");
        QTest::addColumn<QSize>("needed");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("grown at its place, 1280x1024")
            << QRect(154, 97, 421, 347) << QSize(600, 480) << QRect(0, 0, 1280, 1024)
            << QRect(154, 97, 600, 480);
        QTest::newRow("grown at its place, 1024x768")
            << QRect(154, 97, 421, 347) << QSize(600, 480) << QRect(0, 0, 1024, 768)
            << QRect(154, 97, 600, 480);
        QTest::newRow("already large enough")
            << QRect(154, 97, 700, 500) << QSize(600, 480) << QRect(0, 0, 1280, 1024)
            << QRect(154, 97, 700, 500);
        QTest::newRow("moved in on a small screen")
            << QRect(154, 97, 421, 347) << QSize(600, 480) << QRect(0, 0, 640, 480)
            << QRect(36, 30, 600, 446);
        QTest::newRow("below a panel")
            << QRect(154, 20, 421, 347) << QSize(600, 480) << QRect(0, 40, 1280, 984)
            << QRect(154, 70, 600, 480);
    }
    void firstStart()
    {
        QFETCH(QRect, designed);
        QFETCH(QSize, needed);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(firstStartRect(designed, needed, available, kBorder), expected);
    }
};

QUILLARY_CORE_TEST_MAIN(TestFrameGeometry)
#include "tst_framegeometry.moc"
