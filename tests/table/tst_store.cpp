// The table store's main paths: file names, create and open, posts that survive a reopen,
// documents, row identifiers, text fields, the cached index order.

#include "support/StoreTestSupport.h"

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// Builds a test document whose bytes follow their position: byte i is seed plus 7·i, truncated to
// char. With seed 'a' the first bytes are 'a', 'h', 'o'. A block written at the wrong offset or in
// the wrong order therefore changes the content. Equal length and seed always give equal bytes, so
// tests rebuild the expected document instead of keeping a copy.
QByteArray documentOf(int length, char seed)
{
    // Uninitialized is enough here because the loop below writes every byte before the array is
    // returned.
    QByteArray d(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        d[i] = char(seed + i * 7);
    return d;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private:
    // Runs each test on the memory file system or on real files in a temporary folder.
    FileSystem& fs()
    {
        // The cast gives both branches of the conditional the same FileSystem& type, so each test
        // uses whichever file system the current global data row picked.
        return m_real ? realFileSystem() : static_cast<FileSystem&>(m_memory);
    }
    QString dat(const QString& name = QStringLiteral("Trip.dat")) const
    {
        // In memory mode the table lives under kFolder of the memory file system; with real files
        // it lives in the temporary folder made for this test.
        return (m_real ? m_dir->path() : kFolder) + QLatin1Char('/') + name;
    }
    void useFileSystem()
    {
        // Reads the "real" column of the global data row, so every test function runs twice: once
        // on the memory file system and once on real files.
        QFETCH_GLOBAL(bool, real);
        m_real = real;
        // Replacing the memory file system and the temporary folder before each test means no
        // table files carry over between tests. The old QTemporaryDir deletes its folder when the
        // unique_ptr lets it go.
        m_memory = MemoryFileSystem();
        m_memory.addFolder(kFolder);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    bool m_real = false;
    MemoryFileSystem m_memory;
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Global data: Qt runs every test function once for each row added here, which is where init()
    // takes its "real" value.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("memory") << false;
        QTest::newRow("files") << true;
    }
    // Qt calls init() before each test function and each of its data rows.
    void init() { useFileSystem(); }

    // The cases show that only a dot in the file name counts, not one in a folder name. Any
    // extension is replaced, and a name with no folder works too.
    void shouldCutTablePathsAtTheLastDot_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("base");
        QTest::newRow("with .dat") << "/x/Trip.dat" << "/x/Trip";
        QTest::newRow("without extension") << "/x/Trip" << "/x/Trip";
        QTest::newRow("two dots") << "/x/a.b.dat" << "/x/a.b";
        QTest::newRow("dot in folder only") << "/x.y/Trip" << "/x.y/Trip";
        QTest::newRow("other extension") << "/x/Trip.txt" << "/x/Trip";
        QTest::newRow("no folder") << "Trip.dat" << "Trip";
    }
    void shouldCutTablePathsAtTheLastDot()
    {
        QFETCH(QString, given);
        QFETCH(QString, base);
        // all() lists .dat, .idx and .blb in that order. shouldRefuseToCreateOverAnExistingTable
        // relies on this order when it picks a file by index.
        QCOMPARE(TablePaths::of(given).all(), (QStringList{base + ".dat", base + ".idx", base + ".blb"}));
    }

    void shouldCreateAnEmptyTableAndReadItsDefinitionBack()
    {
        // The non-ASCII description checks that the table properties keep text exactly through
        // create and open.
        TableSchema given = projectSchema();
        given.properties.description = QStringLiteral("Résumé 東京");
        TableStore::create(fs(), dat(), given);
        for (const QString& p : TablePaths::of(dat()).all())
            QVERIFY2(fs().exists(p), qPrintable(p));

        auto store = TableStore::open(fs(), dat());
        // The store appends an AutoInc field named RecordID, numbered 12, to the given fields. The
        // definition read back is therefore the given one plus that field.
        TableSchema expected = given;
        FieldDef id;
        id.number = 12;
        id.name = QStringLiteral("RecordID");
        id.type = FieldType::AutoInc;
        expected.fields.append(id);
        QCOMPARE(store->schema(), expected);
        QVERIFY(store->rows().empty());
        // Index 11 puts RecordID last. "start DATE" finding field 1 shows that the lookup ignores
        // case.
        QCOMPARE(store->schema().fieldIndex("RecordID"), 11);
        QCOMPARE(store->schema().fieldIndex("start DATE"), 1);
    }

    void shouldOpenATableNamedWithoutExtension()
    {
        // The name "a.b.dat" yields "a.b.blb", because the cut is at the last dot.
        TableStore::create(fs(), dat(QStringLiteral("a.b.dat")), projectSchema());
        QVERIFY(fs().exists(dat(QStringLiteral("a.b.blb"))));
        TableStore::create(fs(), dat(QStringLiteral("Plan")), projectSchema());
        // The table is created as "Plan" and opened as "Plan.dat"; both name the same three files.
        auto store = TableStore::open(fs(), dat(QStringLiteral("Plan.dat")));
        store->insert(projectRow("x"));
        // The read-only store opens while the writable one is still alive and already sees the
        // row, so insert writes to the files without waiting for a close.
        QCOMPARE(TableStore::open(fs(), dat(QStringLiteral("Plan")), TableStore::Access::ReadOnly)->rows().size(), size_t(1));
    }

    void shouldKeepExactlyWhatWasCommittedAcrossReopen()
    {
        TableStore::create(fs(), dat(), projectSchema());
        QStringList before;
        {
            auto store = TableStore::open(fs(), dat());
            const QByteArray long1 = documentOf(1500, 'a'); // three blocks
            // Only the slots are kept: later updates and removes address rows by slot.
            const quint32 a = store->insert(projectRow("Flight", 46000, 0.25, long1)).slot;
            const quint32 b = store->insert(projectRow("Hotel", 46001, 0.5, QByteArray())).slot; // empty document
            const quint32 c = store->insert(projectRow("Museum", 46002, 0.75, documentOf(10, 'm'))).slot;
            const quint32 d = store->insert(projectRow("Dinner", 46003, 0.8)).slot; // no document
            // Rows are listed in slot order, so row 0 is the first insert. Its BlobRef reads back
            // all three blocks.
            QCOMPARE(store->readBlob(store->rows()[0].values[Document].value<BlobRef>()), long1);

            // Replace a document, keep one by its reference, drop one, delete a row.
            store->update(a, projectRow("Flight", 46000, 0.25, documentOf(700, 'z')));
            RowValues keep = projectRow("Hotel renamed", 46001, 0.5);
            // Copying the stored reference keeps row b's empty document even though the event is
            // renamed.
            keep[Document] = store->rows()[1].values[Document];
            store->update(b, keep);
            // An update without a document drops the one the row had.
            store->update(c, projectRow("Museum", 46002, 0.75));
            store->remove(d);
            before = describe(*store);
        }
        // Four inserts minus one remove leave three rows.
        QCOMPARE(before.size(), 3);
        QVERIFY(before[0].contains(QString::fromLatin1(documentOf(700, 'z').toHex())));
        // The renamed row still shows an empty document after the update that passed its reference
        // on.
        QVERIFY(before[1].contains("Hotel renamed|") && before[1].contains("|doc:|"));
        auto reopened = TableStore::open(fs(), dat());
        // The reopened store must describe its rows exactly as the store that made the changes did
        // before it closed.
        QCOMPARE(describe(*reopened), before);
    }

    void shouldStoreEveryFieldTypeExactly()
    {
        TableStore::create(fs(), dat(), projectSchema());
        // Each field gets an extreme or special value, so every field type's stored form is
        // checked after a reopen.
        RowValues v = projectRow("All", -693593.0, 0.999988425925926, documentOf(512, 'q'));
        v[EndDate] = 2958465.0;
        v[Finished] = QVariant();
        // The Cost field takes a Currency built from a raw count of units, never a double; see the
        // refused "double as money" case below.
        v[Cost] = QVariant::fromValue(Currency::fromUnits(-922337203685477580));
        v[Booked] = true;
        v[Paid] = false;
        v[Day] = QString();
        {
            auto store = TableStore::open(fs(), dat());
            store->insert(v);
        }
        auto store = TableStore::open(fs(), dat());
        // unpacked() turns the stored row into one QVariant per field, so each field can be
        // checked by its position.
        const RowValues got = store->rows().at(0).values.unpacked();
        QCOMPARE(got[StartDate].toDouble(), -693593.0);
        QCOMPARE(got[StartTime].toDouble(), 0.999988425925926);
        QCOMPARE(got[EndDate].toDouble(), 2958465.0);
        QVERIFY(got[Finished].isNull());
        QCOMPARE(got[Cost].value<Currency>().units, -922337203685477580);
        QCOMPARE(got[Booked].toBool(), true);
        QCOMPARE(got[Paid].toBool(), false);
        QCOMPARE(got[Day].metaType(), QMetaType::fromType<QString>()); // empty text, not an empty field
        QVERIFY(got[Day].toString().isEmpty());
        // The first row of a new table gets RecordID 1.
        QCOMPARE(got[RecordID].toLongLong(), 1);
        QCOMPARE(store->readBlob(got[Document].value<BlobRef>()), documentOf(512, 'q'));
    }

    void shouldNeverReuseARecordId()
    {
        TableStore::create(fs(), dat(), projectSchema());
        {
            auto store = TableStore::open(fs(), dat());
            for (int i = 1; i <= 3; ++i)
                QCOMPARE(store->insert(projectRow(QString::number(i))).values[RecordID].toLongLong(), i);
            // Removes id 3, the highest, before the store closes.
            store->remove(store->rows().back().slot); // the row with the highest id
        }
        {
            auto store = TableStore::open(fs(), dat());
            // After a reopen the next id is 4, not 3. The last id handed out is kept, not worked
            // out from the live rows.
            QCOMPARE(store->insert(projectRow("4")).values[RecordID].toLongLong(), 4);
            // Always removes the first listed row until none are left.
            while (!store->rows().empty())
                store->remove(store->rows().front().slot);
        }
        auto store = TableStore::open(fs(), dat());
        QVERIFY(store->rows().empty());
        const TableStore::Row& row = store->insert(projectRow("5"));
        QCOMPARE(row.values[RecordID].toLongLong(), 5);
        // Slot 0 is free again and is taken, while the id keeps counting up.
        QCOMPARE(row.slot, 0u); // the slot is reused, the id is not
    }

    void shouldStartRecordIdsAfterTheGivenLastValue()
    {
        TableSchema s = projectSchema();
        // A lastAutoIncValue of 41 in the schema makes the first insert get 42.
        s.properties.lastAutoIncValue = 41;
        TableStore::create(fs(), dat(), s);
        auto store = TableStore::open(fs(), dat());
        QCOMPARE(store->insert(projectRow("x")).values[RecordID].toLongLong(), 42);
    }

    void shouldKeepTextExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("accents") << QStringLiteral("Café in Zürich, é ü");
        QTest::newRow("cjk") << QStringLiteral("東京");
        QTest::newRow("50 cjk") << QString(50, QChar(0x6771));
        // One emoji takes two UTF-16 units, so this QString has size 100. The 51-character case
        // below is refused while this one must be kept, so the 50-character limit of Event cannot
        // be counted in UTF-16 units.
        QTest::newRow("50 emoji") << QString::fromUtf8("😀").repeated(50);
        QTest::newRow("case") << QStringLiteral("tokyo TOKYO");
        // An empty but non-null string, as opposed to QString().
        QTest::newRow("empty") << QString(QLatin1String(""));
    }
    void shouldKeepTextExactly()
    {
        QFETCH(QString, text);
        TableStore::create(fs(), dat(), projectSchema());
        TableStore::open(fs(), dat())->insert(projectRow(text));
        QCOMPARE(TableStore::open(fs(), dat())->rows().at(0).values[Event].toString(), text);
    }

    void shouldRefuseValuesTheFieldCannotHold_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        // The limits come from the field sizes in projectSchema: 50 for Event and 10 for Day. The
        // Day case shows that 11 CJK characters exceed 10.
        QTest::newRow("51 characters") << int(Event) << QVariant(QString(51, QLatin1Char('x')))
                                       << "Field 'Event' takes at most 50 characters, not 51";
        QTest::newRow("11 characters") << int(Day) << QVariant(QString(11, QChar(0x6771)))
                                       << "Field 'Day' takes at most 10 characters, not 11";
        QTest::newRow("number as text") << int(Event) << QVariant(5) << "Field 'Event' cannot hold a value of type int";
        // The message uses the field's schema name "Start date", not the enum name.
        QTest::newRow("text as date") << int(StartDate) << QVariant(QStringLiteral("x"))
                                      << "Field 'Start date' cannot hold a value of type QString";
        QTest::newRow("double as money") << int(Cost) << QVariant(1.5) << "Field 'Cost' cannot hold a value of type double";
        QTest::newRow("text as document") << int(Document) << QVariant(QStringLiteral("{\\rtf1}"))
                                          << "Field 'Document' cannot hold a value of type QString";
    }
    void shouldRefuseValuesTheFieldCannotHold()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TableStore::create(fs(), dat(), projectSchema());
        auto store = TableStore::open(fs(), dat());
        const quint32 slot = store->insert(projectRow("ok")).slot;
        // Snapshot taken after one valid insert. Each refused change must leave both the rows and
        // the files equal to it.
        const QStringList before = describe(*store);
        RowValues v = projectRow("ok");
        v[field] = value;
        // Round 0 tries an insert and round 1 an update of the existing slot. Both must throw with
        // the same message.
        for (int round = 0; round < 2; ++round) {
            try {
                if (round == 0)
                    store->insert(v);
                else
                    store->update(slot, v);
                QFAIL("no error");
            } catch (const EDatabaseError& e) {
                QCOMPARE(e.message(), message);
            }
        }
        QCOMPARE(describe(*store), before);
        // A fresh read-only open checks that nothing of the refused changes reached the files.
        QCOMPARE(describe(*TableStore::open(fs(), dat(), TableStore::Access::ReadOnly)), before);
    }

    void shouldRefuseChangesToSlotsWithoutARow()
    {
        TableStore::create(fs(), dat(), projectSchema());
        auto store = TableStore::open(fs(), dat());
        const quint32 slot = store->insert(projectRow("a")).slot;
        store->remove(slot);
        // Each refused case hits a different path: updating or removing a slot freed by remove,
        // and removing slot 99, which was never used.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, store->update(slot, projectRow("b")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, store->remove(slot));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, store->remove(99));
        // A row with only three values does not match the schema's field count and is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, store->insert(RowValues(3)));
    }

    void shouldCopyADocumentReferencedFromAnotherRow()
    {
        TableStore::create(fs(), dat(), projectSchema());
        auto store = TableStore::open(fs(), dat());
        const quint32 a = store->insert(projectRow("a", 1, 0, documentOf(600, 'a'))).slot;
        const QVariant refA = store->rows().at(0).values[Document];
        // Passing a's stored reference as b's document value makes the store copy it. The
        // differing first block below shows that b got blocks of its own.
        const quint32 b = store->insert(projectRow("b", 1, 0, refA)).slot;
        const BlobRef refB = store->rows().at(1).values[Document].value<BlobRef>();
        QVERIFY(refB.firstBlock != refA.value<BlobRef>().firstBlock);
        store->remove(a); // frees a's blocks; b keeps its own copy
        // A document of the same size may go into the blocks a freed. b's copy must stay untouched
        // all the same.
        store->insert(projectRow("c", 1, 0, documentOf(600, 'c')));
        auto reopened = TableStore::open(fs(), dat(), TableStore::Access::ReadOnly);
        QCOMPARE(reopened->readBlob(reopened->rows().at(1).values[Document].value<BlobRef>()), documentOf(600, 'a'));
        QCOMPARE(reopened->rows().at(1).slot, b);
    }

    void shouldReuseFreedDocumentBlocks()
    {
        TableStore::create(fs(), dat(), projectSchema());
        auto store = TableStore::open(fs(), dat());
        const quint32 slot = store->insert(projectRow("a", 1, 0, documentOf(2000, 'a'))).slot;
        // Each update replaces a 2000-byte document with a new one. Without reuse of freed blocks
        // the .blb file would grow on every round.
        for (int i = 0; i < 20; ++i)
            store->update(slot, projectRow("a", 1, 0, documentOf(2000, char('b' + i))));
        // Two documents of four blocks at most ever live at once during an update.
        auto blb = fs().open(TablePaths::of(dat()).blb, FileSystem::OpenMode::ReadOnly);
        // The bound allows eight blocks of 512 bytes plus 512 more, well below what 21 documents
        // kept side by side would take.
        QVERIFY2(blb->size() <= 512 + 8 * 512, qPrintable(QString::number(blb->size())));
        // A separate read-only open reads the writable store's last reference, so the final
        // document is on disk, not only in memory.
        QCOMPARE(TableStore::open(fs(), dat(), TableStore::Access::ReadOnly)->readBlob(store->rows().at(0).values[Document].value<BlobRef>()),
                 documentOf(2000, char('b' + 19)));
    }

    void shouldRefuseToCreateOverAnExistingTable_data()
    {
        QTest::addColumn<int>("existing"); // which of the three files exists; -1 all of them
        QTest::newRow("whole table") << -1;
        QTest::newRow(".dat only") << 0;
        QTest::newRow(".idx only") << 1;
        QTest::newRow(".blb only") << 2;
    }
    void shouldRefuseToCreateOverAnExistingTable()
    {
        QFETCH(int, existing);
        const QStringList paths = TablePaths::of(dat()).all();
        QList<QByteArray> before;
        // Either a full table with one row and a document, or a single file holding foreign bytes.
        if (existing < 0) {
            TableStore::create(fs(), dat(), projectSchema());
            TableStore::open(fs(), dat())->insert(projectRow("Old row", 1, 0, documentOf(100, 'o')));
        } else {
            fs().open(paths[existing], FileSystem::OpenMode::CreateNew)->write(0, "keep me");
        }
        // Records each file's bytes, or an empty array for a missing file, so the check below can
        // compare them after the failed create.
        for (const QString& p : paths) {
            if (!fs().exists(p)) {
                before << QByteArray();
                continue;
            }
            auto f = fs().open(p, FileSystem::OpenMode::ReadOnly);
            before << f->read(0, f->size());
        }
        try {
            TableStore::create(fs(), dat(), projectSchema());
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            // The message names only the file name, not the folder.
            QCOMPARE(e.message(), QStringLiteral("The table 'Trip.dat' already exists"));
        }
        for (int i = 0; i < 3; ++i) {
            // The failed create must not make any missing file, and it must leave every existing
            // one byte for byte as it was.
            QCOMPARE(fs().exists(paths[i]), existing < 0 || existing == i);
            if (fs().exists(paths[i])) {
                auto f = fs().open(paths[i], FileSystem::OpenMode::ReadOnly);
                QCOMPARE(f->read(0, f->size()), before[i]);
            }
        }
        // The old table must still open and give back its row.
        if (existing < 0)
            QCOMPARE(TableStore::open(fs(), dat())->rows().at(0).values[Event].toString(), QStringLiteral("Old row"));
    }

    void shouldNameTheFolderThatIsMissing()
    {
        const QString path = dat(QStringLiteral("missing/Trip.dat"));
        try {
            TableStore::create(fs(), path, projectSchema());
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            // The error names the missing folder in quotes, not the table file.
            QVERIFY2(e.message().contains(QStringLiteral("'%1'").arg(dat(QStringLiteral("missing")))), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("does not exist")));
        }
    }

    void shouldNameAFolderThatCannotBeWritten()
    {
        // As the skip message says, real files would need a folder that refuses new files, so only
        // the memory file system runs this test.
        if (m_real)
            QSKIP("needs a folder that refuses new files; the memory file system provides one (root ignores modes)");
        m_memory.setFolderReadOnly(kFolder, true);
        try {
            TableStore::create(fs(), dat(), projectSchema());
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create the table 'Trip.dat' in the folder '/db'")),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("Permission denied")));
        }
        // No partial table files may be left behind after the refusal.
        QVERIFY(m_memory.files().isEmpty());
    }

    void shouldRefuseSchemasItCannotStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("repeated field name") << 0;
        QTest::newRow("text without size") << 1;
        QTest::newRow("index on a missing field") << 2;
        QTest::newRow("two primary indexes") << 3;
        QTest::newRow("encrypted") << 4;
        QTest::newRow("odd block size") << 5;
    }
    void shouldRefuseSchemasItCannotStore()
    {
        QFETCH(int, kind);
        TableSchema s = projectSchema();
        switch (kind) {
        case 0: s.fields[1].name = QStringLiteral("EVENT"); break;
        case 1: s.fields[0].size = 0; break;
        // "Nothing" is not a field of projectSchema, so the index refers to a missing field.
        case 2: s.indexes[2].fields = QStringLiteral("Start date;Nothing"); break;
        case 3: s.indexes[1].options |= ixPrimary; break;
        case 4: s.properties.encrypted = true; break;
        case 5: s.properties.blobBlockSize = 500; break;
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TableStore::create(fs(), dat(), s));
        // A refused schema leaves no .dat behind.
        QVERIFY(!fs().exists(dat()));
    }

    void shouldRefuseToOpenAMissingTable()
    {
        try {
            TableStore::open(fs(), dat());
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QVERIFY(e.message().contains(QStringLiteral("Trip.dat")));
        }
    }

    void shouldCacheTheIndexOrderForTheStateItWasWrittenFor()
    {
        TableStore::create(fs(), dat(), projectSchema());
        auto store = TableStore::open(fs(), dat());
        // loadIndexOrder returns a value only while the saved order matches the table's current
        // rows. A freshly created table already matches.
        QVERIFY(store->loadIndexOrder().has_value()); // a new table's .idx matches its empty .dat
        const quint32 a = store->insert(projectRow("b")).slot;
        const quint32 b = store->insert(projectRow("a")).slot;
        // Any insert makes the saved order stale until it is saved again.
        QVERIFY(!store->loadIndexOrder().has_value()); // stale now
        // One list of slots per index, each in that index's sort order.
        const std::vector<std::vector<quint32>> order{{b, a}, {a, b}, {a, b}};
        store->saveIndexOrder(order);
        QCOMPARE(store->loadIndexOrder().value(), order);
        store.reset();
        store = TableStore::open(fs(), dat());
        QCOMPARE(store->loadIndexOrder().value(), order);
        // An update also makes the saved order stale.
        store->update(a, projectRow("c"));
        QVERIFY(!store->loadIndexOrder().has_value());
        // A single list does not match the number of lists in a valid saved order, and is refused.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, store->saveIndexOrder({{a, b}}));
        fs().remove(TablePaths::of(dat()).idx);
        // A missing .idx is treated as "no order", not as an error.
        QVERIFY(!store->loadIndexOrder().has_value());
        store->saveIndexOrder(order); // writes a new one
        QCOMPARE(store->loadIndexOrder().value(), order);
    }

    void shouldIgnoreTheIndexFileOfAnotherTable()
    {
        TableStore::create(fs(), dat(), projectSchema());
        TableStore::create(fs(), dat(QStringLiteral("Other.dat")), projectSchema());
        const TablePaths mine = TablePaths::of(dat());
        const TablePaths other = TablePaths::of(dat(QStringLiteral("Other.dat")));
        auto src = fs().open(other.idx, FileSystem::OpenMode::ReadOnly);
        const QByteArray foreignIdx = src->read(0, src->size());
        // Puts another table's .idx bytes in place of this table's own. Opening still works, but
        // the order is not used.
        fs().open(mine.idx, FileSystem::OpenMode::ReadWrite)->write(0, foreignIdx);
        QVERIFY(!TableStore::open(fs(), dat())->loadIndexOrder().has_value());
        // A .blb of another table is refused.
        auto blb = fs().open(other.blb, FileSystem::OpenMode::ReadOnly);
        // A foreign .blb, unlike a foreign .idx, makes opening fail.
        fs().open(mine.blb, FileSystem::OpenMode::ReadWrite)->write(0, blb->read(0, blb->size()));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TableStore::open(fs(), dat()));
    }
};

// Runs all test slots under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
