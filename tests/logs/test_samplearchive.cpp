// The sample archive against a real SQLite file and a real PostgreSQL server
// of the test's own: downloads kept byte for byte with their SHA-256, lists in
// pages, deleting, the schema made once, a newer archive refused; then the
// SQLite file that must not be used (not a database, cut short, damaged,
// somebody else's), a locked one, an unwritable folder and a full disk: each
// gives its reason and leaves the file as it was. Where the archive is
// taken from (--archive, CORVANE_ARCHIVE, the data folder, a URL) last.
#include "logs/samplearchive.h"
#include "support/logfilelines.h"
#include "support/postgresserver.h"
#include "support/testfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <csignal>
#include <sys/resource.h>

namespace {

const QDateTime kAt(QDate(2026, 12, 6), QTime(22, 28, 5), Qt::UTC);

NewDownload download(const QString& serial, const QDateTime& at, const QByteArray& bytes,
                     const QString& ended = ArchiveEnding::kComplete) {
    return {serial, "KST-5", at, "lab", "bench-3", ended, 7, bytes};
}

// A second connection of the test's own, beside the archive's.
class RawDatabase {
public:
    explicit RawDatabase(const ArchiveLocation& where) {
        static int made = 0;
        m_name = QStringLiteral("raw-%1").arg(++made);
        const bool pg = where.backend == ArchiveLocation::Backend::PostgreSQL;
        QSqlDatabase db = QSqlDatabase::addDatabase(
            pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(pg ? where.database : where.path);
        db.setHostName(where.host);
        db.setUserName(where.user);
        db.open();
    }
    ~RawDatabase() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }
    QVariant value(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("(failed)"));
    }

private:
    QString m_name;
};

QList<qint64> ids(const QList<ArchivedDownload>& list) {
    QList<qint64> out;
    for (const ArchivedDownload& d : list)
        out << d.id;
    return out;
}

} // namespace

class TestSampleArchive : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<PostgresServer> m_server;
    int m_made = 0;

    // A new, empty archive on `backend`.
    ArchiveLocation fresh(const QString& backend) {
        ++m_made;
        if (backend == QLatin1String("sqlite"))
            return ArchiveLocations::parse(
                m_dir.filePath(QStringLiteral("a%1.sqlite").arg(m_made)));
        if (!m_server)
            m_server = std::make_unique<PostgresServer>();
        if (!m_server->skipReason().isEmpty())
            return {};
        return ArchiveLocations::parse(m_server->createDatabase(QStringLiteral("a%1").arg(m_made)));
    }

private slots:
    void behaviours_data();
    void behaviours();
    void sqliteRefused_data();
    void sqliteRefused();
    void sqliteFailsThenRecovers_data();
    void sqliteFailsThenRecovers();
    void locations_data();
    void locations();
    void recordsOfAFile();
};

void TestSampleArchive::behaviours_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("behaviour");
    for (const char* backend : {"sqlite", "postgresql"})
        for (const char* behaviour : {"round trip", "pages", "delete", "schema once",
                                      "newer schema", "damaged bytes", "read-only"})
            QTest::addRow("%s: %s", backend, behaviour) << backend << behaviour;
}

