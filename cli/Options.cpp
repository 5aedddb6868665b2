#include "cli/Options.h"

#include "data/Configuration.h"

namespace sicom::cli {

namespace {

const QStringList kFlags = {QStringLiteral("--replace"), QStringLiteral("--no-zip"), QStringLiteral("--statements"),
                            QStringLiteral("--no-licitacao"), QStringLiteral("--help")};

} // namespace

Options Options::Parse(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QStringLiteral("--"))) {
            o.positional << a;
        } else if (kFlags.contains(a) || i + 1 >= args.size()) {
            o.named.append({a, QString()});
        } else {
            o.named.append({a, args[++i]});
        }
    }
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

} // namespace sicom::cli
