// The only file that speaks the Firebird client's interface.
#include "data/Database.h"

#include "data/Windows1252.h"

#include <QStringDecoder>

#include <firebird/Interface.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>

namespace sicom {

using namespace Firebird;

namespace {

// Fetched on the first call only, through a function-local static whose initialisation C++ runs
// once even with several threads; every status, utility, dispatcher and builder object in this
// file comes from this one master.
IMaster *Master()
{
    static IMaster *master = fb_get_master_interface();
    return master;
}

// The session's runtime folder when it has one of this user's, otherwise the
// temporary folder (a runtime folder inherited from another user, as through
// setpriv, is passed over).
QString LockFolderParent()
{
    // The runtime folder is accepted only when it is an absolute path to an existing folder owned
    // by the current user id; an unset variable gives an empty, non-absolute path and so falls
    // through to the temporary folder.
    const QFileInfo runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (runtime.isAbsolute() && runtime.isDir() && runtime.ownerId() == ::getuid())
        return runtime.absoluteFilePath();
    return QDir::tempPath();
}

// Embedded engines keep their lock files in a folder that must be writable by
// the user; the library's default is shared and may belong to root. A user who
// has not chosen a folder gets one of their own. A failure is retried on the
// next connection.
void PrepareEmbeddedLockFolder()
{
    // If PrivateLockFolder throws, the exception leaves call_once without marking the flag, so the
    // lambda runs again on the next embedded connection; once it returns normally it never runs
    // again in this process.
    static std::once_flag once;
    std::call_once(once, [] {
        // A folder the user already chose through the environment is left alone.
        if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
            return;
        const QString shared = QStringLiteral("/tmp/firebird");
        const QFileInfo info(shared);
        // Nothing is changed when the shared folder does not exist yet (the engine can create it)
        // or is writable by this user; only a shared folder that exists and is not writable leads
        // to a private one.
        if (!info.exists() || info.isWritable())
            return;
        // Set in the process environment before any attach, so the engine started by the attach
        // reads it.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(PrivateLockFolder(LockFolderParent())));
    });
}

QString StatusText(IStatus *status)
{
    // formatStatus writes a terminated string of at most the buffer's size, so longer status texts
    // come back cut at 4096 bytes.
    char buffer[4096];
    Master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, status);
    // The texts of the messages are ASCII, but their arguments (the text of
    // an exception the suite raises, "Operação não permitida...") come in the
    // connection's character set: what is not UTF-8 is Windows-1252.
    const QByteArray bytes(buffer);
    // The whole buffer is first decoded as UTF-8; a single invalid sequence anywhere makes the
    // whole text fall back to Windows-1252 rather than mixing the two.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return (utf8.hasError() ? FromWindows1252(bytes) : text).trimmed();
}

// The error vector is a run of tag/argument pairs ending at isc_arg_end; only the codes under
// isc_arg_gds are kept, in order, so ErrorFromStatus and DatabaseError::hasCode can look for
// specific engine codes.
QVector<long> StatusCodes(IStatus *status)
{
    QVector<long> codes;
    const intptr_t *v = status->getErrors();
    // A null vector gives an empty list of codes.
    while (v && *v != isc_arg_end) {
        const intptr_t tag = *v++;
        const intptr_t arg = *v++;
        // isc_arg_cstring is the one tag that takes two words after it, so the extra increment
        // keeps the walk aligned on the next tag.
        if (tag == isc_arg_gds)
            codes.append(long(arg));
        else if (tag == isc_arg_cstring)
            ++v; // length, pointer
    }
    return codes;
}

// The loop overwrites kind on every matching code, so the last matching code decides: codes [lock
// conflict, network error] give ConnectionFailed, [network error, deadlock] give LockConflict, and
// a vector with neither family stays General.
DatabaseError ErrorFromStatus(IStatus *status, const QString &context = {})
{
    QString text = StatusText(status);
    const QVector<long> codes = StatusCodes(status);
    const int sqlCode = isc_sqlcode(status->getErrors());
    auto kind = DatabaseError::Kind::General;
    for (long code : codes) {
        if (code == isc_lock_conflict || code == isc_update_conflict || code == isc_deadlock
            || code == isc_lock_timeout)
            kind = DatabaseError::Kind::LockConflict;
        else if (code == isc_network_error || code == isc_io_error || code == isc_unavailable
                 || code == isc_login)
            kind = DatabaseError::Kind::ConnectionFailed;
    }
    // The context (usually the SQL from ContextFor) goes on its own line before the engine's text,
    // so the message reads context first.
    if (!context.isEmpty())
        text = context + QLatin1Char('\n') + text;
    return DatabaseError(text, kind, sqlCode, codes);
}

// Runs a call on the client's interface and turns its failure into our error.
// The status object is given back on every path (a cursor makes a call per
// row: a status kept each time would grow the process row by row).
template <typename F>
auto Call(F &&f, const QString &context = {}) -> decltype(f(std::declval<ThrowStatusWrapper &>()))
{
    // A fresh status is taken on every call and disposed by the Disposer's destructor, which runs
    // after a normal return, after an FbException has been turned into a DatabaseError, and after
    // any other exception f lets out.
    ThrowStatusWrapper status(Master()->getStatus());
    struct Disposer {
        ThrowStatusWrapper &status;
        ~Disposer() { status.dispose(); }
    } disposer{status};
    // Only FbException is translated; a DatabaseError thrown inside f (InputMessage's
    // parameter-count check, Cursor::decode's unsupported type) passes through unchanged and does
    // not receive the context.
    try {
        return f(status);
    } catch (const FbException &e) {
        throw ErrorFromStatus(e.getStatus(), context);
    }
}

// Names are compared in upper case, so "utf8" and "UTF8" give the same id; a name missing from the
// table gives 0, the same as NONE.
unsigned CharsetId(const QString &name)
{
    static const QHash<QString, unsigned> ids = {
        {QStringLiteral("NONE"), 0},       {QStringLiteral("OCTETS"), 1},
        {QStringLiteral("ASCII"), 2},      {QStringLiteral("UNICODE_FSS"), 3},
        {QStringLiteral("UTF8"), 4},       {QStringLiteral("ISO8859_1"), 21},
        {QStringLiteral("WIN1252"), 53},
    };
    return ids.value(name.toUpper(), 0);
}

// Text to and from the bytes of the connection character set.
struct TextCodec {
    // Only a connection whose character set is UTF8 uses UTF-8; every other character set,
    // including NONE and ISO8859_1, is read and written as Windows-1252.
    bool utf8 = false;
    QByteArray encode(const QString &text) const { return utf8 ? text.toUtf8() : ToWindows1252(text); }
    QString decode(const char *data, int size) const
    {
        // fromRawData does not copy, so data must stay valid for the call; the decoded QString is
        // built before returning and does not refer to it afterwards.
        const QByteArray bytes = QByteArray::fromRawData(data, size);
        return utf8 ? QString::fromUtf8(bytes) : FromWindows1252(bytes);
    }
};

// Character set id of OCTETS, the same value as in CharsetId's table; text columns and parameters
// with this id are carried as raw bytes, not through the codec.
constexpr unsigned kOctets = 1;

// simplified() turns line breaks and runs of spaces into single spaces, so a multi-line statement
// reads on one line; past 300 characters it is cut to the first 300 plus "...", so a
// 1000-character statement shows 303.
QString ContextFor(const QString &sql)
{
    QString shown = sql.simplified();
    if (shown.size() > 300)
        shown = shown.left(300) + QStringLiteral("...");
    return QStringLiteral("Comando: ") + shown;
}

} // namespace