void TestSampleArchive::behaviours() {
    QFETCH(QString, backend);
    QFETCH(QString, behaviour);
    const ArchiveLocation where = fresh(backend);
    if (m_server && backend == QLatin1String("postgresql")) {
        if (!m_server->skipReason().isEmpty())
            QSKIP(qPrintable(m_server->skipReason()));
        QVERIFY2(m_server->running() && where.usable(), qPrintable(m_server->error()));
    }
    SampleArchive archive(where);

    if (behaviour == QLatin1String("round trip")) {
        // Every byte value, an empty download, a full pump; the SHA-256 of
        // "abc" is the standard's own example.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QList<QByteArray> payloads = {downloadFile(999), QByteArray(""), all, "abc"};
        QList<qint64> stored;
        for (int i = 0; i < payloads.size(); ++i) {
            NewDownload d = download(QStringLiteral("0001234%1").arg(i),
                                     kAt.addSecs(i).toTimeZone(QTimeZone(3600)), payloads[i],
                                     ArchiveEnding::kUnplugged);
            d.pumpModel = QStringLiteral("KST-12 \u00b0");
            const auto r = archive.store(d);
            QVERIFY2(r.ok(), qPrintable(r.error));
            stored << r.value;
        }
        for (int i = 0; i < payloads.size(); ++i) {
            const auto r = archive.fetch(stored[i]);
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(r.value.bytes, payloads[i]);
            QCOMPARE(r.value.byteCount, qint64(payloads[i].size()));
            QCOMPARE(r.value.downloadedAt, kAt.addSecs(i));
            QCOMPARE(r.value.downloadedAt.timeSpec(), Qt::UTC);
            QCOMPARE(QStringList({r.value.pumpSerial, r.value.pumpModel, r.value.user, r.value.host,
                                  r.value.ended, QString::number(r.value.records)}),
                     QStringList({QStringLiteral("0001234%1").arg(i), "KST-12 \u00b0", "lab",
                                  "bench-3", "unplugged", "7"}));
        }
        QCOMPARE(
            archive.fetch(stored[3]).value.sha256,
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        const auto listed = archive.list(0, 10);
        QVERIFY2(listed.ok(), qPrintable(listed.error));
        QCOMPARE(ids(listed.value), (QList<qint64>{stored[3], stored[2], stored[1], stored[0]}));
        QVERIFY(listed.value[3].bytes.isEmpty());
        QCOMPARE(listed.value[3].byteCount, qint64(payloads[0].size()));
    } else if (behaviour == QLatin1String("pages")) {
        // 25 downloads of two pumps; several in one second keep the order
        // they were stored in.
        QList<NewDownload> batch;
        for (int i = 0; i < 25; ++i)
            batch << download(i % 3 ? QStringLiteral("A") : QStringLiteral("B"), kAt.addSecs(i / 2),
                              downloadFile(i % 4, i));
        const auto r = archive.store(batch);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QList<qint64> newestFirst = r.value;
        std::reverse(newestFirst.begin(), newestFirst.end());
        QList<qint64> paged;
        for (int offset = 0; offset < 30; offset += 10)
            paged += ids(archive.list(offset, 10).value);
        QCOMPARE(paged, newestFirst);
        QCOMPARE(archive.count().value, qint64(25));
        QCOMPARE(archive.count(QStringLiteral("B")).value, qint64(9));
        QCOMPARE(archive.count(QString()).value, qint64(0));
        QList<qint64> pumpB;
        for (qint64 id : newestFirst)
            if ((r.value.indexOf(id)) % 3 == 0)
                pumpB << id;
        QCOMPARE(ids(archive.list(2, 4, QStringLiteral("B")).value), pumpB.mid(2, 4));
        QVERIFY(archive.list(25, 10).value.isEmpty());
    } else if (behaviour == QLatin1String("delete")) {
        const qint64 a = archive.store(download("A", kAt, downloadFile(3))).value;
        const qint64 b = archive.store(download("A", kAt.addSecs(60), downloadFile(4))).value;
        const auto removed = archive.remove(b);
        QVERIFY2(removed.ok(), qPrintable(removed.error));
        QVERIFY(archive.fetch(b).error.contains(QStringLiteral("no download #%1").arg(b)));
        QVERIFY(archive.remove(b).error.contains(QStringLiteral("no download #%1").arg(b)));
        QCOMPARE(ids(archive.list(0, 10).value), QList<qint64>{a});
        QCOMPARE(archive.fetch(a).value.bytes, downloadFile(3));
        // An id once given out is never given to another download.
        QVERIFY(archive.store(download("A", kAt, "x")).value > b);
    } else if (behaviour == QLatin1String("schema once")) {
        // Two archives on one database and a third opened later: the schema
        // is made once, and each sees every download.
        SampleArchive second(where);
        QVERIFY(archive.store(download("A", kAt, "1")).ok());
        QVERIFY(second.store(download("B", kAt, "2")).ok());
        QVERIFY(archive.store(download("C", kAt, "3")).ok());
        SampleArchive third(where);
        QCOMPARE(third.count().value, qint64(3));
        RawDatabase raw(where);
        QCOMPARE(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), 1);
        QCOMPARE(raw.value("SELECT version FROM schema_version").toInt(),
                 SampleArchive::kSchemaVersion);
    } else if (behaviour == QLatin1String("newer schema")) {
        QVERIFY(archive.store(download("A", kAt, "1")).ok());
        {
            RawDatabase raw(where);
            QVERIFY(raw.exec("UPDATE schema_version SET version = 2"));
        }
        const bool sqlite = backend == QLatin1String("sqlite");
        const QByteArray before = sqlite ? fileBytes(where.path) : QByteArray();
        SampleArchive newer(where);
        const auto r = newer.store(download("B", kAt, "2"));
        QVERIFY2(r.error.contains("made by a newer Corvane (archive version 2"),
                 qPrintable(r.error));
        QVERIFY(!newer.list(0, 10).ok());
        RawDatabase raw(where);
        QCOMPARE(raw.value("SELECT COUNT(*) FROM downloads").toInt(), 1);
        if (sqlite)
            QCOMPARE(fileBytes(where.path), before);
    } else if (behaviour == QLatin1String("damaged bytes")) {
        const qint64 id = archive.store(download("A", kAt, downloadFile(5))).value;
        {
            RawDatabase raw(where);
            QVERIFY(raw.exec(
                "UPDATE download_bytes SET bytes = " +
                QLatin1String(backend == QLatin1String("sqlite") ? "X'00'" : "'\\x00'::bytea")));
        }
        const auto r = archive.fetch(id);
        QVERIFY2(r.error.contains(QStringLiteral("bytes of download #%1 do not match").arg(id)),
                 qPrintable(r.error));
        QVERIFY(r.value.bytes.isEmpty());
    } else if (behaviour == QLatin1String("read-only")) {
        // Nothing there yet: an empty archive, and nothing made.
        SampleArchive reader(where, SampleArchive::Mode::ReadOnly);
        QVERIFY(reader.list(0, 10).ok() && reader.list(0, 10).value.isEmpty());
        QCOMPARE(reader.count().value, qint64(0));
        QVERIFY(reader.fetch(1).error.contains("no download #1"));
        QVERIFY(reader.store(download("A", kAt, "1")).error.contains("reading only"));
        if (backend == QLatin1String("sqlite"))
            QVERIFY(!QFile::exists(where.path));
        else
            QCOMPARE(RawDatabase(where)
                         .value("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                "table_schema = current_schema()")
                         .toInt(),
                     0);
        QVERIFY(archive.store(download("A", kAt, "1")).ok());
        SampleArchive later(where, SampleArchive::Mode::ReadOnly);
        QCOMPARE(later.fetch(1).value.bytes, QByteArray("1"));
    } else {
        QFAIL("unknown behaviour");
    }
}

void TestSampleArchive::sqliteRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const char* notSqlite = "it is not an SQLite database";
    for (const auto& [name, file, reason] :
         {std::tuple{"random bytes", "random", notSqlite},
          {"a log file", "log", notSqlite},
          {"shorter than its header", "header", notSqlite},
          {"cut short", "cut", "it is damaged (cut short:"},
          {"a page overwritten", "page", "malformed"},
          {"another program's database", "foreign", "holds other tables"},
          {"a folder", "folder", "it is not a regular file"}})
        QTest::newRow(name) << QString(file) << QString(reason);
}

