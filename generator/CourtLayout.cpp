/*
 * Loads the court's field layout table and checks delivered records against it. Parse reads the
 * table line by line: a FILE line opens a FileLayout for one document type and file code. Every
 * later line until the next FILE adds to it a parent, sum or repeat rule, or a record form whose
 * tokens ParseKind turns into FieldLayouts. CheckRecordFields picks a record form with recordFor
 * and asks FieldProblem about each field, using DeliveryFacts for the organ code, month and year.
 */
#include "generator/CourtLayout.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace sicom {

namespace {

bool AllDigits(const QString &text)
{
    // Empty text is not digits, and only ASCII 0 to 9 count.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool IsBlank(const QString &field)
{
    // Blank means spaces only and at least one of them; an empty field is not blank.
    return !field.isEmpty() && field.trimmed().isEmpty();
}

int NumberAfter(const QString &token, int from, int lineNumber)
{
    bool ok = false;
    const int n = token.mid(from).toInt(&ok);
    // Zero and negative sizes are rejected along with non-numbers, so "S0" and a bare "S" both
    // throw.
    if (!ok || n <= 0)
        throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: tamanho inválido em \"%2\".").arg(lineNumber).arg(token));
    return n;
}

// Maps one table token to a field: "L:" plus text is a fixed literal, "S" plus n is exactly n
// spaces, "N" plus n is exactly n digits, "N.." plus n is up to n digits, a bare "N" is digits of
// any length, and "T" or "A" with an optional n is text or code of at most n characters.
FieldLayout ParseKind(const QString &token, int lineNumber)
{
    using Kind = FieldLayout::Kind;
    FieldLayout f;
    if (token.startsWith(u"L:")) {
        f.kind = Kind::Literal;
        f.literal = token.mid(2);
    } else if (token == u"O") {
        f.kind = Kind::Organ;
    } else if (token == u"V" || token == u"V-") {
        f.kind = Kind::Amount;
        // literal holds "-" for "V-" and is empty for "V"; FieldProblem reads it to allow a
        // leading minus.
        f.literal = token.mid(1); // "-": the sign is kept
    } else if (token == u"D") {
        f.kind = Kind::Date;
    } else if (token == u"DM") {
        f.kind = Kind::MonthDate;
    } else if (token == u"RY") {
        f.kind = Kind::Year;
    } else if (token == u"RM") {
        f.kind = Kind::Month;
    } else if (token.startsWith(u'S')) {
        f.kind = Kind::Spaces;
        f.length = NumberAfter(token, 1, lineNumber);
    } else if (token.startsWith(u"N..")) {
        f.kind = Kind::Digits;
        f.maxLength = NumberAfter(token, 3, lineNumber);
    } else if (token.startsWith(u'N')) {
        f.kind = Kind::Digits;
        if (token.size() > 1)
            f.length = NumberAfter(token, 1, lineNumber);
    } else if (token.startsWith(u'T') || token.startsWith(u'A')) {
        f.kind = token.startsWith(u'T') ? Kind::Text : Kind::Code;
        if (token.size() > 1)
            f.maxLength = NumberAfter(token, 1, lineNumber);
    } else {
        throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: tipo de campo desconhecido \"%2\".")
                              .arg(lineNumber)
                              .arg(token));
    }
    return f;
}

// "10.15" -> record "10", field index 14.
std::pair<QString, int> RecordField(const QString &token, int lineNumber)
{
    const int dot = token.lastIndexOf(u'.');
    // No dot, or a dot at the start, is rejected.
    if (dot <= 0)
        throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: \"%2\" não é registro.campo.").arg(lineNumber).arg(token));
    return {token.left(dot), NumberAfter(token, dot + 1, lineNumber) - 1};
}

QString DescribeLength(const FieldLayout &f)
{
    if (f.length > 0)
        return QStringLiteral(" COM %1 POSIÇÕES").arg(f.length);
    if (f.maxLength > 0)
        return QStringLiteral(" DE ATÉ %1 POSIÇÕES").arg(f.maxLength);
    return QString();
}

bool IsRealDate(const QString &field)
{
    return field.size() == 8 && AllDigits(field) && QDate::fromString(field, QStringLiteral("ddMMyyyy")).isValid();
}

