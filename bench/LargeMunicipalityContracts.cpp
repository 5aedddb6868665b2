/*
 * Completes the synthetic municipality's processes and contracts inside one read-write
 * transaction, then optionally indexes the link columns. It first derives cost centres from the
 * budget fiches set-wise and reads them back with the fiches and suppliers. Products, committees
 * and then the items of each process still without items are written from those lists. Set-wise
 * updates fill the columns the base rows left empty. Draws come from one engine seeded from
 * `seed`, and processes are visited in NUMLIC order, so the same seed over the same base rows
 * gives the same rows. Row counts start from the `rows` passed in and grow in `m_counts`.
 */
#include "bench/LargeMunicipalityContracts.h"

#include "data/Database.h"
#include "data/Decimal.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <random>
#include <vector>

namespace sicom {

namespace {

constexpr int kProducts = 240;
constexpr int kCostCentreBase = 9600; // codes of the cost centres written here

struct ProcessRow {
    QString numlic;
    int entity = 0;
    QString modality;
    bool priceRegistration = false;
    QDate date;
};

class ContractsWriter {
public:
    // The seed is XORed with a fixed constant, so the draws still depend only on `seed`.
    ContractsWriter(Connection &connection, quint64 seed) : m_connection(connection), m_engine(seed ^ 0x9600u) {}

    // The order matters: readEntities reads back the cost centres inserted just above, and
    // writeProcesses uses the products, centres and committee codes written before it. Indexes are
    // built only after the commit.
    QList<TableRows> write(bool withIndexes, QList<TableRows> rows)
    {
        // Counts passed in are merged by table name, and a table named twice is summed.
        for (const TableRows &r : rows)
            m_counts[r.table] += r.rows;
        Transaction t = m_connection.begin(TransactionMode::ReadWrite);
        // One cost centre per distinct EMPRESA, ORGAO and UNIDADE of the non-extra fiches, with
        // PODER the group's minimum. Codes run on from the base: the first group gets 9600 + 1 =
        // 9601. The number returned by execute is taken as the rows inserted.
        count(QStringLiteral("CENTROCUSTO"), t.execute(QStringLiteral(
            "INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, PODER, EMPRESA) "
            "SELECT %1 + ROW_NUMBER() OVER (ORDER BY EMPRESA, ORGAO, UNIDADE), ORGAO, UNIDADE, MIN(PODER), EMPRESA "
            "FROM DESDIS WHERE EXTRA = 'N' AND ORGAO IS NOT NULL GROUP BY EMPRESA, ORGAO, UNIDADE")
                                                           .arg(kCostCentreBase)));
        readEntities(t);
        writeProducts(t);
        writeCommittees(t);
        writeProcesses(t);
        completeProcesses(t);
        completeContracts(t);
        t.commit();
        if (withIndexes)
            createIndexes();
        // The result is rebuilt from `m_counts`, a QMap, so tables come out in name order.
        rows.clear();
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            rows.append({it.key(), it.value()});
        return rows;
    }

private:
    void count(const QString &table, qint64 rows) { m_counts[table] += rows; }

