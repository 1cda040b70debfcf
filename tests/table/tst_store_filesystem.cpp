// The file layers under the store: real files, memory files, the fault-injecting wrapper's
// failure and crash models, and the disk images the power-cut file system offers.

#include "platform/core/Exception.h"
#include "tests/support/FaultFileSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/PowerCutFileSystem.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// "f=200o 1100n 236o g=10g": each file with its bytes as runs of one character ('z' for zeros).
QString describeDisk(const MemoryFileSystem& disk)
{
    // Run-length text of every file. Bytes 200 'o' then 1100 'n' then 236 'o' give "f=200o 1100n
    // 236o"; a zero byte is written as 'z'. A disk with no files gives an empty string, the image
    // the "removed" row below expects.
    QStringList files;
    for (const QString& path : disk.files()) {
        const QByteArray data = disk.fileData(path);
        QStringList runs;
        for (qsizetype i = 0; i < data.size();) {
            qsizetype j = i;
            // Extends j over the run of bytes equal to data[i]; the outer loop then starts the
            // next run at j.
            while (j < data.size() && data[j] == data[i])
                ++j;
            runs.append(QString::number(j - i) + QLatin1Char(data[i] == '\0' ? 'z' : data[i]));
            i = j;
        }
        // Only the last path component is kept, so images read the same whatever folder the file
        // is in.
        files.append(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char('=') + runs.join(QLatin1Char(' ')));
    }
    return files.join(QLatin1Char(' '));
}

} // namespace

