/*
 * Reads a delivery into memory and checks each of its CSV files against the court's layout. A
 * delivery can be a ZIP on disk, a ZIP held in memory, or a folder of CSV files. Oversized files
 * are listed but not read. FactsOfIdentification takes the organ, year and month from the first
 * line of the IDE file, and those facts feed the per-field checks. For each file, FileChecker goes
 * through the lines once and reports encoding, line-end, separator, repeated-line and
 * missing-parent faults. It also reports child amounts whose sum differs from their parent's
 * amount. Every finding goes into one list, in file order.
 */
#include "generator/PackageCheck.h"

#include "data/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace sicom {

// Gives "IDE.csv, linha 3, campo 2: text". A line or field of 0 is left out, so a finding about
// the whole file shows only the file name.
QString CheckFinding::describe() const
{
    QString where = file;
    if (line > 0)
        where += QStringLiteral(", linha %1").arg(line);
    if (field > 0)
        where += QStringLiteral(", campo %1").arg(field);
    return where + QStringLiteral(": ") + text;
}

namespace {

// --- reading ---

bool IsCsvName(const QString &name)
{
    return name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

QString ZipReason(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Lets a unique_ptr discard the read-only archive on every exit from ReadArchive, throws included.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// Takes ownership of `archive`. Non-CSV entries are listed with their size but no bytes, so the
// checker can report them. `total` adds up the claimed sizes of the CSV entries, oversized ones
// included, so once the delivery limit is passed, every later CSV entry is flagged as too large.
QList<DeliveryFile> ReadArchive(zip_t *archive, const QString &label)
{
    std::unique_ptr<zip_t, ArchiveCloser> owner(archive);
    QList<DeliveryFile> files;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry whose details or name cannot be read ends the whole read.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw DeliveryReadError(QStringLiteral("O pacote %1 está danificado: %2.").arg(label, ZipReason(zip_get_error(archive))));
        DeliveryFile file;
        file.name = QString::fromUtf8(stat.name);
        // Folder entries are skipped entirely and do not appear in the list.
        if (file.name.endsWith(u'/'))
            continue; // a folder entry
        file.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        if (!IsCsvName(file.name)) {
            files << file;
            continue;
        }
        total += file.size;
        // These sizes are the ones the archive claims. An entry over either limit is kept unread
        // and flagged.
        if (file.size > kLargestCourtFile || total > kLargestDelivery) {
            file.tooLarge = true;
            files << file;
            continue;
        }
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry)
            throw DeliveryReadError(QStringLiteral("O arquivo %1 do pacote %2 não pode ser lido: %3.")
                                        .arg(file.name, label, ZipReason(zip_get_error(archive))));
        // Read as it comes, not sized by what the entry claims: a damaged
        // header must not make us take memory the data does not fill.
        char chunk[65536];
        zip_int64_t read = 0;
        // Reading stops at the end of the data, or once more bytes than claimed are held (at most
        // one chunk past). The entry counts as whole only if the byte count matches exactly. A
        // claim of 100 bytes with 60 in the data, or with 200, is therefore reported as damaged.
        while (file.bytes.size() <= file.size && (read = zip_fread(entry, chunk, sizeof chunk)) > 0)
            file.bytes.append(chunk, qsizetype(read));
        const bool whole = read >= 0 && file.bytes.size() == file.size;
        // The error text is taken before zip_fclose, because closing frees the entry.
        const QString reason = ZipReason(zip_file_get_error(entry));
        zip_fclose(entry);
        if (!whole)
            throw DeliveryReadError(QStringLiteral("O arquivo %1 do pacote %2 está danificado: %3.").arg(file.name, label, reason));
        files << file;
    }
    return files;
}

QList<DeliveryFile> ReadPackageFile(const QString &path)
{
    int code = 0;
    // If the open fails, the libzip code is turned into text and thrown as a DeliveryReadError.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = ZipReason(&error);
        zip_error_fini(&error);
        throw DeliveryReadError(QStringLiteral("%1 não é um pacote ZIP que possa ser lido: %2.").arg(path, reason));
    }
    return ReadArchive(archive, path);
}

QList<DeliveryFile> ReadFolder(const QString &path)
{
    QStringList paths;
    // Only the files directly in the folder whose names end in .csv are taken, in name order.
    // Other files there are not listed at all.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (IsCsvName(entry.fileName()))
            paths << entry.filePath();
    }
    if (paths.isEmpty())
        throw DeliveryReadError(QStringLiteral("A pasta %1 não contém arquivos .CSV de uma remessa.").arg(path));
    return ReadDeliveryFiles(paths);
}

