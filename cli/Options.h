#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace sicom::cli {

// Bad command-line input; message() names the option or value and is shown
// to the user as it is.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One option a command accepts. The first name is the one the command asks
// for; the others are aliases (the Portuguese names some commands take).
struct OptionSpec {
    QStringList names;
    bool takesValue = true;
};

// Everything a command accepts: its options and the names of its positional
// arguments, all of which must be given. --help is accepted by every command.
struct CommandSyntax {
    QList<OptionSpec> options;
    QStringList positional;
};

// A parsed command line: "--name value" or "--name=value", "--flag" alone, and
// positional arguments. Options are kept under their first name.
struct Options {
    QString iniPath;          // --ini, or qoma.ini next to the program
    QStringList positional;
    QList<QPair<QString, QString>> named;

    // Raises UsageError for an unknown option, a missing or unexpected value,
    // an option given twice, or positional arguments missing or too many.
    static Options Parse(const QStringList &args, const CommandSyntax &syntax);
    // --help (or -h) anywhere: the command's help is shown whatever else was typed.
    static bool AsksForHelp(const QStringList &args);

    bool has(const QString &name) const;
    QString value(const QString &name, const QString &fallback = QString()) const;
};

// "3", "03" ... "12" -> "03"; anything else raises UsageError naming the text.
QString MonthNumber(const QString &text);

} // namespace sicom::cli