// ---------------------------------------------------------------- errors, values

DatabaseError::DatabaseError(const QString &message, Kind kind, int sqlCode, QVector<long> codes)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_kind(kind)
    , m_sqlCode(sqlCode)
    , m_codes(std::move(codes))
{
}

// Turns any stored alternative into display text: null is empty, a Decimal is printed with its own
// scale, a double with up to 15 significant digits, dates and times in day/month/year and 24-hour
// forms, bytes read as UTF-8 and booleans as "True" or "False".
QString Value::text() const
{
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(const Decimal &v) const { return v.toString(v.scale()); }
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QString &v) const { return v; }
        QString operator()(QDate v) const { return v.toString(QStringLiteral("dd/MM/yyyy")); }
        QString operator()(QTime v) const { return v.toString(QStringLiteral("hh:mm:ss")); }
        QString operator()(const QDateTime &v) const
        {
            return v.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        QString operator()(const QByteArray &v) const { return QString::fromUtf8(v); }
        QString operator()(bool v) const { return v ? QStringLiteral("True") : QStringLiteral("False"); }
    };
    return std::visit(Visitor{}, m_value);
}

// Integers are returned as they are, a Decimal is divided by the units of one at the same scale, a
// double and the integer division both drop the fraction toward zero, and any other alternative,
// or text that Decimal::parse rejects, gives 0.
qint64 Value::toInt() const
{
    if (auto v = std::get_if<qint64>(&m_value))
        return *v;
    if (auto v = std::get_if<Decimal>(&m_value))
        return v->units() / Decimal(1, 0).rescaled(v->scale()).units();
    if (auto v = std::get_if<double>(&m_value))
        return qint64(*v);
    if (auto v = std::get_if<bool>(&m_value))
        return *v ? 1 : 0;
    // Text is parsed as a Decimal and then converted by the Decimal branch above, through a
    // temporary Value.
    if (auto v = std::get_if<QString>(&m_value)) {
        if (auto d = Decimal::parse(*v))
            return Value(*d).toInt();
    }
    return 0;
}

// A double goes through text with six decimals, so digits past the sixth decimal are rounded away;
// text that does not parse, and every alternative not listed here, give a default Decimal.
Decimal Value::toDecimal() const
{
    if (auto v = std::get_if<Decimal>(&m_value))
        return *v;
    if (auto v = std::get_if<qint64>(&m_value))
        return Decimal::fromInt(*v);
    if (auto v = std::get_if<double>(&m_value))
        return Decimal::parse(QString::number(*v, 'f', 6)).value_or(Decimal());
    if (auto v = std::get_if<QString>(&m_value))
        return Decimal::parse(*v).value_or(Decimal());
    return {};
}

// A double keeps its own value; every other alternative goes through toDecimal, so text, integers
// and decimals all convert the same way.
double Value::toDouble() const
{
    if (auto v = std::get_if<double>(&m_value))
        return *v;
    return toDecimal().toDouble();
}

// Text is trimmed and tried against three formats in order, and the first valid date wins; a
// date-time gives its date part, and everything else, or text matching no format, gives an invalid
// QDate.
QDate Value::toDate() const
{
    if (auto v = std::get_if<QDate>(&m_value))
        return *v;
    if (auto v = std::get_if<QDateTime>(&m_value))
        return v->date();
    if (auto v = std::get_if<QString>(&m_value)) {
        for (const auto &format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd"),
                                   QStringLiteral("dd.MM.yyyy")}) {
            const QDate d = QDate::fromString(v->trimmed(), format);
            if (d.isValid())
                return d;
        }
    }
    return {};
}