// --- checking ---

struct Line {
    // Numbered from 1.
    int number = 0;
    QByteArray bytes; // without its line end
};

// True only when every multi-byte sequence has a valid lead byte and the right number of
// continuation bytes, and there is at least one such sequence. Pure ASCII gives false, since the
// two encodings agree on it. "É" as C3 89 passes. In Windows-1252, "É" is the single byte 0xC9,
// which is followed by a letter rather than a continuation byte, so it fails. 0xC0, 0xC1 and leads
// above 0xF4 are rejected.
bool IsValidUtf8WithAccents(const QByteArray &bytes)
{
    bool accented = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        int follow = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence cut short by the end of the bytes is not UTF-8.
        if (i + follow >= bytes.size())
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((uchar(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        accented = true;
        i += follow + 1;
    }
    return accented;
}

// The five positions Windows-1252 leaves undefined, and NUL.
bool HasUndefinedWindows1252(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D || u == 0)
            return true;
    }
    return false;
}

// Amounts are integer cents. "1050" gives 1050, while text with a comma or a dot fails to parse.
bool ParseCents(const QByteArray &text, qint64 &cents)
{
    bool ok = false;
    cents = text.trimmed().toLongLong(&ok);
    return ok;
}

// -1050 gives "-10,50", and 5 gives "0,05".
QString Money(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 v = cents < 0 ? -cents : cents;
    return sign + QString::number(v / 100) + u',' + QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

// "ide.csv" gives "IDE". Only the last suffix is dropped, so "a.b.csv" gives "A.B".
QString FileCodeOf(const QString &name)
{
    return QFileInfo(name).completeBaseName().toUpper();
}

// One open sum: a parent line and the amounts of its children so far.
struct OpenSum {
    // A line of 0 means no parent record is open.
    int line = 0;
    qint64 parentAmount = 0;
    qint64 childTotal = 0;
    bool parentReadable = false;
    bool hasChildren = false;
};

// Checks one file. It holds references, so the file, layout, facts and findings must outlive
// run(). m_sums holds one open sum per sum rule of the layout.
class FileChecker {
public:
    FileChecker(const DeliveryFile &file, const FileLayout &layout, const DeliveryFacts &facts, CheckScope scope,
                QList<CheckFinding> &findings)
        : m_file(file), m_layout(layout), m_facts(facts), m_scope(scope), m_findings(findings),
          m_sums(layout.sums.size())
    {
    }

    void run()
    {
        const QByteArray &bytes = m_file.bytes;
        if (bytes.isEmpty())
            return;
        const bool utf8 = IsValidUtf8WithAccents(bytes);
        if (utf8)
            add(0, 0, QStringLiteral("ARQUIVO EM UTF-8: O TCE RECEBE TEXTO EM WINDOWS-1252 (ACENTOS SERÃO LIDOS ERRADO)"));
        int withoutCrLf = 0;
        int firstWithoutCrLf = 0;
        int number = 0;
        qsizetype start = 0;
        while (start < bytes.size()) {
            ++number;
            qsizetype end = bytes.indexOf('\n', start);
            const bool lastWithoutEnd = end < 0;
            if (lastWithoutEnd)
                end = bytes.size();
            QByteArray line = bytes.mid(start, end - start);
            // A line that ends in a bare LF counts as lacking CR LF, and so does a last line with
            // no LF, even when it ends in CR.
            if (!lastWithoutEnd && line.endsWith('\r')) {
                line.chop(1);
            } else if (withoutCrLf++ == 0) {
                firstWithoutCrLf = number;
            }
            start = end + 1;
            // A CR left inside a line is reported by checkLine.
            checkLine(Line{number, line}, utf8);
        }
        if (withoutCrLf > 0)
            add(firstWithoutCrLf, 0,
                QStringLiteral("%1 LINHA(S) SEM O FIM DE LINHA CR LF (A PRIMEIRA É ESTA)").arg(withoutCrLf));
        closeSums();
    }

private:
    void add(int line, int field, const QString &text) { m_findings << CheckFinding{m_file.name, line, field, text}; }

    void checkLine(const Line &line, bool utf8)
    {
        if (line.bytes.contains('\r'))
            add(line.number, 0, QStringLiteral("QUEBRA DE LINHA (CR) NO MEIO DA LINHA"));
        if (!utf8 && HasUndefinedWindows1252(line.bytes))
            add(line.number, 0, QStringLiteral("CARACTERE QUE NÃO EXISTE NO WINDOWS-1252"));
        // The final ';' is removed before splitting, so "A;B;" gives the fields "A" and "B".
        // Without it, the last field is kept as it is.
        QByteArray body = line.bytes;
        if (!body.endsWith(';'))
            add(line.number, 0, QStringLiteral("LINHA SEM O SEPARADOR ';' NO FINAL"));
        else
            body.chop(1);
        // Fields are decoded only where their text is checked: what spans
        // records needs the type and a few amounts.
        const QList<QByteArray> raw = body.split(';');
        const auto decoded = [utf8](const QByteArray &field) {
            return utf8 ? QString::fromUtf8(field) : FromWindows1252(field);
        };
        // Splitting always gives at least one element, "" for an empty line, so first() always has
        // something to return.
        const QString type = decoded(raw.first());
        checkRepeat(line, type);
        // Field checks run only for the Everything scope. The checks for repeats, parents and sums
        // always run.
        if (m_scope == CheckScope::Everything) {
            QStringList fields;
            for (const QByteArray &field : raw)
                fields << decoded(field);
            for (const FieldFault &fault : CheckRecordFields(m_layout, fields, m_facts))
                add(line.number, fault.field, fault.text);
        }
        followRecord(line.number, type, raw);
    }

    // A detail record repeats only within its parent: the same source line
    // under two commitments is two records, not one sent twice.
    // Lines are remembered by a 64-bit hash, not their bytes: a large file's
    // lines are not held twice (two different lines sharing one is beyond
    // any delivery's size).
    void checkRepeat(const Line &line, const QString &type)
    {
        // This is stored before the repeatable check, so records of repeatable types still serve
        // as parents.
        m_lastLineOf.insert(type, line.bytes);
        if (m_layout.repeatable.contains(type))
            return;
        QByteArray parentLine;
        // The first rule naming this type as a child picks the parent. A type with no rule gets an
        // empty parent line, so its repeats are looked for across the whole file.
        for (const ParentRule &rule : m_layout.parents) {
            if (rule.child == type) {
                parentLine = m_lastLineOf.value(rule.parent);
                break;
            }
        }
        // One detail line under two different parent lines gives two keys and no finding. Under
        // the same parent line, the second copy is reported with the number of the first.
        const size_t key = qHashMulti(0x5ca1ab1e, parentLine, line.bytes);
        const auto seen = m_lines.constFind(key);
        if (seen != m_lines.constEnd())
            add(line.number, 0, QStringLiteral("LINHA REPETIDA (IGUAL À LINHA %1)").arg(*seen));
        else
            m_lines.insert(key, line.number);
    }

    // Detail records after their parent, and the sums of their amounts.
    void followRecord(int number, const QString &type, const QList<QByteArray> &fields)
    {
        // The parent only has to appear somewhere earlier in the file, not directly above.
        for (const ParentRule &rule : m_layout.parents) {
            if (rule.child == type && !m_seenTypes.contains(rule.parent))
                add(number, 1, QStringLiteral("REGISTRO %1 SEM O REGISTRO %2 AO QUAL PERTENCE").arg(type, rule.parent));
        }
        m_seenTypes.insert(type);
        // For each sum rule, a parent record closes the open sum, reporting any mismatch, and
        // opens a new one. Children that come before any parent are ignored, and so is a child
        // whose amount does not parse. Field indexes count the raw fields, and an index past the
        // end gives empty text, which does not parse.
        for (int i = 0; i < m_layout.sums.size(); ++i) {
            const SumRule &rule = m_layout.sums[i];
            OpenSum &sum = m_sums[i];
            qint64 amount = 0;
            if (type == rule.parentType) {
                closeSum(i);
                // `parentReadable` records whether the parent's own amount parsed.
                sum = OpenSum{number, 0, 0, ParseCents(fields.value(rule.parentField), amount), false};
                sum.parentAmount = amount;
            } else if (type == rule.childType && sum.line > 0 && ParseCents(fields.value(rule.childField), amount)) {
                sum.childTotal += amount;
                sum.hasChildren = true;
            }
        }
    }

    void closeSum(int i)
    {
        const SumRule &rule = m_layout.sums[i];
        const OpenSum &sum = m_sums[i];
        // Reported only when the parent amount parsed and at least one child was counted, with the
        // field given from 1. For a parent of 1000 and children of 300 and 600, the finding shows
        // 9,00 against 10,00.
        if (sum.line > 0 && sum.parentReadable && sum.hasChildren && sum.childTotal != sum.parentAmount)
            add(sum.line, rule.parentField + 1,
                QStringLiteral("A SOMA DOS REGISTROS %1 (%2) DIFERE DO VALOR DO REGISTRO %3 (%4)")
                    .arg(rule.childType, Money(sum.childTotal), rule.parentType, Money(sum.parentAmount)));
        // Clears the sum, so it is not reported again and later children are not added to it.
        m_sums[i] = OpenSum{};
    }

    // Called at the end of the file, so the last parent of each rule is compared as well.
    void closeSums()
    {
        for (int i = 0; i < m_sums.size(); ++i)
            closeSum(i);
    }

    const DeliveryFile &m_file;
    const FileLayout &m_layout;
    const DeliveryFacts &m_facts;
    const CheckScope m_scope;
    QList<CheckFinding> &m_findings;
    QHash<size_t, int> m_lines;               // hash of a line (a detail's with its parent's) -> its number
    QHash<QString, QByteArray> m_lastLineOf;  // record type -> its latest line
    QSet<QString> m_seenTypes;
    QList<OpenSum> m_sums;
};

} // namespace

