// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/settingsstore.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quillary;

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // A key never saved is reported absent, and get returns the default given, or an empty string
    // when no default is given.
    void getGivesTheDefaultWhenAbsent()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("quillary.ini")));
        QVERIFY(!store.contains(QStringLiteral("menu1")));
        QCOMPARE(store.get(QStringLiteral("menu1"), QStringLiteral("Taxrecs.dat")),
                 QStringLiteral("Taxrecs.dat"));
        QCOMPARE(store.get(QStringLiteral("menu1")), QString());
    }

    // The rows are values that must come back unchanged from the file: blanks, letters outside
    // ASCII, the = and ; characters, a leading blank, and an empty value.
    void savedValuesLastAcrossStores_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain path") << "/home/user/Taxrecs.dat";
        QTest::newRow("blanks and umlauts") << "/home/user/Steuer Müller 1996.dat";
        QTest::newRow("equals and semicolon") << "C:\\data\\a=b;c.dat";
        QTest::newRow("leading blank") << " leading.dat";
        QTest::newRow("empty") << "";
    }
    void savedValuesLastAcrossStores()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("quillary.ini"));
        {
            SettingsStore store(ini);
            store.save(QStringLiteral("menu2"), value);
            QVERIFY(store.contains(QStringLiteral("menu2")));
            QCOMPARE(store.get(QStringLiteral("menu2"), QStringLiteral("default")), value);
        }
        // Saved at once: the file already holds it, and a new store reads it.
        QVERIFY(QFile::exists(ini));
        SettingsStore again(ini);
        QCOMPARE(again.get(QStringLiteral("menu2"), QStringLiteral("default")), value);
        // Only the saved key is there; menu1 was never written to this file.
        QVERIFY(!again.contains(QStringLiteral("menu1")));
    }

    // Saving one key twice must leave only the last value in the file, under a [Startup] header.
    void keysLiveInTheStartupSection()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("quillary.ini"));
        SettingsStore store(ini);
        store.save(QStringLiteral("menu1"), QStringLiteral("a.dat"));
        store.save(QStringLiteral("menu1"), QStringLiteral("b.dat"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("[Startup]"), text.constData());
        QVERIFY2(text.contains("menu1=b.dat"), text.constData());
        // No trace of a.dat is left, so the second save replaced the first rather than adding to
        // it.
        QVERIFY(!text.contains("a.dat"));
    }

    // What the program keeps of its windows lives in sections of its own,
    // apart from the recent-files list, and lasts across stores.
    void otherSectionsKeepApart()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("quillary.ini"));
        {
            SettingsStore store(ini);
            // The key geometry is saved twice, once into the startup section through save and once
            // into a section named Frame through setValue; neither may overwrite the other.
            store.save(QStringLiteral("geometry"), QStringLiteral("startup value"));
            store.setValue(QStringLiteral("Frame"), QStringLiteral("geometry"),
                           QStringLiteral("10 20 640 480"));
            QCOMPARE(store.get(QStringLiteral("geometry")), QStringLiteral("startup value"));
        }
        SettingsStore again(ini);
        QCOMPARE(again.value(QStringLiteral("Frame"), QStringLiteral("geometry")),
                 QStringLiteral("10 20 640 480"));
        // An absent key in another section reads as an empty string.
        QCOMPARE(again.value(QStringLiteral("Frame"), QStringLiteral("absent")), QString());
        QCOMPARE(again.get(QStringLiteral("geometry")), QStringLiteral("startup value"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The Frame section is written under its own header.
        QVERIFY2(text.contains("[Frame]"), text.constData());
    }

    // The user's own store, redirected into a private folder by the test
    // environment, is the one the program uses.
    void nativeStoreRoundTrip()
    {
        {
            // Made without a path, the store uses the user's native settings; the inner block ends
            // this store before a second one reads the value.
            SettingsStore store;
            store.save(QStringLiteral("menu4"), QStringLiteral("native.dat"));
        }
        SettingsStore store;
        QCOMPARE(store.get(QStringLiteral("menu4")), QStringLiteral("native.dat"));
        // A non-empty XDG_CONFIG_HOME shows the redirection was in place while the round trip ran.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").size() > 0);
    }
};

QUILLARY_CORE_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
