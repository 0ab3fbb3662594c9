#pragma once
// The history store on a PostgreSQL server: the connection URI, the server's schema and the
// session that shows one controller's rows under the table names the store's SQL uses.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace history::pg {

// postgresql://user[:password]@host[:port]/db[?host=/socket/dir] (also postgres://).
struct Uri {
    QString user, password, host, db;
    int port = -1;
};

bool isUri(const QString &text);
// Nullopt with `error` naming what is wrong (never the password).
std::optional<Uri> parseUri(const QString &text, QString *error);
// The URI with its password left out, for messages.
QString shown(const QString &text);

// Creates or migrates the schema (Write), checks its version, and makes the session's views of
// controller `key`; `controllerId` gets its id. Errors name `where`.
bool prepareSession(QSqlDatabase &db, const QString &key, bool write, const QString &where, qint64 *controllerId,
                    QString *error);
// The session's views of a known controller (again on a new connection); a reader's session
// then refuses every write.
bool controllerViews(QSqlDatabase &db, qint64 controllerId, bool readOnly, QString *error);

}   // namespace history::pg