// Returns empty facts when the layout has no IDE file. Only the first line of each IDE file that
// was read is used, always decoded as Windows-1252 and with its fields trimmed. If no record
// layout matches, or the field counts differ, whatever was gathered so far is returned. The first
// organ code found is kept, and the last year and month found win.
DeliveryFacts FactsOfIdentification(DocumentType document, const QList<DeliveryFile> &files, const CourtLayout &layout)
{
    DeliveryFacts facts;
    const FileLayout *identification = layout.file(document, QStringLiteral("IDE"));
    if (!identification)
        return facts;
    for (const DeliveryFile &file : files) {
        if (FileCodeOf(file.name) != u"IDE" || file.tooLarge)
            continue;
        // With no LF, indexOf gives -1, and left(-1) returns the whole bytes, so a one-line file
        // is taken whole.
        QByteArray first = file.bytes.left(file.bytes.indexOf('\n'));
        if (first.endsWith('\r'))
            first.chop(1);
        if (first.endsWith(';'))
            first.chop(1);
        QStringList fields;
        for (const QByteArray &field : first.split(';'))
            fields << FromWindows1252(field).trimmed();
        const RecordLayout *record = identification->recordFor(fields);
        if (!record || record->fields.size() != fields.size())
            return facts;
        for (int i = 0; i < fields.size(); ++i) {
            switch (record->fields[i].kind) {
            case FieldLayout::Kind::Organ:
                if (facts.organCode.isEmpty())
                    facts.organCode = fields[i];
                break;
            case FieldLayout::Kind::Year:
                facts.year = fields[i].toInt();
                break;
            case FieldLayout::Kind::Month:
                facts.month = fields[i].toInt();
                break;
            default:
                break;
            }
        }
    }
    return facts;
}