// A file that is no sound archive is refused with its reason, by every
// call, and is left byte for byte as it was.
void TestSampleArchive::sqliteRefused() {
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const ArchiveLocation where = fresh(QStringLiteral("sqlite"));
    if (file == QLatin1String("random")) {
        QByteArray bytes(8192, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), 2048);
        putFile(where.path, bytes);
    } else if (file == QLatin1String("log")) {
        putFile(where.path, downloadFile(40));
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(where.path));
    } else if (file == QLatin1String("foreign")) {
        RawDatabase(where).exec("CREATE TABLE places (url TEXT)");
    } else {
        {
            SampleArchive good(where);
            for (int i = 0; i < 20; ++i)
                QVERIFY(good.store(download("A", kAt, downloadFile(30, i))).ok());
        }
        QByteArray bytes = fileBytes(where.path);
        if (file == QLatin1String("header"))
            bytes.truncate(60);
        if (file == QLatin1String("cut"))
            bytes.truncate(bytes.size() / 2 + 100);
        if (file == QLatin1String("page")) // sqlite_master stays; the tables' pages do not
            bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, '\x5a'));
        putFile(where.path, bytes);
    }
    const QByteArray before = QFileInfo(where.path).isFile() ? fileBytes(where.path) : QByteArray();

    SampleArchive archive(where);
    const auto stored = archive.store(download("B", kAt, downloadFile(2)));
    QVERIFY2(stored.error.contains(reason), qPrintable(stored.error));
    QVERIFY(stored.error.startsWith(QStringLiteral("the archive %1: ").arg(where.path)));
    QVERIFY(!archive.list(0, 5).ok());
    QVERIFY(!SampleArchive(where, SampleArchive::Mode::ReadOnly).count().ok());
    if (QFileInfo(where.path).isFile())
        QCOMPARE(fileBytes(where.path), before);
    QVERIFY(!QFile::exists(where.path + QStringLiteral("-journal")));
}

void TestSampleArchive::sqliteFailsThenRecovers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    for (const auto& [name, how, reason] :
         {std::tuple{"locked by another writer", "locked", "locked"},
          {"folder not writable", "folder", ""},
          {"disk full", "full", ""}})
        QTest::newRow(name) << QString(how) << QString(reason);
}