// Why the value does not fit its field; empty when it does.
QString FieldProblem(const FieldLayout &f, const QString &value, const DeliveryFacts &facts)
{
    using Kind = FieldLayout::Kind;
    // Literal and spaces fields are compared exactly, before the blank test below, so a blank can
    // never pass for them.
    if (f.kind == Kind::Literal)
        return value == f.literal ? QString() : QStringLiteral("DEVERIA SER \"%1\"").arg(f.literal);
    if (f.kind == Kind::Spaces)
        return value == QString(f.length, u' ') ? QString() : QStringLiteral("DEVERIA TER %1 ESPAÇOS").arg(f.length);
    // For every other kind, a field of spaces only is accepted as an empty value, while an empty
    // string is reported.
    if (IsBlank(value) || value.isEmpty())
        return value.isEmpty() ? QStringLiteral("VAZIO SEM O ESPAÇO EM BRANCO") : QString();
    switch (f.kind) {
    case Kind::Digits:
        // For "N5", "0123" fails on its length of 4 and the message gets " COM 5 POSIÇÕES"; for
        // "N..5", "0123" passes.
        if (!AllDigits(value) || (f.length > 0 && value.size() != f.length)
            || (f.maxLength > 0 && value.size() > f.maxLength))
            return QStringLiteral("DEVERIA CONTER SOMENTE DÍGITOS") + DescribeLength(f);
        return QString();
    case Kind::Organ:
        if (!AllDigits(value))
            return QStringLiteral("CÓDIGO DO ÓRGÃO DEVERIA CONTER SOMENTE DÍGITOS");
        if (!facts.organCode.isEmpty() && value != facts.organCode)
            return QStringLiteral("CÓDIGO DO ÓRGÃO \"%1\" DIFERENTE DO ARQUIVO DE IDENTIFICAÇÃO (\"%2\")")
                .arg(value, facts.organCode);
        return QString();
    case Kind::Amount: {
        // Only "V-" strips a leading minus: "-150" passes under "V-" but fails under "V".
        const QString digits = (f.literal == u"-" && value.startsWith(u'-')) ? value.mid(1) : value;
        return AllDigits(digits) ? QString() : QStringLiteral("VALOR DEVERIA CONTER SOMENTE DÍGITOS (CENTAVOS)");
    }
    case Kind::Date:
    case Kind::MonthDate:
        if (!IsRealDate(value))
            return QStringLiteral("DATA \"%1\" INEXISTENTE OU FORA DO FORMATO DDMMAAAA").arg(value);
        // With facts.month 3 and year 2024, "15032024" passes: characters 2-3 give 3 and those
        // from 4 on give 2024. A month of 0 skips this check.
        if (f.kind == Kind::MonthDate && facts.month > 0
            && (value.mid(2, 2).toInt() != facts.month || value.mid(4).toInt() != facts.year))
            return QStringLiteral("DATA \"%1\" FORA DO MÊS DE REFERÊNCIA (%2/%3)")
                .arg(value)
                .arg(facts.month, 2, 10, QLatin1Char('0'))
                .arg(facts.year);
        return QString();
    case Kind::Year:
    case Kind::Month: {
        const int expected = f.kind == Kind::Year ? facts.year : facts.month;
        if (!AllDigits(value))
            return QStringLiteral("DEVERIA CONTER SOMENTE DÍGITOS");
        // An expected value of 0 skips the comparison, leaving only the digit check.
        if (expected > 0 && value.toInt() != expected)
            return QStringLiteral("DIFERENTE DA REMESSA (%1)").arg(expected);
        return QString();
    }
    case Kind::Text:
    case Kind::Code:
        if (value.contains(u'\r') || value.contains(u'\n'))
            return QStringLiteral("TEXTO COM QUEBRA DE LINHA");
        if (f.maxLength > 0 && value.size() > f.maxLength)
            return QStringLiteral("TEXTO COM %1 POSIÇÕES, MAIS QUE AS %2 DO LEIAUTE").arg(value.size()).arg(f.maxLength);
        return QString();
    case Kind::Literal:
    case Kind::Spaces:
        break;
    }
    return QString();
}

DocumentType DocumentOrThrow(const QString &code, int lineNumber)
{
    if (const auto type = DocumentOfTableCode(code))
        return *type;
    throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: tipo de remessa desconhecido \"%2\".").arg(lineNumber).arg(code));
}

} // namespace

std::optional<DocumentType> DocumentOfTableCode(const QString &code)
{
    if (code == u"AM")
        return DocumentType::Monthly;
    if (code == u"IP")
        return DocumentType::Planning;
    if (code == u"AIP")
        return DocumentType::ProgramInclusion;
    return std::nullopt;
}

const RecordLayout *FileLayout::recordFor(const QStringList &fields) const
{
    // A type may have more than one form (the planning identification has two):
    // the one with as many fields as the line is taken, else the first.
    const QString type = fields.isEmpty() ? QString() : fields.first();
    const RecordLayout *typed = nullptr;
    const RecordLayout *untyped = nullptr;
    const auto better = [&fields](const RecordLayout *chosen, const RecordLayout &record) {
        // better() takes the first candidate, then replaces it only with a form whose field count
        // equals the line's when the chosen one's does not. With type "10" forms of 4 and 5 fields
        // and a 5-field line, the 5-field form wins.
        return !chosen || (record.fields.size() == fields.size() && chosen->fields.size() != fields.size());
    };
    for (const RecordLayout &record : records) {
        if (record.type == type && better(typed, record))
            typed = &record;
        else if (record.type == u"*" && better(untyped, record))
            untyped = &record;
    }
    return typed ? typed : untyped;
}