namespace {

// Used in finding texts. Monthly, and any value outside the enum, both give ACOMPANHAMENTO MENSAL.
QString DocumentName(DocumentType document)
{
    switch (document) {
    case DocumentType::Planning:
        return QStringLiteral("INSTRUMENTOS DE PLANEJAMENTO");
    case DocumentType::ProgramInclusion:
        return QStringLiteral("INCLUSÃO DE PROGRAMAS");
    case DocumentType::Monthly:
        break;
    }
    return QStringLiteral("ACOMPANHAMENTO MENSAL");
}

} // namespace

// The size comes from the file system. Files over the per-file limit are not read, and no
// delivery-wide total is applied here. One unreadable file ends the whole read with an exception.
QList<DeliveryFile> ReadDeliveryFiles(const QStringList &paths)
{
    QList<DeliveryFile> files;
    for (const QString &path : paths) {
        DeliveryFile file;
        file.name = QFileInfo(path).fileName();
        file.size = QFileInfo(path).size();
        if (file.size > kLargestCourtFile) {
            file.tooLarge = true;
        } else {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                throw DeliveryReadError(QStringLiteral("O arquivo %1 não pode ser lido: %2.").arg(path, in.errorString()));
            file.bytes = in.readAll();
        }
        files << file;
    }
    return files;
}