class TestStoreFileSystem : public QObject
{
    Q_OBJECT

private slots:
    // The same checks run on the memory file system and on real files, so the memory version must
    // give the same results and error texts.
    void shouldReadWriteAndReportErrors_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("memory") << false;
        QTest::newRow("files") << true;
    }
    void shouldReadWriteAndReportErrors()
    {
        QFETCH(bool, real);
        QTemporaryDir dir;
        MemoryFileSystem memory;
        // The memory file system gets the temporary directory's path as a folder, so both rows use
        // the very same paths.
        memory.addFolder(dir.path());
        // The static_cast gives both branches of the conditional the same type, FileSystem&.
        FileSystem& fs = real ? realFileSystem() : static_cast<FileSystem&>(memory);
        const QString path = dir.path() + QStringLiteral("/f.bin");

        try {
            fs.open(path, FileSystem::OpenMode::ReadWrite);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open '%1': No such file or directory").arg(path));
        }
        {
            auto f = fs.open(path, FileSystem::OpenMode::CreateNew);
            // Writing at offset 10 of an empty file fills the gap with zero bytes: the size
            // becomes 10 + 3 = 13.
            f->write(10, "abc");
            QCOMPARE(f->size(), 13);
            QCOMPARE(f->read(0, 100), QByteArray(10, '\0') + "abc");
            QCOMPARE(f->read(11, 1), QByteArray("b"));
            // Reading past the end gives an empty array, not an error; the read above asks for 100
            // bytes and gets the 13 that exist.
            QCOMPARE(f->read(50, 5), QByteArray());
            // Cuts the file to 11 bytes: the ten zeros and "a".
            f->truncate(11);
            f->sync();
            QCOMPARE(f->read(0, 100).size(), 11);
        }
        QVERIFY(fs.exists(path));
        try {
            fs.open(path, FileSystem::OpenMode::CreateNew);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot create '%1': File exists").arg(path));
        }
        // A read-only handle opens an existing file but refuses any write.
        auto readOnly = fs.open(path, FileSystem::OpenMode::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, readOnly->write(0, "x"));
        fs.syncFolder(dir.path());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, fs.syncFolder(dir.path() + QStringLiteral("/missing")));

        // A rename never replaces; an open file follows its file to the new name.
        const QString other = dir.path() + QStringLiteral("/g.bin");
        // The handle returned by open is used for one write and then dropped.
        fs.open(other, FileSystem::OpenMode::CreateNew)->write(0, "other");
        try {
            // The message names the source path, not the target that blocks the rename.
            fs.rename(path, other);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot rename '%1': File exists").arg(path));
        }
        // remove returns true when it removed a file and false when there was none, as the second
        // remove below shows.
        QVERIFY(fs.remove(other));
        auto held = fs.open(path, FileSystem::OpenMode::ReadWrite);
        fs.rename(path, other);
        QVERIFY(!fs.exists(path));
        // replaced() turns true for a handle whose file was renamed; the write through it then
        // lands in g.bin.
        QVERIFY(held->replaced());
        held->write(0, "X");
        QCOMPARE(fs.open(other, FileSystem::OpenMode::ReadOnly)->read(0, 1), QByteArray("X"));
        // path no longer exists after the rename, so renaming it again fails.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, fs.rename(path, other));
        fs.rename(other, path);
        QVERIFY(fs.remove(path));
        QVERIFY(!fs.remove(path));
        QVERIFY(!fs.exists(path));
    }

    // The file starts as three 512-byte sectors of 'o'; an unsynced write of 1536 'a' is followed
    // by 'b' over [200, 1300). TornLast keeps the first write whole and of the last one only the
    // bytes in sectors 0 and 1, i.e. 200 up to 1024, 824 bytes; bytes 1024 to 1299 stay 'a'.
    void shouldKeepWhatTheCrashModelSays_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray synced(1536, 'o');                       // three sectors, synced
        const QByteArray first = QByteArray(1536, 'a');            // unsynced, whole file
        QByteArray torn = first;                                   // then "b" over 1100 bytes from 200
        torn.replace(200, 824, QByteArray(824, 'b'));              // sectors 0 and 1 of that write
        QByteArray all = first;
        all.replace(200, 1100, QByteArray(1100, 'b'));
        QTest::newRow("nothing") << int(FaultFileSystem::CrashKeep::Nothing) << synced;
        QTest::newRow("everything") << int(FaultFileSystem::CrashKeep::Everything) << all;
        QTest::newRow("last write torn") << int(FaultFileSystem::CrashKeep::TornLast) << torn;
    }
    void shouldKeepWhatTheCrashModelSays()
    {
        QFETCH(int, keep);
        QFETCH(QByteArray, expected);
        MemoryFileSystem memory;
        memory.setFileData(QStringLiteral("/d/f"), QByteArray(1536, 'o'));
        FaultFileSystem fault(memory);
        // Crashes after the second operation, which is the second write below; the open is not
        // counted.
        fault.crashAfter(2, FaultFileSystem::CrashKeep(keep));
        auto f = fault.open(QStringLiteral("/d/f"), FileSystem::OpenMode::ReadWrite);
        f->write(0, QByteArray(1536, 'a'));
        f->write(200, QByteArray(1100, 'b')); // the crash follows this write
        QVERIFY(fault.crashed());
        QCOMPARE(memory.fileData(QStringLiteral("/d/f")), expected);
        // After the crash every call fails, on the open file as on the file system itself.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->read(0, 1));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->write(0, "x"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, fault.exists(QStringLiteral("/d/f")));
    }

    // Nineteen seeds of the random crash model, each after a synced write of 700 's' and two
    // unsynced writes; the crash follows the fourth operation, the last write.
    void shouldKeepSyncedBytesInEveryCrash()
    {
        for (quint32 seed = 1; seed < 20; ++seed) {
            MemoryFileSystem memory;
            memory.addFolder(QStringLiteral("/d"));
            FaultFileSystem fault(memory);
            fault.crashAfter(4, FaultFileSystem::CrashKeep::Random, seed);
            auto f = fault.open(QStringLiteral("/d/f"), FileSystem::OpenMode::CreateNew);
            f->write(0, QByteArray(700, 's'));
            f->sync();
            f->write(1000, QByteArray(100, 'u'));
            f->write(0, QByteArray(10, 'u'));
            const QByteArray after = memory.fileData(QStringLiteral("/d/f"));
            // The synced 700 bytes must survive whatever the model drops; the write at 1000 may or
            // may not have made the file longer.
            QVERIFY(after.size() >= 700);
            QCOMPARE(after.mid(10, 690), QByteArray(690, 's'));
            // The 10 bytes of the last write may be kept or lost, but only all of them or none.
            QVERIFY(after.left(10) == QByteArray(10, 's') || after.left(10) == QByteArray(10, 'u'));
        }
    }

    // How much of the failing write of "xxxx" over "0000" lands: nothing, the first half (2 bytes)
    // or all of it.
    void shouldFailTheChosenOperation_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("none") << int(FaultFileSystem::PartialWrite::None) << QByteArray("0000");
        QTest::newRow("half") << int(FaultFileSystem::PartialWrite::Half) << QByteArray("xx00");
        QTest::newRow("all") << int(FaultFileSystem::PartialWrite::All) << QByteArray("xxxx");
    }
    void shouldFailTheChosenOperation()
    {
        QFETCH(int, effect);
        QFETCH(QByteArray, left);
        MemoryFileSystem memory;
        memory.setFileData(QStringLiteral("/d/f"), "0000");
        FaultFileSystem fault(memory);
        // The sync below is operation 1, so the write after it is the one that fails; opening the
        // file is not counted.
        fault.failAt(2, FaultFileSystem::Error::NoSpace, FaultFileSystem::PartialWrite(effect));
        auto f = fault.open(QStringLiteral("/d/f"), FileSystem::OpenMode::ReadWrite);
        f->sync();
        try {
            f->write(0, "xxxx");
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot write '/d/f': No space left on device"));
        }
        QCOMPARE(memory.fileData(QStringLiteral("/d/f")), left);
        f->write(0, "yy"); // only the chosen operation fails
        f->sync();
        // Four operations: the sync, the failed write, which still counts, the write of "yy" and
        // the last sync.
        QCOMPARE(fault.operationCount(), 4);
        // The last argument keeps the fault armed: operation 5, the sync, and operation 6, the
        // truncate, both fail until clearFaults.
        fault.failAt(5, FaultFileSystem::Error::Io, FaultFileSystem::PartialWrite::None, true);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->sync());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->truncate(0));
        fault.clearFaults();
        // The file starts with "yy" whatever the effect, so cutting it to one byte leaves "y".
        f->truncate(1);
        QCOMPARE(memory.fileData(QStringLiteral("/d/f")), QByteArray("y"));
    }

    // Every image the power-cut file system offers, against what FORMAT.md lets a cut leave.
    void shouldOfferWhatAPowerCutMayLeave_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QStringList>("mixes"); // more that random mixes may offer: other sectors torn
        // steps, each after "f" (a file of 1536 'o', synced with its name) has been made:
        //   w  write 'n' over [200, 1300), three sectors; W  write 512 'n' at 1536 (longer)
        //   s  sync the file;  c  make "g" with 10 'g', synced;  r  rename f to h;
        //   x  remove f;  F  sync the folder
        const QString o = QStringLiteral("f=1536o");
        // With nothing unsynced, f as made and synced is the only image.
        QTest::newRow("nothing unsynced") << QString() << QStringList{o} << QStringList();
        // The write covers part of sector 0 (200 to 512, 312 bytes) and sectors 1 and 2 (512 to
        // 1300, 788 bytes). Images: none of it, all of it, only the sector-0 part or only the
        // later two sectors; the mixes add the other single or split choices of sectors.
        QTest::newRow("write") << QStringLiteral("w")
                               << QStringList{o, QStringLiteral("f=200o 1100n 236o"), QStringLiteral("f=200o 312n 1024o"),
                                              QStringLiteral("f=512o 788n 236o")}
                               << QStringList{QStringLiteral("f=200o 824n 512o"), QStringLiteral("f=512o 512n 512o"),
                                              QStringLiteral("f=1024o 276n 236o"), QStringLiteral("f=200o 312n 512o 276n 236o")};
        QTest::newRow("write synced") << QStringLiteral("ws") << QStringList{QStringLiteral("f=200o 1100n 236o")} << QStringList();
        // A write past the end may be lost, kept, or leave the longer size with zeros in place of
        // its bytes.
        QTest::newRow("write that lengthens")
            << QStringLiteral("W") << QStringList{o, QStringLiteral("f=1536o 512n"), QStringLiteral("f=1536o 512z")} << QStringList();
        // g's data is synced but not the folder, so g may be missing; "cF" syncs the folder and
        // leaves only one image.
        QTest::newRow("new name") << QStringLiteral("c") << QStringList{o, o + QStringLiteral(" g=10g")} << QStringList();
        QTest::newRow("new name, folder synced") << QStringLiteral("cF") << QStringList{o + QStringLiteral(" g=10g")} << QStringList();
        QTest::newRow("renamed") << QStringLiteral("r") << QStringList{o, QStringLiteral("h=1536o")} << QStringList();
        QTest::newRow("renamed, folder synced") << QStringLiteral("rF") << QStringList{QStringLiteral("h=1536o")} << QStringList();
        // An unsynced remove leaves either f as it was or no file at all.
        QTest::newRow("removed") << QStringLiteral("x") << QStringList{o, QString()} << QStringList();
        // The data is synced but the rename is not, so the new bytes can show under either name.
        QTest::newRow("renamed, then written and synced")
            << QStringLiteral("rws") << QStringList{QStringLiteral("f=200o 1100n 236o"), QStringLiteral("h=200o 1100n 236o")} << QStringList();
    }
    void shouldOfferWhatAPowerCutMayLeave()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, images);
        QFETCH(QStringList, mixes);
        PowerCutFileSystem fs;
        fs.addFolder(QStringLiteral("/d"));
        int cuts = 0;
        // The callback runs at each cut point; counting them checks the four calls after it, from
        // the open to syncFolder, each give one.
        fs.setCutPoint([&] { ++cuts; });
        auto f = fs.open(QStringLiteral("/d/f"), FileSystem::OpenMode::CreateNew);
        f->write(0, QByteArray(1536, 'o'));
        f->sync();
        fs.syncFolder(QStringLiteral("/d"));
        QCOMPARE(cuts, 4);
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'w': f->write(200, QByteArray(1100, 'n')); break;
            case 'W': f->write(1536, QByteArray(512, 'n')); break;
            case 's': f->sync(); break;
            case 'c': {
                auto g = fs.open(QStringLiteral("/d/g"), FileSystem::OpenMode::CreateNew);
                g->write(0, QByteArray(10, 'g'));
                g->sync();
                break;
            }
            case 'r': fs.rename(QStringLiteral("/d/f"), QStringLiteral("/d/h")); break;
            case 'x': QVERIFY(fs.remove(QStringLiteral("/d/f"))); break;
            case 'F': fs.syncFolder(QStringLiteral("/d")); break;
            }
        }
        QStringList got;
        // forEachImage hands each image it makes to the callback and returns how many it made.
        const int count = fs.forEachImage({3, 0, 1}, [&](MemoryFileSystem& disk) { got.append(describeDisk(disk)); });
        QCOMPARE(count, got.size());
        // Both lists are sorted so that only which images appear is compared, not the order they
        // come in.
        got.sort();
        images.sort();
        QCOMPARE(got, images);
        // Random mixes stay inside what the model allows.
        QSet<QString> mixed;
        // A set, so a mix that comes up many times is checked once; each one must be a listed
        // image or a listed extra mix.
        fs.forEachImage({0, 60, 7}, [&](MemoryFileSystem& disk) { mixed.insert(describeDisk(disk)); });
        for (const QString& image : std::as_const(mixed))
            QVERIFY2(images.contains(image) || mixes.contains(image), qPrintable(image));
    }

    // A copied MemoryFileSystem is a separate snapshot: writing through b leaves a's bytes as they
    // were.
    void shouldCopyMemoryFileSystemsAsSnapshots()
    {
        MemoryFileSystem a;
        a.setFileData(QStringLiteral("/d/f"), "one");
        MemoryFileSystem b = a;
        b.open(QStringLiteral("/d/f"), FileSystem::OpenMode::ReadWrite)->write(0, "two");
        QCOMPARE(a.fileData(QStringLiteral("/d/f")), QByteArray("one"));
        QCOMPARE(b.fileData(QStringLiteral("/d/f")), QByteArray("two"));
    }
};

QTEST_GUILESS_MAIN(TestStoreFileSystem)
#include "tst_store_filesystem.moc"
