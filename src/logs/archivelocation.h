// Where the sample archive lives: an SQLite file on this machine, or a lab's
// shared PostgreSQL database. The place is taken from --archive, else from
// the CORVANE_ARCHIVE environment variable, else it is archive.sqlite in the
// user's data folder. A place that cannot be used carries the reason, so a
// download still goes on and the user is told why it was not archived.
#pragma once

#include <QString>

struct ArchiveLocation {
    enum class Backend { SQLite, PostgreSQL };
    Backend backend = Backend::SQLite;
    QString path; // SQLite: the database file, absolute

    // PostgreSQL. `host` is a host name, or the folder of the server's Unix
    // socket (it begins with "/"); empty: libpq's default.
    QString host;
    int port = -1; // -1: libpq's default
    QString database;
    QString user;
    QString password;
    // Further libpq connection options, "key=value;key=value" as QPSQL takes them.
    QString connectOptions;

    // Why this place cannot be used; empty when it can.
    QString error;

    bool usable() const { return error.isEmpty(); }
    // For messages: the file, or the URL without its password.
    QString shown() const;
};

namespace ArchiveLocations {

inline const char kEnvironment[] = "CORVANE_ARCHIVE";
inline const QString kFileName = QStringLiteral("archive.sqlite");
// A demo session keeps its downloads apart from the real pump's.
inline const QString kDemoFileName = QStringLiteral("archive-demo.sqlite");

// `text` is a file path (relative ones are taken from the current folder) or
// a URL postgresql://user:password@host:port/database?host=/socket/dir&key=value
// ("postgres://" too). Query keys other than host, port, user, password and
// dbname are handed on to libpq as connection options.
ArchiveLocation parse(const QString& text);

// The first of `option`, `environment` that is not empty, else `fileName`
// in `dataFolder`.
ArchiveLocation resolve(const QString& option, const QString& environment,
                        const QString& dataFolder, const QString& fileName = kFileName);

// resolve() with CORVANE_ARCHIVE and the application's data folder
// (QStandardPaths::AppDataLocation); kDemoFileName for a demo session.
ArchiveLocation fromEnvironment(const QString& option, bool demo = false);

} // namespace ArchiveLocations
