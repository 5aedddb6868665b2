#pragma once

#include "data/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <memory>
#include <stdexcept>
#include <variant>

namespace sicom {

// How to reach a host database. Every value has the suite's default; the
// password and user name are settings rather than text baked into calls.
struct ConnectionSettings {
    QString database;                 // "/path/QOMA2024.FDB" (embedded) or "host:/path" / "host/port:path" (server)
    QString user = QStringLiteral("BVLQOMA8");
    QString password = QStringLiteral("mirt");
    QString role;                     // empty: no role
    QString charset = QStringLiteral("WIN1252"); // connection character set
    int dialect = 3;
    bool waitOnLocks = true;
    int lockTimeoutSeconds = 30;      // bound on a lock wait; 0 or less waits without a bound
    int connectTimeoutSeconds = 15;   // bound on reaching a server that does not answer; 0: the client's own
    QString clientLibrary;            // informative: the library the platform loads (libfbclient)
};

// A failure reported by the database or the client library. what() is the
// database's own text (the error translation looks for its fragments).
class DatabaseError : public std::runtime_error {
public:
    enum class Kind { General, LockConflict, ConnectionFailed, ClientLibraryMissing };
    DatabaseError(const QString &message, Kind kind = Kind::General, int sqlCode = 0,
                  QVector<long> codes = {});
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    int sqlCode() const { return m_sqlCode; }
    const QVector<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }

private:
    QString m_message;
    Kind m_kind;
    int m_sqlCode;
    QVector<long> m_codes;
};

// One column value as the database gave it. NUMERIC/DECIMAL come as exact
// Decimals; texts are decoded from the connection character set.
class Value {
public:
    using Storage = std::variant<std::monostate, qint64, Decimal, double, QString, QDate, QTime,
                                 QDateTime, QByteArray, bool>;
    Value() = default;
    Value(Storage v) : m_value(std::move(v)) {}
    Value(int v) : m_value(qint64(v)) {}
    Value(qint64 v) : m_value(v) {}
    Value(Decimal v) : m_value(v) {}
    Value(double v) : m_value(v) {}
    Value(const QString &v) : m_value(v) {}
    Value(const char *v) : m_value(QString::fromUtf8(v)) {}
    Value(QDate v) : m_value(v) {}
    Value(QTime v) : m_value(v) {}
    Value(QDateTime v) : m_value(v) {}
    Value(const QByteArray &v) : m_value(v) {}
    Value(bool v) : m_value(v) {}
    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const Storage &storage() const { return m_value; }

    // Text as a dataset shows it, independent of the machine's locale: numbers
    // with "." ("12.50" keeps the column's scale), dates "dd/MM/yyyy",
    // times "hh:mm:ss", timestamps "dd/MM/yyyy hh:mm:ss"; null gives "".
    QString text() const;
    // Whole number; null, text that is not a number and fractions give their
    // whole part or 0 (a dataset's AsInteger on null is 0).
    qint64 toInt() const;
    Decimal toDecimal() const;   // null gives 0
    double toDouble() const;     // null gives 0
    QDate toDate() const;        // null or not a date gives an invalid date
    QDateTime toDateTime() const;
    QByteArray toBytes() const;  // blobs and OCTETS texts; other kinds as their text in UTF-8
    bool toBool() const;

private:
    Storage m_value;
};

using Params = QVector<Value>;

class Connection;
class Transaction;
struct TransactionHandle;
struct CursorFactory;
class Cursor;
class Fields;

// One result column of a statement, declared by name as a member of a Fields
// set and read by the index the set resolves when the statement opens.
class Field {
public:
    Field(Fields *owner, const char *name);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;
    const QString &name() const { return m_name; }
    int index() const { return m_index; }

private:
    friend class Fields;
    QString m_name;
    int m_index = -1;
};