// An archive that cannot be written just now: the store fails with a
// reason, what was kept before is still whole, and once the cause is gone
// the same archive object stores again.
void TestSampleArchive::sqliteFailsThenRecovers() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    // A new archive in a folder that takes no new files, or one holding a
    // download already.
    const bool folder = how == QLatin1String("folder");
    const ArchiveLocation where = folder ? ArchiveLocations::parse(m_dir.filePath("ro/a.sqlite"))
                                         : fresh(QStringLiteral("sqlite"));
    SampleArchive archive(where);
    std::unique_ptr<RawDatabase> holder;
    rlimit old{};
    if (folder) {
        QVERIFY(QDir().mkpath(m_dir.filePath("ro")));
        setFolderReadOnly(m_dir.filePath("ro"), true);
    } else {
        QVERIFY(archive.store(download("A", kAt, downloadFile(10))).ok());
    }
    if (how == QLatin1String("locked")) {
        holder = std::make_unique<RawDatabase>(where);
        QVERIFY(holder->exec("BEGIN EXCLUSIVE"));
    } else if (how == QLatin1String("full")) {
        // Files of this process may not grow past their size now.
        std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit tight = old;
        tight.rlim_cur = QFileInfo(where.path).size();
        QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    }
    const QByteArray before = fileBytes(where.path);

    const auto failed = archive.store(download("B", kAt, downloadFile(999)));
    QVERIFY2(!failed.ok() && failed.error.contains(reason), qPrintable(failed.error));

    if (how == QLatin1String("locked"))
        holder.reset();
    else if (folder)
        setFolderReadOnly(m_dir.filePath("ro"), false);
    else
        QVERIFY(setrlimit(RLIMIT_FSIZE, &old) == 0);
    QCOMPARE(fileBytes(where.path), before);
    const auto again = archive.store(download("C", kAt, downloadFile(999)));
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(archive.fetch(again.value).value.bytes, downloadFile(999));
    QCOMPARE(archive.count().value, qint64(folder ? 1 : 2));
    QCOMPARE(RawDatabase(where).value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestSampleArchive::locations_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("shown"); // what messages name; empty: refused
    QTest::addColumn<QString>("connection");
    auto row = [](const char* name, const char* option, const char* environment,
                  const QString& shown, const char* connection = "") {
        QTest::newRow(name) << QString(option) << QString(environment) << shown
                            << QString(connection);
    };
    row("default: the data folder", "", "", "/data/archive.sqlite");
    row("the environment over the default", "", "/e.sqlite", "/e.sqlite");
    row("the option over the environment", "/o.sqlite", "/e.sqlite", "/o.sqlite");
    row("a relative file", "x/a.db", "", QDir::current().filePath("x/a.db"));
    row("a server, password kept out of messages",
        "postgresql://lab:s%3Bcr%20t@db.lab:5433/samples", "",
        "postgresql://lab@db.lab:5433/samples", "db.lab|5433|samples|lab|s;cr t|connect_timeout=5");
    row("a Unix socket, options handed on", "",
        "postgres:///samples?host=/run/pg&sslmode=disable&connect_timeout=2",
        "postgresql:///samples?host=/run/pg",
        "/run/pg|-1|samples|||sslmode='disable';connect_timeout='2'");
    row("a quote in an option", "postgresql:///s?application_name=o'k", "", "postgresql:///s",
        "|-1|s|||application_name='o\\'k';connect_timeout=5");
    row("refused: another scheme", "mysql://db/x", "", "");
    row("refused: no port", "postgresql://h:99999/x", "", "");
    row("refused: a \";\" in an option", "postgresql:///x?options=a;b", "", "");
    row("refused: a bad option name", "postgresql:///x?a%20b=1", "", "");
}

void TestSampleArchive::locations() {
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, shown);
    QFETCH(QString, connection);
    const ArchiveLocation where =
        ArchiveLocations::resolve(option, environment, QStringLiteral("/data"));
    QCOMPARE(where.usable(), !shown.isEmpty());
    if (!where.usable())
        return;
    QCOMPARE(where.shown(), shown);
    if (where.backend == ArchiveLocation::Backend::PostgreSQL)
        QCOMPARE(QStringList({where.host, QString::number(where.port), where.database, where.user,
                              where.password, where.connectOptions})
                     .join(QLatin1Char('|')),
                 connection);
}

// The records of an imported file are counted as the log table counts a
// download's: history lines only, not the titles, "Done ok" or noise.
void TestSampleArchive::recordsOfAFile() {
    QCOMPARE(countLogRecords(downloadFile(999)), 999);
    QCOMPARE(countLogRecords(downloadFile(0)), 0);
    QCOMPARE(countLogRecords(downloadFile(3) + "\r\n\x01garbage\r\n"), 3);
    QCOMPARE(countLogRecords(QByteArray()), 0);
}

QTEST_GUILESS_MAIN(TestSampleArchive)
#include "test_samplearchive.moc"
