// corvane-cli archive list | show ID -o FILE | import FILE...: what the sample
// archive holds, the bytes of one download as they were kept, and log files
// taken into it. Also the storing of every download `download` ends.
#include "clioutput.h"
#include "subcommands.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace ArchiveCommand {

namespace {

const char kHelp[] =
    "Usage: corvane-cli archive list [--json] [--pump SERIAL] [--archive ARCHIVE]\n"
    "       corvane-cli archive show ID -o FILE [--archive ARCHIVE]\n"
    "       corvane-cli archive import FILE... [--pump SERIAL] [--archive ARCHIVE]\n"
    "\n"
    "Every download that ends, in the window and in corvane-cli download, is kept\n"
    "in the sample archive: the pump's serial number and model, the time (UTC),\n"
    "user and host, how it ended, its records and the exact bytes \"Save Logs\"\n"
    "writes, with their SHA-256.\n"
    "\n"
    "  list             the downloads, newest first: id, pump, time, records, how\n"
    "                   it ended, SHA-256; with --json one object a line (id,\n"
    "                   pump_serial, pump_model, downloaded_at, user, host, ended,\n"
    "                   records, bytes, sha256)\n"
    "  show ID -o FILE  writes the bytes of download ID, unchanged, to FILE (- for\n"
    "                   standard output); they are checked against their SHA-256\n"
    "  import FILE...   keeps log files in the archive (all or none), as \"imported\",\n"
    "                   timed by each file's modification time; prints {\"id\",\n"
    "                   \"file\", \"records\", \"sha256\"} for each\n"
    "\n"
    "Options:\n"
    "  --archive ARCHIVE  an SQLite file, or postgresql://user:password@host:port/db\n"
    "                   (?host=/socket/folder for a Unix socket; other query keys\n"
    "                   go to libpq). Else the environment variable CORVANE_ARCHIVE,\n"
    "                   else archive.sqlite in Corvane's data folder\n"
    "                   (archive-demo.sqlite with --demo)\n"
    "  --pump SERIAL    list: only this pump's downloads; import: the pump's serial\n"
    "  --json           list: JSON Lines instead of a table\n"
    "\n"
    "list and show never change the archive; a missing archive lists as empty.\n"
    "Exit status: 0 done; 1 the archive is damaged, of a newer Corvane or cannot be\n"
    "reached, the download or a file is not there, or FILE cannot be written (the\n"
    "reason on standard error; the archive is left as it was); 2 usage error.\n";

// Bigger than any download the capture memo can hold.
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

int failed(Output& out, const QString& why) {
    out.progress(QStringLiteral("corvane-cli archive: ") + why);
    return Exit::kFailed;
}

QJsonObject toJson(const ArchivedDownload& d) {
    return {{QStringLiteral("id"), d.id},
            {QStringLiteral("pump_serial"), d.pumpSerial},
            {QStringLiteral("pump_model"), d.pumpModel},
            {QStringLiteral("downloaded_at"), d.downloadedAt.toString(Qt::ISODate)},
            {QStringLiteral("user"), d.user},
            {QStringLiteral("host"), d.host},
            {QStringLiteral("ended"), d.ended},
            {QStringLiteral("records"), d.records},
            {QStringLiteral("bytes"), d.byteCount},
            {QStringLiteral("sha256"), d.sha256}};
}

int list(const Options& o, Output& out) {
    SampleArchive archive(o.archive, SampleArchive::Mode::ReadOnly);
    constexpr int kPage = 500;
    for (int offset = 0;; offset += kPage) {
        const auto page = archive.list(offset, kPage, o.pump);
        if (!page.ok())
            return failed(out, page.error);
        if (offset == 0 && !o.json)
            out.line(QByteArrayLiteral("ID\tPUMP\tDOWNLOADED (UTC)\tRECORDS\tENDED\tSHA-256"));
        for (const ArchivedDownload& d : page.value) {
            if (o.json)
                out.json(toJson(d));
            else
                out.line(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                             .arg(d.id)
                             .arg(d.pumpSerial, d.downloadedAt.toString(Qt::ISODate))
                             .arg(d.records)
                             .arg(d.ended, d.sha256)
                             .toUtf8());
        }
        if (page.value.size() < kPage)
            return Exit::kDone;
    }
}

int show(const Options& o, Output& out) {
    SampleArchive archive(o.archive, SampleArchive::Mode::ReadOnly);
    const auto got = archive.fetch(o.id);
    if (!got.ok())
        return failed(out, got.error);
    if (o.output == QLatin1String("-")) {
        out.raw(got.value.bytes);
        return Exit::kDone;
    }
    // Replaces FILE only once the whole download is written.
    QSaveFile file(o.output);
    if (!file.open(QIODevice::WriteOnly) || file.write(got.value.bytes) != got.value.bytes.size() ||
        !file.commit())
        return failed(out, QStringLiteral("%1: %2").arg(o.output, file.errorString()));
    out.progress(QStringLiteral("Download #%1 (%2 bytes) written to %3")
                     .arg(o.id)
                     .arg(got.value.byteCount)
                     .arg(o.output));
    return Exit::kDone;
}

int import(const Options& o, Output& out) {
    QList<NewDownload> downloads;
    for (const QString& path : o.files) {
        const QFileInfo info(path);
        if (!info.isFile())
            return failed(out, QStringLiteral("%1: no such file").arg(path));
        if (info.size() > kMaxImportBytes)
            return failed(out, QStringLiteral("%1: larger than any download (%2 bytes)")
                                   .arg(path)
                                   .arg(info.size()));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return failed(out, QStringLiteral("%1: %2").arg(path, f.errorString()));
        NewDownload d;
        d.bytes = f.read(kMaxImportBytes + 1);
        if (f.error() != QFileDevice::NoError)
            return failed(out, QStringLiteral("%1: %2").arg(path, f.errorString()));
        d.pumpSerial = o.pump.value_or(QString());
        d.downloadedAt = info.lastModified().toUTC();
        d.user = ArchiveIdentity::userName();
        d.host = ArchiveIdentity::hostName();
        d.ended = ArchiveEnding::kImported;
        d.records = countLogRecords(d.bytes);
        downloads << d;
    }
    SampleArchive archive(o.archive);
    const auto stored = archive.store(downloads);
    if (!stored.ok())
        return failed(out, stored.error);
    for (int i = 0; i < downloads.size(); ++i)
        out.json({{QStringLiteral("id"), stored.value[i]},
                  {QStringLiteral("file"), QFileInfo(o.files[i]).absoluteFilePath()},
                  {QStringLiteral("records"), downloads[i].records},
                  {QStringLiteral("sha256"), SampleArchive::sha256(downloads[i].bytes)}});
    return Exit::kDone;
}

} // namespace