// Anything that toDate can read becomes that date at midnight; otherwise an invalid QDateTime is
// returned.
QDateTime Value::toDateTime() const
{
    if (auto v = std::get_if<QDateTime>(&m_value))
        return *v;
    const QDate d = toDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Bytes come back unchanged; every other alternative is its display text in UTF-8, whatever the
// connection's character set.
QByteArray Value::toBytes() const
{
    if (auto v = std::get_if<QByteArray>(&m_value))
        return *v;
    return text().toUtf8();
}

// A stored boolean is returned as is; anything else is true when toInt gives a non-zero value, so
// text "0" or an unparsable text is false.
bool Value::toBool() const
{
    if (auto v = std::get_if<bool>(&m_value))
        return *v;
    return toInt() != 0;
}

// ---------------------------------------------------------------- attachment and transaction handles

// Shared by the connection, its transactions and their cursors, so a cursor
// never outlives what it reads from.
struct AttachmentHandle {
    // Owned by this handle; the destructor detaches. A detach that succeeds also releases the
    // interface object, so release is called only when the detach throws.
    IAttachment *attachment = nullptr;
    // Set once by NewHandle from the connection's character set and used for every statement text,
    // text parameter, text column and text blob of this attachment.
    TextCodec codec;
    unsigned charsetId = 0;
    // Replaced by NewHandle with the configured dialect and passed to every prepare.
    int dialect = 3;
    ~AttachmentHandle()
    {
        if (attachment) {
            ThrowStatusWrapper status(Master()->getStatus());
            try {
                attachment->detach(&status);
            } catch (const FbException &) {
                attachment->release();
            }
            status.dispose();
        }
    }
};

// Holds a share of the attachment so the attachment is not detached while this transaction, or any
// cursor or statement sharing it, is still alive.
struct TransactionHandle {
    std::shared_ptr<AttachmentHandle> att;
    ITransaction *transaction = nullptr;
    ~TransactionHandle() { rollbackQuietly(); }
    // Setting transaction to null makes a second call, and the destructor after a commit, do
    // nothing; errors are swallowed, and after a rollback that throws the object is released
    // rather than left behind.
    void rollbackQuietly()
    {
        if (!transaction)
            return;
        ThrowStatusWrapper status(Master()->getStatus());
        try {
            transaction->rollback(&status);
        } catch (const FbException &) {
            transaction->release();
        }
        status.dispose();
        transaction = nullptr;
    }
};

namespace {

// Input message built from our values: each parameter gets the type of the
// value given, and the database converts it to what the statement expects.
class InputMessage {
public:
    // Builds the parameter message for one execution: the count must equal the statement's
    // parameter count, otherwise a DatabaseError is thrown before anything else is built.
    InputMessage(ThrowStatusWrapper &status, TransactionHandle &tx, IStatement *statement,
                 const Params &params)
    {
        IMessageMetadata *declared = statement->getInputMetadata(&status);
        const unsigned count = declared->getCount(&status);
        if (count != unsigned(params.size())) {
            declared->release();
            throw DatabaseError(QStringLiteral("O comando espera %1 parâmetro(s) e recebeu %2.")
                                    .arg(count)
                                    .arg(params.size()));
        }
        // With no parameters no metadata or buffer is built, so metadata() and buffer() both give
        // null, which is what execute and openCursor expect for a statement without input.
        if (count == 0) {
            declared->release();
            return;
        }
        // The builder starts from the declared message; describe changes the type of each
        // non-null, non-blob slot, and encoded carries each parameter's bytes from describe to
        // fill, since the declared length depends on them.
        IMetadataBuilder *builder = declared->getBuilder(&status);
        QVector<QByteArray> encoded(count);
        for (unsigned i = 0; i < count; ++i)
            describe(status, tx, builder, declared, i, params[int(i)], encoded[int(i)]);
        declared->release();
        m_metadata = builder->getMetadata(&status);
        builder->release();
        // The buffer is sized from the rebuilt metadata, after every type change, and zeroed so
        // any slot fill does not write holds zeros.
        m_buffer.resize(m_metadata->getMessageLength(&status));
        m_buffer.fill('\0');
        for (unsigned i = 0; i < count; ++i)
            fill(status, i, params[int(i)], encoded[int(i)]);
    }
    ~InputMessage()
    {
        if (m_metadata)
            m_metadata->release();
    }
    IMessageMetadata *metadata() const { return m_metadata; }
    void *buffer() { return m_buffer.isEmpty() ? nullptr : m_buffer.data(); }

private:
    void describe(ThrowStatusWrapper &status, TransactionHandle &tx, IMetadataBuilder *builder,
                  IMessageMetadata *declared, unsigned i, const Value &value, QByteArray &encoded)
    {
        // The low bit of a type is the nullable flag; clearing it lets the type be compared with
        // SQL_BLOB.
        const unsigned declaredType = declared->getType(&status, i) & ~1u;
        if (value.isNull())
            return; // keep the declared type; only the null flag is set
        // A blob parameter is written into a new blob inside the same transaction before
        // execution; bytes go in unchanged, any other value as its display text in the
        // connection's character set.
        if (declaredType == SQL_BLOB) {
            encoded = std::holds_alternative<QByteArray>(value.storage())
                          ? value.toBytes()
                          : tx.att->codec.encode(value.text());
            m_blobIds.insert(i, createBlob(status, tx, encoded));
            return; // blob id goes in the declared slot
        }
        // Every changed slot is marked nullable (type | 1) so it has a null flag that fill can
        // set; scale is 0 except for decimals.
        auto setFixed = [&](unsigned type, unsigned length, int scale = 0) {
            builder->setType(&status, i, type | 1);
            builder->setLength(&status, i, length);
            builder->setScale(&status, i, scale);
        };
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    setFixed(SQL_INT64, 8);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    // A decimal goes as a 64-bit integer with a negative scale, the same form
                    // decode reads back: a column value read as Decimal(12345, 2) from an integer
                    // with scale -2 is sent again as 12345 with scale -2.
                    setFixed(SQL_INT64, 8, -v.scale());
                } else if constexpr (std::is_same_v<T, double>) {
                    setFixed(SQL_DOUBLE, 8);
                } else if constexpr (std::is_same_v<T, bool>) {
                    setFixed(SQL_BOOLEAN, 1);
                } else if constexpr (std::is_same_v<T, QDate>) {
                    setFixed(SQL_TYPE_DATE, 4);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    setFixed(SQL_TYPE_TIME, 4);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    setFixed(SQL_TIMESTAMP, 8);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    encoded = v;
                    // A zero declared length is avoided by using 1 for empty data; fill still
                    // writes the real length, 0, in the prefix.
                    setFixed(SQL_VARYING, unsigned(qMax<qsizetype>(1, v.size())));
                    builder->setCharSet(&status, i, kOctets);
                } else {
                    // Text, and any alternative not listed above, is encoded with the connection's
                    // codec and tagged with the connection's character set id, so the database
                    // converts it like text typed in that character set.
                    encoded = tx.att->codec.encode(value.text());
                    setFixed(SQL_VARYING, unsigned(qMax<qsizetype>(1, encoded.size())));
                    builder->setCharSet(&status, i, tx.att->charsetId);
                }
            },
            value.storage());
    }

    // Writes the bytes in segments of at most 32768 bytes: 70000 bytes go as 32768, 32768 and
    // 4464. Empty input gives a blob with no segments; the id returned is filled in by createBlob.
    ISC_QUAD createBlob(ThrowStatusWrapper &status, TransactionHandle &tx, const QByteArray &bytes)
    {
        ISC_QUAD id{};
        IBlob *blob = tx.att->attachment->createBlob(&status, tx.transaction, &id, 0, nullptr);
        for (qsizetype at = 0; at < bytes.size(); at += 32768) {
            const auto size = unsigned(qMin<qsizetype>(32768, bytes.size() - at));
            blob->putSegment(&status, size, bytes.constData() + at);
        }
        blob->close(&status);
        return id;
    }

    // Offsets come from the rebuilt metadata, so each value is written in the form describe chose
    // for its slot; a null value only sets the flag to -1, and every other value sets it to 0.
    void fill(ThrowStatusWrapper &status, unsigned i, const Value &value, const QByteArray &encoded)
    {
        char *data = m_buffer.data() + m_metadata->getOffset(&status, i);
        auto *nullFlag = reinterpret_cast<short *>(m_buffer.data() + m_metadata->getNullOffset(&status, i));
        if (value.isNull()) {
            *nullFlag = -1;
            return;
        }
        *nullFlag = 0;
        // Blob parameters already have their data in the blob created by describe; only the 8-byte
        // id goes in the slot.
        if (m_blobIds.contains(i)) {
            const ISC_QUAD id = m_blobIds.value(i);
            std::memcpy(data, &id, sizeof id);
            return;
        }
        IUtil *util = Master()->getUtilInterface();
        std::visit(
            [&](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, qint64>) {
                    std::memcpy(data, &v, 8);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    const qint64 units = v.units();
                    std::memcpy(data, &units, 8);
                } else if constexpr (std::is_same_v<T, double>) {
                    std::memcpy(data, &v, 8);
                } else if constexpr (std::is_same_v<T, bool>) {
                    *data = v ? 1 : 0;
                } else if constexpr (std::is_same_v<T, QDate>) {
                    const ISC_DATE d = util->encodeDate(unsigned(v.year()), unsigned(v.month()), unsigned(v.day()));
                    std::memcpy(data, &d, sizeof d);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    // The engine counts time fractions in tenths of a millisecond, hence the
                    // factor of 10: 250 ms is stored as 2500.
                    const ISC_TIME t = util->encodeTime(unsigned(v.hour()), unsigned(v.minute()),
                                                        unsigned(v.second()), unsigned(v.msec()) * 10);
                    std::memcpy(data, &t, sizeof t);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    ISC_TIMESTAMP ts;
                    const QDate d = v.date();
                    const QTime t = v.time();
                    ts.timestamp_date = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                    ts.timestamp_time = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                         unsigned(t.second()), unsigned(t.msec()) * 10);
                    std::memcpy(data, &ts, sizeof ts);
                } else {
                    // A varying slot is a 2-byte length followed by the bytes; the length comes
                    // from the encoded data, which fits because describe declared the slot with
                    // that same size.
                    const auto length = static_cast<unsigned short>(encoded.size());
                    std::memcpy(data, &length, 2);
                    std::memcpy(data + 2, encoded.constData(), size_t(encoded.size()));
                }
            },
            value.storage());
    }

    // Built only when the statement has parameters and released by the destructor; the buffer and
    // blob ids depend on it for offsets.
    IMessageMetadata *m_metadata = nullptr;
    QByteArray m_buffer;
    // Parameter positions whose value was written into a new blob, mapped to that blob's id.
    QHash<unsigned, ISC_QUAD> m_blobIds;
};