CourtLayout CourtLayout::Parse(const QByteArray &text)
{
    CourtLayout layout;
    // A CR before LF stays on the line but is dropped with the other whitespace when the line is
    // split into tokens.
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString line = QString::fromUtf8(lines[i]);
        const int comment = line.indexOf(u'#');
        if (comment >= 0)
            line.truncate(comment);
        static const QRegularExpression whitespace(QStringLiteral("\\s+"));
        const QStringList tokens = line.split(whitespace, Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            continue;
        if (tokens[0] == u"FILE") {
            if (tokens.size() != 4)
                throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: FILE <remessa> <arquivo> <item>.").arg(lineNumber));
            FileLayout file;
            file.document = DocumentOrThrow(tokens[1], lineNumber);
            file.fileCode = tokens[2];
            file.listCode = tokens[3];
            layout.m_files << file;
            continue;
        }
        // Rules and record forms belong to the last FILE, so a FILE line must come first.
        if (layout.m_files.isEmpty())
            throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: registro antes de FILE.").arg(lineNumber));
        FileLayout &file = layout.m_files.last();
        if (tokens[0] == u"PARENT" && tokens.size() == 3) {
            file.parents << ParentRule{tokens[1], tokens[2]};
        } else if (tokens[0] == u"SUM" && tokens.size() == 3) {
            const auto [parentType, parentField] = RecordField(tokens[1], lineNumber);
            const auto [childType, childField] = RecordField(tokens[2], lineNumber);
            file.sums << SumRule{parentType, parentField, childType, childField};
        } else if (tokens[0] == u"REPEATS" && tokens.size() == 2) {
            file.repeatable << tokens[1];
        } else if (tokens[0] == u"PARENT" || tokens[0] == u"SUM" || tokens[0] == u"REPEATS") {
            throw LayoutError(QStringLiteral("Tabela de leiaute, linha %1: regra incompleta.").arg(lineNumber));
        } else {
            // Any other first token is a record type, "*" included, followed by one token per
            // field.
            RecordLayout record;
            record.type = tokens[0];
            for (int t = 1; t < tokens.size(); ++t)
                record.fields << ParseKind(tokens[t], lineNumber);
            file.records << record;
        }
    }
    return layout;
}

const CourtLayout &CourtLayout::Builtin()
{
    // Parsed on first use only; if loading throws, the static stays uninitialized and the next
    // call tries again.
    static const CourtLayout layout = [] {
        QFile file(QStringLiteral(":/sicom/layout/court-layout.txt"));
        if (!file.open(QIODevice::ReadOnly))
            throw LayoutError(QStringLiteral("A tabela de leiaute do programa não foi encontrada."));
        return Parse(file.readAll());
    }();
    return layout;
}

const FileLayout *CourtLayout::file(DocumentType document, const QString &fileCode) const
{
    for (const FileLayout &f : m_files) {
        // File codes match without regard to case, and the first matching FileLayout is returned.
        if (f.document == document && f.fileCode.compare(fileCode, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QList<const FileLayout *> CourtLayout::filesOf(DocumentType document) const
{
    QList<const FileLayout *> files;
    for (const FileLayout &f : m_files) {
        // These are pointers into m_files, valid while this layout lives unchanged.
        if (f.document == document)
            files << &f;
    }
    return files;
}

QList<FieldFault> CheckRecordFields(const FileLayout &file, const QStringList &fields, const DeliveryFacts &facts)
{
    QList<FieldFault> faults;
    const RecordLayout *record = file.recordFor(fields);
    if (!record) {
        // Field number 1 blames the type field when no form matches and no wildcard exists.
        faults << FieldFault{1, QStringLiteral("TIPO DE REGISTRO \"%1\" NÃO EXISTE NO LEIAUTE DO ARQUIVO %2")
                                    .arg(fields.value(0), file.fileCode)};
        return faults;
    }
    if (fields.size() != record->fields.size()) {
        // Field number 0 marks the whole record; on a count mismatch the per-field checks are
        // skipped, so no field is checked against a form it does not fit.
        faults << FieldFault{0, QStringLiteral("REGISTRO %1 COM %2 CAMPOS; O LEIAUTE TEM %3")
                                    .arg(record->type)
                                    .arg(fields.size())
                                    .arg(record->fields.size())};
        return faults;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString problem = FieldProblem(record->fields[i], fields[i], facts);
        if (!problem.isEmpty())
            faults << FieldFault{i + 1, problem};
    }
    return faults;
}

} // namespace sicom