const Subcommand kSubcommand = {
    "archive",
    "archive (list [--json] [--pump SERIAL] | show ID -o FILE | import FILE... [--pump SERIAL]) "
    "[--archive ARCHIVE]",
    "archive list|show|import",
    "the sample archive: list downloads, write one out, import log files",
    kHelp,
    &main};

std::optional<ArchiveLocation> location(const QString& option, bool demo, QString* error) {
    ArchiveLocation where = ArchiveLocations::fromEnvironment(option, demo);
    if (!option.isEmpty() && !where.usable()) {
        *error = QStringLiteral("--archive: ") + where.error;
        return std::nullopt;
    }
    return where;
}

std::optional<Options> parse(const QStringList& args, QString* error) {
    if (args.isEmpty()) {
        *error = QStringLiteral("list, show or import?");
        return std::nullopt;
    }
    Options o;
    const QString& action = args.first();
    if (action == QLatin1String("list")) {
        o.action = Action::List;
    } else if (action == QLatin1String("show")) {
        o.action = Action::Show;
    } else if (action == QLatin1String("import")) {
        o.action = Action::Import;
    } else {
        *error = QStringLiteral("unknown action \"%1\": list, show or import").arg(action);
        return std::nullopt;
    }
    // The options through the common reader; what is no option (ID, the
    // files) is taken apart first. "--" ends the options.
    QStringList optionArgs;
    QStringList plain;
    bool optionsEnded = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            plain << a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else {
            optionArgs << a;
            const bool takesValue = a == QLatin1String("--archive") ||
                                    a == QLatin1String("--pump") || a == QLatin1String("-o");
            if (takesValue && i + 1 < args.size())
                optionArgs << args[++i];
        }
    }
    QList<OptionSpec> accepted = {{QStringLiteral("--archive"), true}};
    if (o.action == Action::List)
        accepted << OptionSpec{QStringLiteral("--json"), false}
                 << OptionSpec{QStringLiteral("--pump"), true};
    if (o.action == Action::Show)
        accepted << OptionSpec{QStringLiteral("-o"), true};
    if (o.action == Action::Import)
        accepted << OptionSpec{QStringLiteral("--pump"), true};
    const auto parsed = parseArgs(optionArgs, accepted, error);
    if (!parsed)
        return std::nullopt;
    o.json = parsed->has(QStringLiteral("--json"));
    if (parsed->has(QStringLiteral("--pump")))
        o.pump = parsed->value(QStringLiteral("--pump"));

    if (o.action == Action::Show) {
        bool ok = false;
        o.id = plain.size() == 1 ? plain[0].toLongLong(&ok) : 0;
        if (!ok || o.id <= 0) {
            *error = QStringLiteral("show wants one download ID (a number from archive list)");
            return std::nullopt;
        }
        o.output = parsed->value(QStringLiteral("-o"));
        if (o.output.isEmpty()) {
            *error = QStringLiteral("show wants -o FILE, or -o - for standard output");
            return std::nullopt;
        }
    } else if (o.action == Action::Import) {
        if (plain.isEmpty()) {
            *error = QStringLiteral("import wants one or more log files");
            return std::nullopt;
        }
        o.files = plain;
    } else if (!plain.isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(plain.first());
        return std::nullopt;
    }
    const auto where = location(parsed->value(QStringLiteral("--archive")), false, error);
    if (!where)
        return std::nullopt;
    o.archive = *where;
    return o;
}

int run(const Options& options, Output& out) {
    if (!options.archive.usable())
        return failed(out, options.archive.error);
    switch (options.action) {
    case Action::List:
        return list(options, out);
    case Action::Show:
        return show(options, out);
    case Action::Import:
        return import(options, out);
    }
    return Exit::kUsage;
}

int main(const QStringList& args, Output& out) {
    return parseThenRun(args, out, kSubcommand, &parse, &run);
}

qint64 keepDownload(const ArchiveLocation& where, const NewDownload& download, Output& out) {
    SampleArchive archive(where);
    const auto stored = archive.store(download);
    if (!stored.ok()) {
        out.progress(QStringLiteral("The download was not archived: ") + stored.error);
        return 0;
    }
    out.progress(QStringLiteral("Kept in the archive %1 as download #%2")
                     .arg(where.shown())
                     .arg(stored.value));
    return stored.value;
}

} // namespace ArchiveCommand