// Output column description copied from the metadata once in describe, so decode reads offsets and
// types without calling the engine again for each value.
struct Column {
    QString name;
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

} // namespace

// ---------------------------------------------------------------- cursor

struct CursorFactory {
    // Builds a Cursor over a transaction that already exists; Connection::query passes true so the
    // cursor commits its own read-only transaction when released, and Transaction::query passes
    // false.
    static Cursor open(const std::shared_ptr<TransactionHandle> &tx, bool ownsTransaction, const QString &sql,
                       const Params &params);
};

// State of one open cursor: it keeps a share of the transaction (and so of the attachment), the
// prepared statement, the engine's result set and one row buffer that each fetch overwrites.
struct Cursor::Impl {
    std::shared_ptr<TransactionHandle> tx;
    bool ownsTransaction = false; // a convenience query commits its own read-only transaction
    IStatement *statement = nullptr;
    IResultSet *resultSet = nullptr;
    IMessageMetadata *metadata = nullptr;
    QVector<Column> columns;
    QHash<QString, int> index;
    QByteArray buffer;
    bool singleRowPending = false; // EXECUTE PROCEDURE: the one row is already in the buffer
    bool onRow = false;
    // Counts every row next() has moved onto, including the single row of a non-select statement.
    qint64 fetched = 0;
    QString sql;

    ~Impl() { release(); }

    // Gives back in order the result set, the statement, the metadata and then the transaction
    // share. When close or free throws, the pointer is still set, so release() frees the object
    // instead; when it succeeds, the engine has already freed it.
    void release()
    {
        ThrowStatusWrapper status(Master()->getStatus());
        auto quietly = [&](auto fn) {
            try {
                fn();
            } catch (const FbException &) {
            }
        };
        if (resultSet) {
            quietly([&] { resultSet->close(&status); resultSet = nullptr; });
            if (resultSet)
                resultSet->release();
            resultSet = nullptr;
        }
        if (statement) {
            quietly([&] { statement->free(&status); statement = nullptr; });
            if (statement)
                statement->release();
            statement = nullptr;
        }
        if (metadata) {
            metadata->release();
            metadata = nullptr;
        }
        // For a cursor that owns its transaction, a successful commit nulls the pointer and
        // rollbackQuietly then does nothing; a commit that throws leaves it set, so it is rolled
        // back.
        if (ownsTransaction && tx && tx->transaction) {
            quietly([&] { tx->transaction->commit(&status); tx->transaction = nullptr; });
            tx->rollbackQuietly();
        }
        // Dropping this share may destroy the transaction handle and, with it, the attachment,
        // when this cursor held the last references.
        tx.reset();
        status.dispose();
        onRow = false;
    }

    // Copies each column's name, type with the nullable bit cleared, scale, length, character set,
    // subtype and offsets, then sizes the row buffer to the whole output message.
    void describe(ThrowStatusWrapper &status)
    {
        const unsigned count = metadata->getCount(&status);
        columns.resize(int(count));
        for (unsigned i = 0; i < count; ++i) {
            Column &c = columns[int(i)];
            // The alias is preferred, so "SELECT A AS TOTAL" is found as TOTAL; a column without
            // an alias falls back to its field name.
            c.name = QString::fromUtf8(metadata->getAlias(&status, i));
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(metadata->getField(&status, i));
            c.type = metadata->getType(&status, i) & ~1u;
            c.scale = metadata->getScale(&status, i);
            c.length = metadata->getLength(&status, i);
            c.charset = metadata->getCharSet(&status, i);
            c.subType = metadata->getSubType(&status, i);
            c.offset = metadata->getOffset(&status, i);
            c.nullOffset = metadata->getNullOffset(&status, i);
            // Names are indexed in upper case, and when two columns share a name the first one is
            // kept: two columns named ID both look up to the first.
            const QString key = c.name.toUpper();
            if (!index.contains(key))
                index.insert(key, int(i));
        }
        buffer.resize(metadata->getMessageLength(&status));
    }