    // Both bounds are inclusive. Callers of pick pass only non-empty vectors: writeProcesses skips
    // a process before any pick when a list is empty.
    qint64 between(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    template <typename T>
    const T &pick(const std::vector<T> &from)
    {
        return from[size_t(between(0, qint64(from.size()) - 1))];
    }

    // Cost centres and budget fiches of each entity; suppliers with a document.
    void readEntities(Transaction &t)
    {
        // Only codes above the base are read, which are the ones written at the start of write.
        // They are grouped per entity (EMPRESA).
        Cursor centres = t.query(QStringLiteral("SELECT CODCCUSTO, EMPRESA FROM CENTROCUSTO WHERE CODCCUSTO > ?"),
                                 {Value(kCostCentreBase)});
        while (centres.next())
            m_centres[int(centres[1].toInt())].push_back(int(centres[0].toInt()));
        // This uses the same filter as the cost-centre insert, so an entity with fiches also has
        // centres.
        Cursor fiches = t.query(QStringLiteral("SELECT FICHA, EMPRESA FROM DESDIS WHERE EXTRA = 'N' AND ORGAO IS NOT NULL"));
        while (fiches.next())
            m_fiches[int(fiches[1].toInt())].push_back(int(fiches[0].toInt()));
        // Suppliers with CODTIP 01 or 02, ordered by CODIF so that a drawn index picks the same
        // supplier on every run.
        Cursor suppliers = t.query(QStringLiteral("SELECT CODIF FROM DESFOR WHERE CODTIP IN ('01', '02') ORDER BY CODIF"));
        while (suppliers.next())
            m_suppliers.push_back(int(suppliers[0].toInt()));
    }

    void writeProducts(Transaction &t)
    {
        Statement insert = t.prepare(QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1, TIPOPRO) VALUES (?, ?, ?, 'P')"));
        // The unit cycles with the product number: p = 1 gives "CAIXA", and p = 6 gives "UNIDADE".
        static const char *const units[] = {"UNIDADE", "CAIXA", "LITRO", "QUILO", "PACOTE", "SERVIÇO"};
        for (int p = 1; p <= kProducts; ++p) {
            insert.execute({productCode(p), QStringLiteral("PRODUTO DE CONSUMO Nº %1 - ESPECIFICAÇÃO CONFORME EDITAL").arg(p),
                            QString::fromUtf8(units[p % 6])});
        }
        count(QStringLiteral("CADEST"), kProducts);
    }

    // Four-digit, zero-padded code: productCode(7) is "CT0007".
    static QString productCode(int p) { return QStringLiteral("CT%1").arg(p, 4, 10, QLatin1Char('0')); }

    // One committee per entity, with its president.
    void writeCommittees(Transaction &t)
    {
        Statement committee = t.prepare(QStringLiteral(
            "INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA) VALUES (?, 'P', ?, '2026-01-02')"));
        Statement member = t.prepare(QStringLiteral(
            "INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO) VALUES (?, ?, ?, ?, 'Presidente')"));
        // One committee per entity that has cost centres. Its code is the base plus the entity, so
        // entity 3 gets 9603, the same code LICITCOMISS repeats for that entity's processes. The
        // portaria is "003/2026". No draws are taken here.
        for (auto it = m_centres.cbegin(); it != m_centres.cend(); ++it) {
            const int code = kCostCentreBase + it.key();
            committee.execute({code, QStringLiteral("%1/2026").arg(it.key(), 3, 10, QLatin1Char('0'))});
            member.execute({code, code, QStringLiteral("147.258.369-82"), QStringLiteral("PRESIDENTE DA COMISSÃO %1").arg(it.key())});
            count(QStringLiteral("COMISSAO"), 1);
            count(QStringLiteral("MEMBROS"), 1);
        }
    }

    // Items, reservations, participants, quotations and price-registration items
    // of every process that has no item yet.
    void writeProcesses(Transaction &t)
    {
        // All process rows are read before any CADPROLIC insert, because the NOT EXISTS test reads
        // that same table.
        std::vector<ProcessRow> processes;
        Cursor rows = t.query(QStringLiteral(
            "SELECT c.NUMLIC, c.EMPRESA, c.MODLIC, c.REGISTROPRECO, c.DATAE FROM CADLIC c "
            "WHERE NOT EXISTS (SELECT 1 FROM CADPROLIC p WHERE p.NUMLIC = c.NUMLIC) ORDER BY c.NUMLIC"));
        while (rows.next())
            processes.push_back({rows[0].text(), int(rows[1].toInt()), rows[2].text(), rows[3].text() == u"S",
                                 rows[4].toDate()});

        Statement item = t.prepare(QStringLiteral(
            "INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        Statement reserve = t.prepare(QStringLiteral("INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES (?, ?, ?)"));
        Statement participant = t.prepare(QStringLiteral(
            "INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES (?, ?, 'A', NULL, NULL)"));
        Statement quotation = t.prepare(QStringLiteral(
            "INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        Statement registered = t.prepare(QStringLiteral(
            "INSERT INTO REGPRECO (NUMLIC, CADPRO, ITEM, DTPRAZO, VAUN1, QUAN1) VALUES (?, ?, ?, ?, ?, ?)"));
        Statement committee = t.prepare(QStringLiteral("INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES (?, ?)"));

        for (const ProcessRow &p : processes) {
            const std::vector<int> &centres = m_centres.value(p.entity);
            const std::vector<int> &fiches = m_fiches.value(p.entity);
            // A skipped process takes no draws and writes nothing.
            if (centres.empty() || fiches.empty() || m_suppliers.empty())
                continue;
            const int centre = pick(centres);
            // There are 1 to 8 items and 1 to 3 supplier draws. Sorting and removing duplicates
            // leaves 1 to 3 distinct participants.
            const int items = int(between(1, 8));
            std::vector<int> participants;
            for (int s = int(between(1, 3)); s > 0; --s)
                participants.push_back(pick(m_suppliers));
            std::sort(participants.begin(), participants.end());
            participants.erase(std::unique(participants.begin(), participants.end()), participants.end());
            // Reserved value per budget fiche in cents, summed over the items charged to it.
            QMap<int, qint64> reservedCents;
            const int firstFiche = pick(fiches);
            for (int i = 1; i <= items; ++i) {
                const QString product = productCode(int(between(1, kProducts)));
                const qint64 priceCents = between(150, 900000);
                const qint64 quantity = between(1, 500);
                // Most items of a process are charged to the first item's budget fiche.
                const int ficheUsed = i == 1 || chance(0.6) ? firstFiche : pick(fiches);
                // Prices carry two decimals and quantities four: 1234 cents is 12.34, and quantity
                // 12 is stored as 120000 with scale 4, that is 12.0000. LOTELIC is left null.
                item.execute({p.numlic, i, Value(), product, Decimal(priceCents, 2), Decimal(quantity * 10000, 4), centre,
                              ficheUsed});
                // Example: 1234 cents × 12 adds 14808 cents (148.08) to that fiche's reservation.
                reservedCents[ficheUsed] += priceCents * quantity;
                const int winner = pick(participants);
                // The winning quotation is 98% of the item price, truncated: 1234 × 98 / 100 =
                // 1209, that is 12.09, with SUBEM 1.
                quotation.execute({p.numlic, winner, i, product, 1, Decimal(priceCents * 98 / 100, 2),
                                   Decimal(quantity * 10000, 4)});
                if (participants.size() > 1) {
                    // The losing bidder is the second participant when the winner is the first,
                    // and otherwise the first. It quotes the full price with SUBEM 0. Even with
                    // three participants, only one losing quotation is written.
                    const int other = participants[size_t(winner == participants.front() ? 1 : 0)];
                    quotation.execute({p.numlic, other, i, product, 0, Decimal(priceCents, 2), Decimal(quantity * 10000, 4)});
                    count(QStringLiteral("CADPRO"), 1);
                }
                // Price-registration processes also get a REGPRECO row whose DTPRAZO is two days
                // before the process date.
                if (p.priceRegistration) {
                    registered.execute({p.numlic, product, i, p.date.addDays(-2), Decimal(priceCents, 2),
                                        Decimal(quantity * 10000, 4)});
                    count(QStringLiteral("REGPRECO"), 1);
                }
            }
            // One reservation row per distinct fiche, in fiche order.
            for (auto it = reservedCents.cbegin(); it != reservedCents.cend(); ++it)
                reserve.execute({p.numlic, it.key(), Decimal(it.value(), 2)});
            for (int s : participants)
                participant.execute({p.numlic, s});
            committee.execute({p.numlic, kCostCentreBase + p.entity});
            count(QStringLiteral("CADPROLIC"), items);
            // These are the winners' CADPRO rows. The losers' rows are counted as they are
            // written.
            count(QStringLiteral("CADPRO"), items);
            count(QStringLiteral("CADPRO_FICHA_PREVISTA"), reservedCents.size());
            count(QStringLiteral("PROLIC"), qint64(participants.size()));
            count(QStringLiteral("LICITCOMISS"), 1);
        }
    }

    // The columns the contracting files read that the base rows leave empty.
    void completeProcesses(Transaction &t)
    {
        // COALESCE keeps any value already present. The update covers every CADLIC row, not only
        // the processes completed here. DTENV becomes three days after DATAE.
        t.execute(QStringLiteral(
            "UPDATE CADLIC SET DTENV = COALESCE(DTENV, DATAE + 3), OBRA = COALESCE(OBRA, 'N'), "
            "DISCR10 = COALESCE(DISCR10, '31/12/2026'), "
            "TIPOPUBL = COALESCE(TIPOPUBL, 'Diário oficial eletrônico do município'), "
            "PARECERRESP = COALESCE(PARECERRESP, 'PROCURADOR DO MUNICÍPIO'), "
            "PARECERRESPTPDOC = COALESCE(PARECERRESPTPDOC, 'C'), "
            "PARECERRESPDOC = COALESCE(PARECERRESPDOC, '963.852.741-28')"));
    }

    // A second allocation for two contracts in five, and one contract in thirty
    // rescinded five months after it was signed.
    void completeContracts(Transaction &t)
    {
        // Copies the allocation rows of contracts whose first four characters, read as an integer,
        // leave 1 or 3 modulo 5. Example: a CONTRATO beginning "0013" gives 13 mod 5 = 3 and is
        // duplicated. Those characters must be digits for the CAST to succeed.
        const qint64 second = t.execute(QStringLiteral(
            "INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) "
            "SELECT CONTRATO, CODLO, CFPRO, FICHA FROM CONTRATOS_DOTACAO "
            "WHERE MOD(CAST(SUBSTRING(CONTRATO FROM 1 FOR 4) AS INTEGER), 5) IN (1, 3)"));
        count(QStringLiteral("CONTRATOS_DOTACAO"), second);
        t.execute(QStringLiteral(
            "UPDATE CONTRATOS SET OBJETI = COALESCE(OBJETI, 'UNIDADE'), "
            "MULTA_RESCISORIA = COALESCE(MULTA_RESCISORIA, '10% do valor do contrato'), "
            "MULTA_INADIMPLENCIA = COALESCE(MULTA_INADIMPLENCIA, '0,33% por dia de atraso'), "
            "GARANT = COALESCE(GARANT, '01')"));
        // One contract in thirty: a CODIGO beginning "0037" gives 37 mod 30 = 7, so it gets
        // TIPOANU '2' and DTANULA 150 days after DTASSI. Updates add no rows, so nothing is
        // counted.
        t.execute(QStringLiteral(
            "UPDATE CONTRATOS SET TIPOANU = '2', DTANULA = DTASSI + 150 "
            "WHERE MOD(CAST(SUBSTRING(CODIGO FROM 1 FOR 4) AS INTEGER), 30) = 7"));
    }

    // Runs on the connection itself after the commit, outside the loading transaction.
    void createIndexes()
    {
        static const char *const indexes[] = {
            "CREATE INDEX IX_CT_CADPROLIC ON CADPROLIC (NUMLIC, ITEM)",
            "CREATE INDEX IX_CT_CADPRO ON CADPRO (NUMLIC, ITEM)",
            "CREATE INDEX IX_CT_REGPRECO ON REGPRECO (NUMLIC)",
            "CREATE INDEX IX_CT_PROLIC ON PROLIC (NUMLIC)",
            "CREATE INDEX IX_CT_FICHA_PREVISTA ON CADPRO_FICHA_PREVISTA (NUMLIC, FICHA)",
            "CREATE INDEX IX_CT_LICITCOMISS ON LICITCOMISS (NUMLIC)",
            "CREATE INDEX IX_CT_CADLIC_DATAE ON CADLIC (DATAE)",
            "CREATE INDEX IX_CT_CONTRATOS_DTASSI ON CONTRATOS (DTASSI)",
            "CREATE INDEX IX_CT_CONTRATOS_DTANULA ON CONTRATOS (DTANULA)",
            "CREATE INDEX IX_CT_CONTRATOS_DOTACAO ON CONTRATOS_DOTACAO (CONTRATO)",
            "CREATE INDEX IX_CT_ADITAMENTO_DTLAN ON CONTRATOSADITAMENTO (DTLAN)",
        };
        for (const char *statement : indexes)
            m_connection.execute(QString::fromLatin1(statement));
    }

    Connection &m_connection;
    std::mt19937_64 m_engine;
    // Entity to the cost-centre codes read back from CENTROCUSTO.
    QHash<int, std::vector<int>> m_centres;
    // Entity to its budget fiches, in the order the query returned them.
    QHash<int, std::vector<int>> m_fiches;
    std::vector<int> m_suppliers;
    // Rows per table: the merged input plus what this writer added.
    QMap<QString, qint64> m_counts;
};

} // namespace

// A fresh writer per call, so every call starts its engine from `seed`.
QList<TableRows> FillLargeMunicipalityContracts(Connection &connection, quint64 seed, bool withIndexes,
                                                QList<TableRows> rows)
{
    return ContractsWriter(connection, seed).write(withIndexes, std::move(rows));
}

} // namespace sicom