// A missing path throws. A folder is read as loose CSV files, and anything else is opened as a
// ZIP.
QList<DeliveryFile> ReadDelivery(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw DeliveryReadError(QStringLiteral("%1 não existe.").arg(path));
    if (info.isDir())
        return ReadFolder(path);
    return ReadPackageFile(path);
}

// The buffer source does not own `zipBytes`. That works because ReadArchive copies every entry's
// bytes before it returns.
QList<DeliveryFile> ReadPackageBytes(const QByteArray &zipBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString reason = ZipReason(&error);
        // When zip_open_from_source fails, the source still belongs to this code and must be freed
        // here. Once it succeeds, the archive owns it.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        throw DeliveryReadError(QStringLiteral("O pacote não é um ZIP que possa ser lido: %1.").arg(reason));
    }
    zip_error_fini(&error);
    return ReadArchive(archive, QStringLiteral("em memória"));
}

std::optional<DocumentType> DocumentTypeOfName(const QString &path)
{
    // Judged by the last path component in upper case. cleanPath drops a trailing slash, so a
    // folder given with one still matches.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName().toUpper();
    if (name.startsWith(u"AM_") || name == u"ACOMP_MENS")
        return DocumentType::Monthly;
    if (name.startsWith(u"IP_") || name == u"INSTR_PLAN")
        return DocumentType::Planning;
    if (name.startsWith(u"AIP_") || name == u"INCL_PROG")
        return DocumentType::ProgramInclusion;
    return std::nullopt;
}

// Counts, for each document type, how many file codes its layout knows. The strict comparison
// means a tie goes to the type tried first, in the order Monthly, Planning, Inclusion, so an empty
// list gives Monthly.
DocumentType LikelyDocumentType(const QList<DeliveryFile> &files, const CourtLayout &layout)
{
    DocumentType best = DocumentType::Monthly;
    int bestKnown = -1;
    for (const DocumentType type : {DocumentType::Monthly, DocumentType::Planning, DocumentType::ProgramInclusion}) {
        int known = 0;
        for (const DeliveryFile &file : files)
            known += layout.file(type, FileCodeOf(file.name)) ? 1 : 0;
        if (known > bestKnown) {
            best = type;
            bestKnown = known;
        }
    }
    return best;
}

// A file that is not a CSV, not in the document's layout, or too large gets a single finding about
// the whole file and no line checks.
void CheckDeliveryFile(DocumentType document, const DeliveryFile &file, const DeliveryFacts &facts,
                       QList<CheckFinding> &findings, CheckScope scope, const CourtLayout &layout)
{
    if (!IsCsvName(file.name)) {
        findings << CheckFinding{file.name, 0, 0, QStringLiteral("ARQUIVO QUE NÃO É UM ARQUIVO .CSV DA REMESSA")};
        return;
    }
    const FileLayout *fileLayout = layout.file(document, FileCodeOf(file.name));
    if (!fileLayout) {
        findings << CheckFinding{file.name, 0, 0,
                                 QStringLiteral("ARQUIVO QUE NÃO FAZ PARTE DA REMESSA DE %1").arg(DocumentName(document))};
        return;
    }
    if (file.tooLarge) {
        findings << CheckFinding{file.name, 0, 0,
                                 QStringLiteral("ARQUIVO COM %1 BYTES, GRANDE DEMAIS PARA UM ARQUIVO DO TCE: NÃO FOI LIDO")
                                     .arg(file.size)};
        return;
    }
    FileChecker(file, *fileLayout, facts, scope, findings).run();
}

// A package with no CSV gets one finding under "pacote". Its other files are still checked one by
// one. The facts are worked out once and shared by every file.
QList<CheckFinding> CheckDelivery(DocumentType document, const QList<DeliveryFile> &files, const CourtLayout &layout)
{
    QList<CheckFinding> findings;
    const bool anyCsv = std::any_of(files.begin(), files.end(), [](const DeliveryFile &f) { return IsCsvName(f.name); });
    if (!anyCsv)
        findings << CheckFinding{QStringLiteral("pacote"), 0, 0, QStringLiteral("PACOTE SEM ARQUIVOS .CSV")};
    const DeliveryFacts facts = FactsOfIdentification(document, files, layout);
    for (const DeliveryFile &file : files)
        CheckDeliveryFile(document, file, facts, findings, CheckScope::Everything, layout);
    return findings;
}

} // namespace sicom