    // A non-zero null flag gives a null Value. Integer columns with a negative scale become
    // decimals: an integer 12345 with scale -2 becomes Decimal(12345, 2), and with scale 0 it
    // stays a plain qint64.
    Value decode(int i) const
    {
        const Column &c = columns[i];
        const char *data = buffer.constData() + c.offset;
        if (*reinterpret_cast<const short *>(buffer.constData() + c.nullOffset))
            return {};
        IUtil *util = Master()->getUtilInterface();
        auto integer = [&](qint64 v) -> Value {
            return c.scale < 0 ? Value(Decimal(v, -c.scale)) : Value(v);
        };
        switch (c.type) {
        case SQL_TEXT:
            // A CHAR column is read over its whole byte length, so the trailing spaces the engine
            // pads it with stay in the text.
            return textValue(data, int(c.length), c.charset);
        case SQL_VARYING: {
            unsigned short length;
            std::memcpy(&length, data, 2);
            return textValue(data + 2, length, c.charset);
        }
        case SQL_SHORT: {
            qint16 v;
            std::memcpy(&v, data, 2);
            return integer(v);
        }
        case SQL_LONG: {
            qint32 v;
            std::memcpy(&v, data, 4);
            return integer(v);
        }
        case SQL_INT64: {
            qint64 v;
            std::memcpy(&v, data, 8);
            return integer(v);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, data, 4);
            return double(v);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, data, 8);
            return v;
        }
        case SQL_BOOLEAN:
            return bool(*data);
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, data, sizeof d);
            return decodeDate(util, d);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, data, sizeof t);
            return decodeTime(util, t);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof ts);
            return QDateTime(decodeDate(util, ts.timestamp_date), decodeTime(util, ts.timestamp_time));
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            return readBlob(id, c);
        }
        default:
            // A column type not handled above is reported only when a value of that column is
            // read, not when the cursor is opened.
            throw DatabaseError(QStringLiteral("Tipo de coluna não suportado (%1) em %2").arg(c.type).arg(c.name));
        }
    }

    Value textValue(const char *data, int size, unsigned charset) const
    {
        // OCTETS text is returned as bytes; every other character set goes through the
        // attachment's codec, whatever the column's own character set.
        if (charset == kOctets)
            return QByteArray(data, size);
        return tx->att->codec.decode(data, size);
    }

    static QDate decodeDate(IUtil *util, ISC_DATE d)
    {
        unsigned y, m, day;
        util->decodeDate(d, &y, &m, &day);
        return QDate(int(y), int(m), int(day));
    }

    static QTime decodeTime(IUtil *util, ISC_TIME t)
    {
        unsigned h, m, s, fractions;
        util->decodeTime(t, &h, &m, &s, &fractions);
        // Fractions are tenths of a millisecond; dividing by 10 drops the last digit, so 2505
        // becomes 250 ms.
        return QTime(int(h), int(m), int(s), int(fractions / 10));
    }

    // Reads the whole blob into memory in chunks of 32768 bytes. Any result other than RESULT_OK
    // or RESULT_SEGMENT ends the loop; RESULT_SEGMENT means the chunk was full and the segment
    // goes on. Subtype 1 in a character set other than OCTETS is returned as text, and everything
    // else as bytes.
    Value readBlob(ISC_QUAD id, const Column &c) const
    {
        return Call(
            [&](ThrowStatusWrapper &status) -> Value {
                IBlob *blob = tx->att->attachment->openBlob(&status, tx->transaction, &id, 0, nullptr);
                QByteArray bytes;
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    const int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
                    if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                        bytes.append(chunk, got);
                    else
                        break;
                }
                blob->close(&status);
                const bool isText = c.subType == 1 && c.charset != kOctets;
                if (isText)
                    return tx->att->codec.decode(bytes.constData(), int(bytes.size()));
                return bytes;
            },
            QStringLiteral("Leitura do campo ") + c.name);
    }
};

Cursor::Cursor(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;
Cursor::~Cursor() = default;

// A null d, as in a moved-from cursor, simply reports no row.
bool Cursor::next()
{
    if (!d)
        return false;
    // A non-select statement with output already filled the buffer when it ran, so the first call
    // moves onto that row without asking the engine, and the next call finds no result set and
    // returns false.
    if (d->singleRowPending) {
        d->singleRowPending = false;
        d->onRow = true;
        ++d->fetched;
        return true;
    }
    if (!d->resultSet) {
        d->onRow = false;
        return false;
    }
    const int rc = Call([&](ThrowStatusWrapper &status) { return d->resultSet->fetchNext(&status, d->buffer.data()); },
                        ContextFor(d->sql));
    // Any other result means there are no more rows.
    if (rc == IStatus::RESULT_OK) {
        d->onRow = true;
        ++d->fetched;
        return true;
    }
    d->onRow = false;
    // The end of the rows: give back the statement and, for a convenience
    // query, commit its read-only transaction.
    Call([&](ThrowStatusWrapper &status) {
        d->resultSet->close(&status);
        d->resultSet = nullptr;
    });
    return false;
}

int Cursor::columnCount() const { return d ? int(d->columns.size()) : 0; }
QString Cursor::columnName(int index) const { return d->columns.value(index).name; }
// Keys are stored in upper case, so the exact lookup only succeeds for a name already in upper
// case; any other name is retried in upper case, and -1 means no such column.
int Cursor::columnIndex(const QString &name) const
{
    if (!d)
        return -1;
    // Statements name their columns in upper case: try the name as given first.
    const auto exact = d->index.constFind(name);
    return exact != d->index.constEnd() ? exact.value() : d->index.value(name.toUpper(), -1);
}
qint64 Cursor::rowsFetched() const { return d ? d->fetched : 0; }

// Reading requires a row positioned by next() and an index inside the column range; both are
// checked before decode touches the buffer.
Value Cursor::value(int index) const
{
    if (!d || !d->onRow)
        throw DatabaseError(QStringLiteral("Nenhum registro posicionado."));
    if (index < 0 || index >= d->columns.size())
        throw DatabaseError(QStringLiteral("Coluna %1 inexistente.").arg(index));
    return d->decode(index);
}

Value Cursor::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Campo '%1' não encontrado no comando.").arg(name));
    return value(i);
}

// The index is the one Fields::resolve found; a Field never resolved still has a negative index
// and is refused here.
Value Cursor::operator[](const Field &field) const
{
    if (field.index() < 0)
        throw DatabaseError(QStringLiteral("Campo '%1' lido antes de o comando ser aberto.").arg(field.name()));
    return value(field.index());
}

// Each Field adds itself to its owner's list when constructed, so resolve visits the fields in the
// order they were declared.
Field::Field(Fields *owner, const char *name) : m_name(QString::fromLatin1(name))
{
    owner->m_fields << this;
}

// Every field is looked up before anything is reported, so one error names all missing fields at
// once; the fields that were found keep their new indices even when it throws.
void Fields::resolve(const Cursor &cursor)
{
    QStringList missing;
    for (Field *field : m_fields) {
        field->m_index = cursor.columnIndex(field->m_name);
        if (field->m_index < 0)
            missing << field->m_name;
    }
    if (!missing.isEmpty())
        throw DatabaseError(QStringLiteral("Campo(s) não encontrado(s) no comando: %1.").arg(missing.join(QStringLiteral(", "))));
}

void Cursor::close()
{
    if (d)
        d->release();
}

// ---------------------------------------------------------------- transaction

struct Transaction::Impl {
    std::shared_ptr<TransactionHandle> tx;

    // Guards every use of the transaction: both a commit and a rollback null the pointer, after
    // which this throws.
    TransactionHandle &handle() const
    {
        if (!tx || !tx->transaction)
            throw DatabaseError(QStringLiteral("A transação não está ativa."));
        return *tx;
    }
};

