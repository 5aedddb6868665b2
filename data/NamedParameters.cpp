#include "data/NamedParameters.h"

namespace sicom {

namespace {

bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsNamePart(QChar c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9');
}

// Index just past a quoted text or comment that starts at i, or i itself.
qsizetype SkipLiteral(const QString &sql, qsizetype i)
{
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        // A doubled quote stands for itself inside the text: the scan resumes
        // after it as after a closing quote followed by an opening one.
        const qsizetype end = sql.indexOf(c, i + 1);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'-' && sql.mid(i, 2) == QStringLiteral("--")) {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'/' && sql.mid(i, 2) == QStringLiteral("/*")) {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return i;
}

} // namespace

PositionalStatement BindNamedParameters(const QString &sql, const Bindings &bindings)
{
    PositionalStatement bound;
    bound.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype afterLiteral = SkipLiteral(sql, i);
        if (afterLiteral != i) {
            bound.sql += QStringView(sql).mid(i, afterLiteral - i);
            i = afterLiteral;
            continue;
        }
        if (sql[i] == u':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && IsNamePart(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            const auto value = bindings.constFind(name);
            if (value == bindings.constEnd())
                throw DatabaseError(QStringLiteral("Parâmetro :%1 sem valor no comando.").arg(name));
            bound.sql += u'?';
            bound.params << *value;
            i = end;
            continue;
        }
        bound.sql += sql[i];
        ++i;
    }
    return bound;
}

} // namespace sicom