// The columns a generator reads from one statement:
//   struct PaymentFields : Fields { Field order{this, "ORDPG"}; Field value{this, "VLOP"}; };
// resolve() finds every one in the cursor as soon as it opens, so a misspelt
// name fails there, before any row (or the rare row that alone reads it).
class Fields {
public:
    Fields() = default;
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;
    // Raises a DatabaseError naming the columns the statement does not have.
    void resolve(const Cursor &cursor);

private:
    friend class Field;
    QList<Field *> m_fields;
};

// A forward-only stream of rows. Only the current row is held in memory.
class Cursor {
public:
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();

    // Moves to the next row; false at the end (the cursor then closes itself).
    bool next();
    int columnCount() const;
    QString columnName(int index) const;   // alias as the statement names it, upper case as stored
    int columnIndex(const QString &name) const; // -1 when absent; names compared without regard to case
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }
    // Value of the current row. A name the statement does not have raises a
    // DatabaseError naming the column.
    Value value(int index) const;
    Value value(const QString &name) const;
    Value operator[](const QString &name) const { return value(name); }
    Value operator[](const char *name) const { return value(QString::fromLatin1(name)); }
    Value operator[](int index) const { return value(index); }
    // A column of a resolved Fields set.
    Value operator[](const Field &field) const;
    qint64 rowsFetched() const;
    void close();

    struct Impl;

private:
    friend struct CursorFactory;
    explicit Cursor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// A statement that changes data, prepared once and run many times in one
// transaction (loading many rows without preparing each one).
class Statement {
public:
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    ~Statement();
    // Runs it with these parameters; gives the rows it changed.
    qint64 execute(const Params &params = {});
    struct Impl;

private:
    friend class Transaction;
    explicit Statement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

enum class TransactionMode { ReadOnly, ReadWrite };

// An explicit transaction. Commit failures raise; a transaction that is
// neither committed nor rolled back is rolled back when destroyed.
class Transaction {
public:
    Transaction(Transaction &&) noexcept;
    Transaction &operator=(Transaction &&) noexcept;
    ~Transaction();

    Cursor query(const QString &sql, const Params &params = {});
    // Runs a statement that returns no rows; gives the rows it changed.
    qint64 execute(const QString &sql, const Params &params = {});
    Statement prepare(const QString &sql);
    void commit();
    void rollback();
    bool isActive() const;

private:
    friend class Connection;
    struct Impl;
    explicit Transaction(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// One attachment to a host database, through the Firebird client's own
// interface. One connection per thread.
class Connection {
public:
    explicit Connection(ConnectionSettings settings);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open();
    void close();
    bool isOpen() const;
    const ConnectionSettings &settings() const { return m_settings; }

    Transaction begin(TransactionMode mode = TransactionMode::ReadWrite);
    // Convenience: a read-only read-committed transaction that lives as long as the cursor.
    Cursor query(const QString &sql, const Params &params = {});
    // Convenience: one statement in its own transaction, committed (and checked).
    qint64 execute(const QString &sql, const Params &params = {});

    // Creates a new empty database (default character set WIN1252) and leaves
    // this connection attached to it.
    void create(int pageSize = 8192, const QString &defaultCharset = QStringLiteral("WIN1252"));
    // Whether every commit waits for the disk (the default of a new database).
    // Building a database from a script is many small commits: it runs much
    // faster without, and the finished file is switched back.
    void setForcedWrites(bool on);
    // Runs a DDL/DML script: statements end with ";" (or the terminator SET
    // TERM sets); "--" and "/* */" comments; COMMIT lines commit. Each DDL
    // statement is committed as it runs so later statements see it.
    void runScript(const QString &script);

private:
    struct Impl;
    ConnectionSettings m_settings;
    std::unique_ptr<Impl> d;
};

// Splits a script into statements (exposed for tests).
QStringList SplitSqlScript(const QString &script);

// The folder of this user's embedded lock files under `parent`
// ("sicom-firebird-lock-<uid>"), created so that only the user can enter it.
// Its name can be guessed, so one already there is used only when it is a
// folder of this user that no one else can write to (it is then closed to
// others); anything else raises DatabaseError saying why. Exposed for tests.
QString PrivateLockFolder(const QString &parent);

} // namespace sicom