Transaction::Transaction(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Transaction::Transaction(Transaction &&) noexcept = default;
Transaction &Transaction::operator=(Transaction &&) noexcept = default;
Transaction::~Transaction() = default; // the handle rolls back what was not committed

// False for a moved-from transaction and after a commit or rollback.
bool Transaction::isActive() const { return d && d->tx && d->tx->transaction; }

// The cursor shares this handle, so the engine transaction stays alive while the cursor reads,
// even if this Transaction object is destroyed; the cursor does not commit it.
Cursor Transaction::query(const QString &sql, const Params &params)
{
    d->handle();
    return CursorFactory::open(d->tx, false, sql, params);
}

// A new statement is prepared on every call and freed when the temporary Statement is destroyed on
// return.
qint64 Transaction::execute(const QString &sql, const Params &params)
{
    return prepare(sql).execute(params);
}

struct Statement::Impl {
    std::shared_ptr<TransactionHandle> tx;
    IStatement *statement = nullptr;
    QString sql;
    // A successful free also releases the statement, so release is used only when free throws.
    ~Impl()
    {
        if (!statement)
            return;
        ThrowStatusWrapper status(Master()->getStatus());
        try {
            statement->free(&status);
        } catch (const FbException &) {
            statement->release();
        }
        status.dispose();
    }
};

Statement::Statement(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;
Statement::~Statement() = default;

// The SQL text is encoded with the connection's codec and prepared in this transaction with the
// connection's dialect; a failure carries the shortened SQL as its context.
Statement Transaction::prepare(const QString &sql)
{
    TransactionHandle &tx = d->handle();
    auto impl = std::make_unique<Statement::Impl>();
    impl->tx = d->tx;
    impl->sql = sql;
    impl->statement = Call(
        [&](ThrowStatusWrapper &status) {
            return tx.att->attachment->prepare(&status, tx.transaction, 0, tx.att->codec.encode(sql).constData(),
                                               unsigned(tx.att->dialect), IStatement::PREPARE_PREFETCH_METADATA);
        },
        ContextFor(sql));
    return Statement(std::move(impl));
}

// The transaction is checked on every execution because it may have been committed or rolled back
// since the statement was prepared.
qint64 Statement::execute(const Params &params)
{
    TransactionHandle &tx = *d->tx;
    if (!tx.transaction)
        throw DatabaseError(QStringLiteral("A transação não está ativa."));
    return Call(
        [&](ThrowStatusWrapper &status) -> qint64 {
            InputMessage input(status, tx, d->statement, params);
            // Statements that return values, such as EXECUTE PROCEDURE, need an output buffer for
            // execute; the values written into it are discarded and only the count of affected
            // records is returned.
            IMessageMetadata *output = d->statement->getOutputMetadata(&status);
            QByteArray outBuffer(int(output->getMessageLength(&status)), '\0');
            d->statement->execute(&status, tx.transaction, input.metadata(), input.buffer(), output,
                                  outBuffer.isEmpty() ? nullptr : outBuffer.data());
            output->release();
            return qint64(d->statement->getAffectedRecords(&status));
        },
        ContextFor(d->sql));
}

// The pointer is nulled only after commit succeeds, so a failed commit leaves the transaction
// active and the handle's destructor rolls it back.
void Transaction::commit()
{
    TransactionHandle &tx = d->handle();
    Call([&](ThrowStatusWrapper &status) {
        tx.transaction->commit(&status);
        tx.transaction = nullptr;
    },
         QStringLiteral("Falha ao gravar (commit) a transação."));
}

// Does nothing when the transaction is inactive; errors of the rollback itself are swallowed.
void Transaction::rollback()
{
    if (d && d->tx)
        d->tx->rollbackQuietly();
}

// ---------------------------------------------------------------- connection

struct Connection::Impl {
    std::shared_ptr<AttachmentHandle> att;
};

// Prepares the statement, builds the input, describes the output and then either opens a result
// set for a select or runs the statement at once. If any step throws, impl is destroyed on the way
// out and its release gives back what was already made, including committing an owned transaction.
Cursor CursorFactory::open(const std::shared_ptr<TransactionHandle> &tx, bool ownsTransaction, const QString &sql,
                           const Params &params)
{
    auto impl = std::make_unique<Cursor::Impl>();
    impl->tx = tx;
    impl->ownsTransaction = ownsTransaction;
    impl->sql = sql;
    Call(
        [&](ThrowStatusWrapper &status) {
            impl->statement = tx->att->attachment->prepare(&status, tx->transaction, 0,
                                                           tx->att->codec.encode(sql).constData(),
                                                           unsigned(tx->att->dialect),
                                                           IStatement::PREPARE_PREFETCH_METADATA);
            InputMessage input(status, *tx, impl->statement, params);
            impl->metadata = impl->statement->getOutputMetadata(&status);
            impl->describe(status);
            // Only select statements get a result set; anything else runs here, and its output, if
            // it has any columns, becomes the single pending row.
            const unsigned type = impl->statement->getType(&status);
            if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
                impl->resultSet = impl->statement->openCursor(&status, tx->transaction, input.metadata(),
                                                              input.buffer(), impl->metadata, 0);
            } else {
                impl->statement->execute(&status, tx->transaction, input.metadata(), input.buffer(),
                                         impl->metadata, impl->buffer.isEmpty() ? nullptr : impl->buffer.data());
                // With no output columns (an UPDATE, for example) nothing is pending, so next()
                // returns false on its first call.
                impl->singleRowPending = !impl->columns.isEmpty();
            }
        },
        ContextFor(sql));
    return Cursor(std::move(impl));
}

namespace {

// Every transaction reads committed data with record versions, so a read sees the last committed
// version instead of waiting for an uncommitted one; with waitOnLocks a conflict waits, forever
// when the timeout is 0 or less, and without it the conflict fails at once.
QByteArray Tpb(const ConnectionSettings &settings, TransactionMode mode)
{
    return Call([&](ThrowStatusWrapper &status) {
        IXpbBuilder *tpb = Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&status, mode == TransactionMode::ReadOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        if (settings.waitOnLocks) {
            tpb->insertTag(&status, isc_tpb_wait);
            if (settings.lockTimeoutSeconds > 0)
                tpb->insertInt(&status, isc_tpb_lock_timeout, settings.lockTimeoutSeconds);
        } else {
            tpb->insertTag(&status, isc_tpb_nowait);
        }
        QByteArray bytes(reinterpret_cast<const char *>(tpb->getBuffer(&status)), int(tpb->getBufferLength(&status)));
        tpb->dispose();
        return bytes;
    });
}

// A page size above zero means a new database is being created, and only then are the dialect and
// default character set added; forcedWrites -1 leaves the database's write mode unchanged, and 0
// or 1 sets it.
QByteArray Dpb(const ConnectionSettings &settings, int pageSize = 0, const QString &defaultCharset = {},
               int forcedWrites = -1)
{
    return Call([&](ThrowStatusWrapper &status) {
        IXpbBuilder *dpb = Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, settings.user.toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, settings.password.toUtf8().constData());
        if (!settings.role.isEmpty())
            dpb->insertString(&status, isc_dpb_sql_role_name, settings.role.toUtf8().constData());
        // The connection's character set is sent on every attach, which is what makes the engine
        // send text in the form the codec reads.
        dpb->insertString(&status, isc_dpb_lc_ctype, settings.charset.toUtf8().constData());
        if (settings.connectTimeoutSeconds > 0)
            dpb->insertInt(&status, isc_dpb_connect_timeout, settings.connectTimeoutSeconds);
        if (forcedWrites >= 0)
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites);
        if (pageSize > 0) {
            dpb->insertInt(&status, isc_dpb_page_size, pageSize);
            dpb->insertInt(&status, isc_dpb_sql_dialect, settings.dialect);
            dpb->insertString(&status, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        }
        QByteArray bytes(reinterpret_cast<const char *>(dpb->getBuffer(&status)), int(dpb->getBufferLength(&status)));
        dpb->dispose();
        return bytes;
    });
}

// The pattern asks for two or more characters other than slashes, backslashes and colons, then an
// optional port, then a colon: "srv:/data/x.fdb" and "srv/3050:/data/x.fdb" are server forms,
// while "C:\data\x.fdb" has one letter before the colon and "/data/x.fdb" has no colon at all, so
// both are embedded.
bool IsEmbeddedPath(const QString &database)
{
    // "host:path" and "host/port:path" are server forms; "C:\..." is a Windows drive.
    static const QRegularExpression serverForm(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    return !serverForm.match(database).hasMatch();
}

// The database name comes first, then an explanation when the file is held by another engine, then
// the engine's own message with its context.
QString ConnectionFailureText(const ConnectionSettings &settings, const DatabaseError &e)
{
    QString text = QStringLiteral("Não foi possível abrir o banco de dados %1:\n").arg(settings.database);
    // The engine's own words ("already opened with engine instance...") name no one a user knows.
    if (e.hasCode(isc_already_opened))
        text += QStringLiteral("O arquivo está aberto por outro programa (um servidor Firebird ou outra instalação "
                               "do sistema). Feche-o ou configure o acesso pelo servidor (Servidor no qoma.ini).\n");
    return text + e.message();
}

} // namespace

Connection::Connection(ConnectionSettings settings) : m_settings(std::move(settings)), d(std::make_unique<Impl>()) {}
// close() only drops the connection's share; transactions and cursors still alive keep the
// attachment until they are gone.
Connection::~Connection() { close(); }

// False after close() or before the first successful open or create.
bool Connection::isOpen() const { return d->att && d->att->attachment; }

namespace {

// The client library puts handlers of its own on SIGINT and SIGTERM when it
// first attaches, and they shut every connection down mid-statement: the
// program's own handlers (a cancel after the file being written, a clean exit)
// are put back once the attachment is made.
class KeepProgramSignalHandlers {
public:
    // Saves the current SIGINT and SIGTERM dispositions on construction and puts them back on
    // destruction, so declaring one around an attach or create undoes whatever the client installs
    // during it.
    KeepProgramSignalHandlers()
    {
        sigaction(SIGINT, nullptr, &m_interrupt);
        sigaction(SIGTERM, nullptr, &m_terminate);
    }
    ~KeepProgramSignalHandlers()
    {
        sigaction(SIGINT, &m_interrupt, nullptr);
        sigaction(SIGTERM, &m_terminate, nullptr);
    }
    KeepProgramSignalHandlers(const KeepProgramSignalHandlers &) = delete;
    KeepProgramSignalHandlers &operator=(const KeepProgramSignalHandlers &) = delete;

private:
    struct sigaction m_interrupt {};
    struct sigaction m_terminate {};
};

// Builds an attachment handle with no attachment yet; the codec is UTF-8 only when the character
// set is named UTF8 in any case, and the id comes from CharsetId.
std::shared_ptr<AttachmentHandle> NewHandle(const ConnectionSettings &settings)
{
    auto handle = std::make_shared<AttachmentHandle>();
    handle->codec.utf8 = settings.charset.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) == 0;
    handle->charsetId = CharsetId(settings.charset);
    handle->dialect = settings.dialect;
    return handle;
}

} // namespace

