/*
 * Turns a command's argument list into an Options value checked against that command's
 * CommandSyntax, and holds the month check shared by commands. Parse walks the arguments once.
 * Words not starting with '-' fill the positional slots in order. The others are looked up by any
 * of their names and stored under the first one, with the value taken from after '=' or from the
 * next argument. has and value then scan the stored pairs, and every refusal is a UsageError.
 */
#include "cli/Options.h"

#include "data/Configuration.h"

#include <QRegularExpression>

namespace sicom::cli {

UsageError::UsageError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

const QStringList kHelpNames = {QStringLiteral("--help"), QStringLiteral("-h")};

const OptionSpec *FindOption(const CommandSyntax &syntax, const QString &name)
{
    for (const OptionSpec &option : syntax.options) {
        if (option.names.contains(name))
            return &option;
    }
    return nullptr;
}

bool LooksLikeOption(const QString &arg)
{
    // A lone "-" is not an option, so it is taken as a positional argument.
    return arg.size() > 1 && arg.startsWith(u'-');
}

} // namespace

bool Options::AsksForHelp(const QStringList &args)
{
    return std::any_of(args.begin(), args.end(), [](const QString &arg) { return kHelpNames.contains(arg); });
}

Options Options::Parse(const QStringList &args, const CommandSyntax &syntax)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!LooksLikeOption(arg)) {
            if (o.positional.size() == syntax.positional.size())
                throw UsageError(QStringLiteral("Argumento inesperado: \"%1\".").arg(arg));
            o.positional << arg;
            continue;
        }
        // "--name=value": the value is the text after the first "=".
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        const OptionSpec *option = FindOption(syntax, name);
        if (!option)
            throw UsageError(QStringLiteral("Opção desconhecida: %1").arg(name));
        const QString &canonical = option->names.first();
        // The check uses the first name, so giving a name and its alias also counts as twice.
        if (o.has(canonical))
            throw UsageError(QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(name));
        QString value;
        if (!option->takesValue) {
            if (equals >= 0)
                throw UsageError(QStringLiteral("A opção %1 não aceita valor: \"%2\".").arg(name, arg));
        } else if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size() && !args[i + 1].startsWith(QStringLiteral("--"))) {
            value = args[++i];
        } else {
            throw UsageError(QStringLiteral("A opção %1 precisa de um valor.").arg(name));
        }
        o.named.append({canonical, value});
    }
    // Names the first missing slot, for example "ARQUIVO.pdf" when no positional argument was
    // given.
    if (o.positional.size() < syntax.positional.size())
        throw UsageError(QStringLiteral("Falta informar %1.").arg(syntax.positional[o.positional.size()]));
    // iniPath is filled for every command, even one whose syntax has no --ini.
    o.iniPath = o.value(QStringLiteral("--ini"), SuiteConfiguration::DefaultIniPath());
    return o;
}

bool Options::has(const QString &name) const
{
    for (const auto &[key, value] : named) {
        if (key == name)
            return true;
    }
    return false;
}

QString Options::value(const QString &name, const QString &fallback) const
{
    for (const auto &[key, value] : named) {
        if (key == name)
            return value;
    }
    return fallback;
}

QString MonthNumber(const QString &text)
{
    static const QRegularExpression oneOrTwoDigits(QStringLiteral("^[0-9]{1,2}$"));
    // The pattern refuses "003", " 3" and "+3" before toInt runs; "0" and "13" pass it but fail
    // the range check.
    const int month = oneOrTwoDigits.match(text).hasMatch() ? text.toInt() : 0;
    if (month < 1 || month > 12)
        throw UsageError(QStringLiteral("Mês inválido: \"%1\" (informe de 01 a 12).").arg(text));
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace sicom::cli
