#pragma once

#include <QString>
#include <QStringList>

namespace sicom::cli {

// Command-line options: "--name value" pairs, "--flag" alone, and positional
// arguments. Flags that take no value are listed so that "--sem-zip PASTA"
// keeps PASTA positional.
struct Options {
    QString iniPath;          // --ini, or qoma.ini next to the program
    QStringList positional;
    QList<QPair<QString, QString>> named;

    static Options Parse(const QStringList &args);
    bool has(const QString &name) const;
    QString value(const QString &name, const QString &fallback = QString()) const;
};

} // namespace sicom::cli