// Does nothing when already open. The handle is stored in d only after the attach succeeds, so a
// failed open leaves the connection closed and the next call tries again from the start.
void Connection::open()
{
    if (isOpen())
        return;
    if (m_settings.database.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Banco de dados não informado."), DatabaseError::Kind::ConnectionFailed);
    if (IsEmbeddedPath(m_settings.database))
        PrepareEmbeddedLockFolder();
    auto handle = NewHandle(m_settings);
    const QByteArray dpb = Dpb(m_settings);
    // Declared after the parameter block and before the attach, so its destructor restores the
    // handlers once the attach has returned or thrown.
    const KeepProgramSignalHandlers keep;
    QElapsedTimer waited;
    waited.start();
    try {
        handle->attachment = Call([&](ThrowStatusWrapper &status) {
            return Master()->getDispatcher()->attachDatabase(
                &status, QFile::encodeName(m_settings.database).constData(), unsigned(dpb.size()),
                reinterpret_cast<const unsigned char *>(dpb.constData()));
        });
    } catch (const DatabaseError &e) {
        QString text = ConnectionFailureText(m_settings, e);
        // When the failure came close to the configured timeout (within half a second below it, so
        // 9500 ms for 10 seconds), a line says the server did not answer in time; every failure is
        // reported as ConnectionFailed with the engine's SQL code and codes kept.
        if (m_settings.connectTimeoutSeconds > 0 && waited.elapsed() >= m_settings.connectTimeoutSeconds * 1000 - 500)
            text += QStringLiteral("\nO servidor não respondeu em %1 segundos.").arg(m_settings.connectTimeoutSeconds);
        throw DatabaseError(text, DatabaseError::Kind::ConnectionFailed, e.sqlCode(), e.codes());
    }
    d->att = handle;
}

// Any current attachment is dropped first; on success the connection stays attached to the new
// database, and the page size and default character set go only into this creation's parameter
// block.
void Connection::create(int pageSize, const QString &defaultCharset)
{
    close();
    if (IsEmbeddedPath(m_settings.database))
        PrepareEmbeddedLockFolder();
    auto handle = NewHandle(m_settings);
    const QByteArray dpb = Dpb(m_settings, pageSize, defaultCharset);
    const KeepProgramSignalHandlers keep;
    handle->attachment = Call(
        [&](ThrowStatusWrapper &status) {
            return Master()->getDispatcher()->createDatabase(
                &status, QFile::encodeName(m_settings.database).constData(), unsigned(dpb.size()),
                reinterpret_cast<const unsigned char *>(dpb.constData()));
        },
        QStringLiteral("Não foi possível criar o banco de dados ") + m_settings.database);
    d->att = handle;
}

// Drops the current attachment and attaches again with the force-write option; the connection then
// stays open on that new attachment.
void Connection::setForcedWrites(bool on)
{
    close();
    auto handle = NewHandle(m_settings);
    const QByteArray dpb = Dpb(m_settings, 0, {}, on ? 1 : 0);
    handle->attachment = Call([&](ThrowStatusWrapper &status) {
        return Master()->getDispatcher()->attachDatabase(&status, QFile::encodeName(m_settings.database).constData(),
                                                         unsigned(dpb.size()),
                                                         reinterpret_cast<const unsigned char *>(dpb.constData()));
    });
    d->att = handle;
}

void Connection::close()
{
    d->att.reset(); // detaches once the last transaction and cursor are gone
}

// Opens the connection on first use, so begin() may throw a connection error; the new transaction
// shares the attachment.
Transaction Connection::begin(TransactionMode mode)
{
    if (!isOpen())
        open();
    const QByteArray tpb = Tpb(m_settings, mode);
    auto handle = std::make_shared<TransactionHandle>();
    handle->att = d->att;
    handle->transaction = Call([&](ThrowStatusWrapper &status) {
        return d->att->attachment->startTransaction(&status, unsigned(tpb.size()),
                                                    reinterpret_cast<const unsigned char *>(tpb.constData()));
    });
    auto impl = std::make_unique<Transaction::Impl>();
    impl->tx = handle;
    return Transaction(std::move(impl));
}

// The Transaction object is destroyed on return, but the cursor holds its handle, so the read-only
// transaction lives until the cursor is released, where the cursor commits it.
Cursor Connection::query(const QString &sql, const Params &params)
{
    Transaction tx = begin(TransactionMode::ReadOnly);
    return CursorFactory::open(tx.d->tx, true, sql, params);
}

// When the statement throws, commit is skipped and the Transaction's destruction rolls the change
// back.
qint64 Connection::execute(const QString &sql, const Params &params)
{
    Transaction tx = begin(TransactionMode::ReadWrite);
    const qint64 affected = tx.execute(sql, params);
    tx.commit();
    return affected;
}

// ---------------------------------------------------------------- lock folder

QString PrivateLockFolder(const QString &parent)
{
    // One folder per user id under the given parent; mkdir creates it with mode 0700, and a folder
    // that already exists goes on to the checks below.
    const QString folder = parent + QStringLiteral("/sicom-firebird-lock-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    const auto refused = [&](const QString &why) {
        return DatabaseError(QStringLiteral("A pasta de bloqueio do Firebird %1 não pode ser usada: %2. Apague-a, ou "
                                            "indique uma pasta só sua na variável de ambiente FIREBIRD_LOCK.")
                                 .arg(folder, why),
                             DatabaseError::Kind::ConnectionFailed);
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw refused(QStringLiteral("não foi possível criá-la (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Checked and closed through one descriptor: no link is followed on the way.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // lstat is used only after the open has failed, to tell a symbolic link (which O_NOFOLLOW
    // refuses) apart from other errors; errno is saved first because lstat may change it.
    struct stat status {};
    if (fd < 0) {
        const int error = errno;
        if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
            throw refused(QStringLiteral("é um link simbólico"));
        if (error == ENOTDIR)
            throw refused(QStringLiteral("não é uma pasta"));
        throw refused(QString::fromLocal8Bit(std::strerror(error)));
    }
    // Checked in order: the owner must be this user, no group or other write bit may be set, and
    // any other mode is narrowed to 0700. A folder at 0755 is narrowed, while one at 0775 is
    // refused because of the group write bit.
    QString why;
    if (::fstat(fd, &status) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (status.st_uid != ::getuid())
        why = QStringLiteral("pertence a outro usuário");
    else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        why = QStringLiteral("outros usuários podem gravar nela");
    else if ((status.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno)); // one an earlier version made readable by others
    ::close(fd);
    if (!why.isEmpty())
        throw refused(why);
    return folder;
}

// ---------------------------------------------------------------- scripts

QStringList SplitSqlScript(const QString &script)
{
    // Scans character by character, dropping comments and copying quoted text whole, so a
    // terminator inside a comment or quotes never ends a statement. The current terminator starts
    // as ";" and changes when a statement of the form SET TERM <x> ends. Empty statements are
    // dropped and the rest are returned trimmed, without their terminators.
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    int i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    while (i < n) {
        const QChar c = script[i];
        // The comment is skipped up to its newline, and the newline itself is copied, so the words
        // on either side stay apart.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') { // line comment
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') { // block comment
            const int end = int(script.indexOf(QStringLiteral("*/"), i + 2));
            // A block comment that is never closed takes the rest of the script.
            i = end < 0 ? n : end + 2;
            continue;
        }
        // A doubled quote inside stays part of the text, so 'it''s' is copied whole; an unclosed
        // quote takes the rest of the script.
        if (c == u'\'' || c == u'"') { // quoted text or name, doubled quotes inside
            const int start = i++;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current += script.mid(start, i - start);
            continue;
        }
        // "SET TERM ^ ;" reaches its ";" with current holding "SET TERM ^ ", so the terminator
        // becomes "^" and nothing is emitted; later "SET TERM ; ^" switches back the same way.
        if (script.mid(i, terminator.size()) == terminator) {
            const auto m = setTerm.match(current);
            if (m.hasMatch()) {
                terminator = m.captured(1);
                current.clear();
            } else {
                flush();
            }
            i += int(terminator.size() > 0 ? terminator.size() : 1);
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement needs no terminator: whatever is left when the script ends is emitted
    // too.
    flush();
    return statements;
}

// Runs each statement of a script on this connection, opening it first if needed. Client-only SET
// statements are skipped, and COMMIT or COMMIT WORK commits the open transaction. Each DDL
// statement runs and commits in a transaction of its own, after committing any pending work first.
// All other statements share one read-write transaction until the next COMMIT, the next DDL
// statement or the end of the script.
void Connection::runScript(const QString &script)
{
    if (!isOpen())
        open();
    static const QRegularExpression ddl(
        QStringLiteral("^(CREATE|ALTER|DROP|RECREATE|DECLARE|GRANT|REVOKE|COMMENT|SET\\s+GENERATOR)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ignored(QStringLiteral("^SET\\s+(NAMES|SQL\\s+DIALECT|AUTODDL|TERM)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // When a statement throws, the pending transaction is destroyed on the way out, so the data
    // statements run since the last commit are rolled back while earlier DDL stays committed.
    std::optional<Transaction> pending;
    for (const QString &statement : SplitSqlScript(script)) {
        if (ignored.match(statement).hasMatch())
            continue;
        if (statement.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0
            || statement.compare(QStringLiteral("COMMIT WORK"), Qt::CaseInsensitive) == 0) {
            if (pending)
                pending->commit();
            pending.reset();
            continue;
        }
        if (ddl.match(statement).hasMatch()) {
            if (pending)
                pending->commit();
            pending.reset();
            Transaction tx = begin();
            tx.execute(statement);
            tx.commit();
            continue;
        }
        if (!pending)
            pending.emplace(begin());
        pending->execute(statement);
    }
    if (pending)
        pending->commit();
}

} // namespace sicom
