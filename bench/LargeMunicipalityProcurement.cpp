// The purchasing of the synthetic municipality: a large city opens about
// three thousand bidding processes a year, of twenty items on average, each
// quoted by a handful of bidders, judged by standing committees.
#include "bench/LargeMunicipalityProcurement.h"

#include "bench/BulkLoader.h"

#include "data/Database.h"
#include "data/Decimal.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace sicom {

namespace {

// kLargeCommitments is the divisor of the scale factor: a scale with that many commitments a year
// writes about kLargeProcessesPerYear processes, spread over the entities by their commitment
// share.
constexpr int kYear = MunicipalityFacts::kYear;
constexpr int kLargeProcessesPerYear = 3000;
constexpr int kLargeCommitments = 210000; // the large scale's commitments a year
// Passed to the BulkLoader as its third argument; write() also calls commit() once after all rows
// are added.
constexpr qint64 kCommitEvery = 50000;
constexpr int kFirstCostCentre = 900001;  // clear of the other fillers' cost centres
constexpr int kFirstCommittee = 9001;
// Products are numbered LIC00001 to LIC00600, and every item draws one of these codes, so
// writeProducts and writeProcess both use this bound.
constexpr int kProducts = 600;

// Every random choice of this filler comes from one 64-bit Mersenne Twister, so the rows depend
// only on the seed and on the order of the draws: moving any call in write() or writeProcess()
// changes every row drawn after it.
class Draw {
public:
    // The seed is XORed with a fixed constant before seeding; XOR with a constant is one-to-one,
    // so distinct seeds still give distinct sequences.
    explicit Draw(quint64 seed) : m_engine(seed ^ 0x11C17AC0ULL) {}
    // Both bounds are inclusive: between(8, 20) can return 8 or 20.
    qint64 between(qint64 low, qint64 high)
    {
        return std::uniform_int_distribution<qint64>(low, high)(m_engine);
    }
    // between(0, 99) has 100 equally likely results, so chance(25) is true for 25 of them.
    bool chance(int percent) { return between(0, 99) < percent; }
    template <typename T>
    const T &pick(const std::vector<T> &from)
    {
        // The vector must not be empty: with size 0 the upper bound becomes -1, below the lower
        // bound.
        return from[size_t(between(0, qint64(from.size()) - 1))];
    }

private:
    std::mt19937_64 m_engine;
};

// Cents with two decimals: Money(12345) is 123.45.
Value Money(qint64 cents)
{
    return Value(Decimal(cents, 2));
}
// Ten-thousandths: FourDecimals(25000) is 2.5000; item and bid prices and quantities are kept in
// this form.
Value FourDecimals(qint64 units)
{
    return Value(Decimal(units, 4));
}


// A bidding modality code with its relative weight for Weighted; the weights in kModalities add up
// to 100.
struct Modality {
    const char *modlic;
    int weight;
};
const std::array<Modality, 7> kModalities = {{{"PP01", 35}, {"PE01", 30}, {"TO01", 10}, {"CC01", 10}, {"CO01", 5},
                                              {"DIS1", 7}, {"INE9", 3}}};

// A judging criterion with its weight, drawn the same way; the weights in kCriteria also add up to
// 100.
struct Criterion {
    const char *text;
    int weight;
};
// The accented "Técnica e Preço" is written as users type it: its processes
// are reported, not opened.
const std::array<Criterion, 4> kCriteria = {
    {{"Menor Preço por Item", 70}, {"Menor Preço Global", 20}, {"Melhor Técnica", 6}, {"Técnica e Preço", 4}}};

const std::array<const char *, 8> kObjects = {
    "AQUISIÇÃO DE GÊNEROS ALIMENTÍCIOS PARA A MERENDA ESCOLAR", "AQUISIÇÃO DE MATERIAL DE EXPEDIENTE",
    "AQUISIÇÃO DE MEDICAMENTOS PARA A FARMÁCIA BÁSICA",          "CONTRATAÇÃO DE SERVIÇOS DE LIMPEZA URBANA",
    "AQUISIÇÃO DE PEÇAS E PNEUS PARA A FROTA",                    "PAVIMENTAÇÃO ASFÁLTICA DE VIAS URBANAS",
    "AQUISIÇÃO DE MATERIAL DE CONSTRUÇÃO; MANUTENÇÃO DE PRÉDIOS", "LOCAÇÃO DE EQUIPAMENTOS DE INFORMÁTICA"};

// Units are not drawn: writeProducts picks one from the product number modulo five.
const std::array<const char *, 5> kUnits = {"UNIDADE", "PACOTE", "CAIXA", "LITRO", "METRO"};

// Indexed by member position, so a committee of five gets Presidente, two Membro, Secretario and
// Leiloeiro, and smaller committees stop earlier; kPostKinds repeats every four members.
const std::array<const char *, 5> kRoles = {"Presidente", "Membro", "Membro", "Secretario", "Leiloeiro"};
const std::array<const char *, 4> kPostKinds = {"Servidor Efetivo", "Cargo Comissão", "Emprego Temporário", "Servidor Efetivo"};

// Picks an index with probability weight/total by walking the cumulative weights. With kModalities
// (total 100), x = 50 is not below PP01's 35 and leaves 15, which is below PE01's 30, so index 1
// is returned. The weights must be positive; the final return 0 is reached only when they are not.
template <typename T, size_t N>
int Weighted(Draw &draw, const std::array<T, N> &items)
{
    int total = 0;
    for (const T &i : items)
        total += i.weight;
    int x = int(draw.between(0, total - 1));
    for (size_t i = 0; i < N; ++i) {
        if (x < items[i].weight)
            return int(i);
        x -= items[i].weight;
    }
    return 0;
}

// Writes every procurement table through one BulkLoader. The constructor registers each table, and
// write() reads what earlier fillers left in DESDIS and DESFOR, then emits products, certificates,
// and each entity's committees and processes. Cost centre, committee, process and quotation codes
// come from counters that keep running across entities, so no two entities share a code.
class ProcurementWriter {
public:
    ProcurementWriter(Connection &connection, const MunicipalityScale &scale, quint64 seed)
        : m_connection(connection), m_draw(seed), m_load(connection, {}, kCommitEvery)
        , m_factor(double(scale.commitmentsPerYear) / kLargeCommitments)
    {
        // Each table() call returns the handle that add() later takes; the column order given here
        // is the order of the values in every add() for that table.
        tCostCentre = m_load.table(QStringLiteral("CENTROCUSTO"), QStringLiteral("CODCCUSTO,ORGAO,UNIDADE,PODER,EMPRESA"));
        tProduct = m_load.table(QStringLiteral("CADEST"), QStringLiteral("CADPRO,DISC1,UNID1,TIPOPRO"));
        tQuotation = m_load.table(QStringLiteral("CADORC"), QStringLiteral("NUMORC,DTORC"));
        tProcess = m_load.table(
            QStringLiteral("CADLIC"),
            QStringLiteral("NUMLIC,EMPRESA,ANO,NUMERO,NUMPRO,PROCESSO,MODLIC,REGISTROPRECO,CHAMADAPUB,DTENV,DATAE,DTPUB,"
                           "TIPOPUBL,DISCR7,ESPECIETCE,DISCR,OBRA,PRORROGACAO,PRAZOEXTP,PRAZOEX,DISCR9,DECRETO,DTDECRETO,"
                           "DTPUBDECRETO,COMP,VALOR1,DTHOM,DTADJ,PARECER,PARECERDT,PARECERRESP,PARECERRESPTPDOC,"
                           "PARECERRESPDOC"));
        tItem = m_load.table(QStringLiteral("CADPROLIC"),
                             QStringLiteral("NUMLIC,ITEM,LOTELIC,CADPRO,NUMORC,VAMED1,QUAN1,CODCCUSTO,FICHA"));
        tReserved = m_load.table(QStringLiteral("CADPRO_FICHA_PREVISTA"), QStringLiteral("NUMLIC,FICHA,VALOR"));
        tBidder = m_load.table(QStringLiteral("PROLIC"), QStringLiteral("NUMLIC,CODIF,STATUS,CODCRC_FGTS,CODCRC_INSS"));
        tBid = m_load.table(QStringLiteral("CADPRO"), QStringLiteral("NUMLIC,CODIF,ITEM,CADPRO,SUBEM,VAUN1,QUAN1,STATUS"));
        tCertificate = m_load.table(QStringLiteral("DESFORCRC"), QStringLiteral("CODIF,CODCRC,DOCNUMCRC,DATAEMICRC,DATAFIM"));
        tCommittee = m_load.table(QStringLiteral("COMISSAO"), QStringLiteral("CODCOMISS,TIPO,PORTARIA,DATA,DT_INI_PI,DT_FIM_PI"));
        tMember = m_load.table(QStringLiteral("MEMBROS"), QStringLiteral("CODCOMISS,CODIGO,CPF,NOME,CARGO,CARGOTP"));
        tProcessCommittee = m_load.table(QStringLiteral("LICITCOMISS"), QStringLiteral("NUMLIC,CODCOMISS"));
    }

    QList<TableRows> write(bool withIndexes)
    {
        // Must run first, because writeEntity skips entities with no fiches and every process
        // draws its bidders from the suppliers read here.
        readFichesAndSuppliers();
        writeProducts();
        // Certificates are drawn before any process, so their dates use the start of the random
        // sequence.
        writeCertificates();
        for (int entity = 1; entity <= MunicipalityFacts::kEntityCount; ++entity)
            writeEntity(entity);
        // Sends the rows still pending, so the indexes are built and the counts taken over the
        // full data.
        m_load.commit();
        if (withIndexes)
            createIndexes();
        return m_load.counts();
    }

private:
    struct Supplier {
        qint64 codif;
        bool company;
    };

    void readFichesAndSuppliers()
    {
        // Only non-extra fiches are read, grouped by EMPRESA, so each entity's items are charged
        // to its own budget lines.
        Cursor fiches = m_connection.query(QStringLiteral("SELECT FICHA, EMPRESA FROM DESDIS WHERE EXTRA = 'N' ORDER BY FICHA"));
        while (fiches.next())
            m_fiches[int(fiches[1].toInt())].push_back(fiches[0].toInt());
        Cursor suppliers = m_connection.query(QStringLiteral("SELECT CODIF, CODTIP FROM DESFOR ORDER BY CODIF"));
        while (suppliers.next())
            m_suppliers.push_back({suppliers[0].toInt(), suppliers[1].text() == QStringLiteral("01")});
    }

    void writeProducts()
    {
        for (int p = 1; p <= kProducts; ++p) {
            // Codes are zero-padded to five digits (LIC00001 for p = 1), matching the codes
            // writeProcess builds for its items.
            m_load.add(tProduct, {QStringLiteral("LIC%1").arg(p, 5, 10, QLatin1Char('0')),
                                  QStringLiteral("PRODUTO LICITADO %1 - ESPECIFICAÇÃO CONFORME TERMO DE REFERÊNCIA").arg(p),
                                  QString::fromUtf8(kUnits[size_t(p % int(kUnits.size()))]), QStringLiteral("M")});
        }
    }

    // FGTS (1) and INSS (2) certificates of most suppliers.
    void writeCertificates()
    {
        for (const Supplier &s : m_suppliers) {
            // About 80% of suppliers get both certificates, and the rest get none.
            if (!m_draw.chance(80))
                continue;
            // The issue date falls on one of the first 301 days of the year; the FGTS certificate
            // runs for 30 days and the INSS one for 180.
            const QDate issued = QDate(kYear, 1, 1).addDays(m_draw.between(0, 300));
            // Codes 9001 and 9002 are the same ones that every PROLIC row names as its FGTS and
            // INSS certificates.
            m_load.add(tCertificate, {s.codif, 9001, QStringLiteral("CRF-%1").arg(s.codif), issued, issued.addDays(30)});
            m_load.add(tCertificate, {s.codif, 9002, QStringLiteral("CND-%1").arg(s.codif), issued, issued.addDays(180)});
        }
    }

    void writeEntity(int entity)
    {
        const std::vector<qint64> &fiches = m_fiches[entity];
        // An entity with no fiches, or a database with no suppliers, gets no cost centres,
        // committees or processes.
        if (fiches.empty() || m_suppliers.empty())
            return;
        // A few cost centres and two standing committees per entity.
        std::vector<int> costCentres;
        // Cost centre codes continue from kFirstCostCentre across entities; ORGAO runs from 02 to
        // 05, UNIDADE is 01, and PODER is 01 only for entity 2.
        for (int c = 0; c < 4; ++c) {
            const int code = m_nextCostCentre++;
            m_load.add(tCostCentre, {code, QStringLiteral("%1").arg(c + 2, 2, 10, QLatin1Char('0')), QStringLiteral("01"),
                                     entity == 2 ? QStringLiteral("01") : QStringLiteral("02"), entity});
            costCentres.push_back(code);
        }
        std::vector<int> committees;
        // The first committee is of kind P and the second of kind E; writeProcess relies on this
        // order when it chooses the judges.
        for (int c = 0; c < 2; ++c)
            committees.push_back(writeCommittee(c == 0 ? QStringLiteral("P") : QStringLiteral("E")));

        // The number of processes grows with the factor raised to 0.75, times the entity's
        // commitment share, and is never below six. At the small scale, 3000 × 0.0143^0.75 ≈ 124,
        // so an entity with half the commitments gets about 62.
        const int processes =
            std::max(6, int(std::lround(kLargeProcessesPerYear * std::pow(m_factor, 0.75)
                                        * MunicipalityFacts::CommitmentShare(entity))));
        for (int i = 0; i < processes; ++i)
            writeProcess(entity, i + 1, fiches, costCentres, committees);
    }

    int writeCommittee(const QString &kind)
    {
        const int code = m_nextCommittee++;
        m_load.add(tCommittee, {code, kind, QStringLiteral("%1/%2").arg(code).arg(kYear), QDate(kYear, 1, 2), QDate(kYear, 1, 2),
                                QDate(kYear, 12, 31)});
        // Three to five members, numbered from 1 in CODIGO.
        const int members = int(m_draw.between(3, 5));
        for (int m = 0; m < members; ++m) {
            // CPFs differ for each committee and member: committee 9001, member 0 gives
            // 10000900100.
            const qint64 cpf = 10000000000LL + code * 100 + m;
            m_load.add(tMember, {code, m + 1, QString::number(cpf), QStringLiteral("SERVIDOR %1 DA COMISSÃO %2").arg(m + 1).arg(code),
                                 QString::fromUtf8(kRoles[size_t(m % int(kRoles.size()))]),
                                 QString::fromUtf8(kPostKinds[size_t(m % int(kPostKinds.size()))])});
        }
        return code;
    }

    void writeProcess(int entity, int number, const std::vector<qint64> &fiches, const std::vector<int> &costCentres,
                      const std::vector<int> &committees)
    {
        // The process key is L plus seven digits from a counter shared by all entities, so the
        // first is L0000001.
        const QString numlic = QStringLiteral("L%1").arg(m_nextProcess++, 7, 10, QLatin1Char('0'));
        const Modality &modality = kModalities[size_t(Weighted(m_draw, kModalities))];
        const Criterion &criterion = kCriteria[size_t(Weighted(m_draw, kCriteria))];
        // The notice date can fall anywhere in the year; the opening comes 8 to 20 days later, and
        // the quotation 5 to 30 days before the notice.
        const QDate edital = QDate(kYear, 1, 1).addDays(m_draw.between(0, 364));
        const QDate opening = edital.addDays(m_draw.between(8, 20));
        const bool priceRegistration = m_draw.chance(25);
        const bool works = m_draw.chance(8);
        const bool completed = m_draw.chance(85);
        const bool withDecree = m_draw.chance(12);
        const int itemCount = int(m_draw.between(8, 36));
        const int bidderCount = int(m_draw.between(2, 6));
        const int numorc = m_nextQuotation++;
        m_load.add(tQuotation, {numorc, edital.addDays(-m_draw.between(5, 30))});

        // Bidders, distinct; one of a few is refused.
        std::vector<Supplier> bidders;
        // Draws until bidderCount distinct suppliers are found, or until every supplier is taken
        // when there are fewer; a repeated supplier is discarded and another is drawn.
        while (int(bidders.size()) < bidderCount && bidders.size() < m_suppliers.size()) {
            const Supplier &s = m_draw.pick(m_suppliers);
            if (std::none_of(bidders.begin(), bidders.end(), [&](const Supplier &b) { return b.codif == s.codif; }))
                bidders.push_back(s);
        }
        for (const Supplier &b : bidders)
            m_load.add(tBidder, {numlic, b.codif, m_draw.chance(92) ? QStringLiteral("A") : QStringLiteral("I"), 9001, 9002});

        // All items of a process share one cost centre and one fiche, so the process's whole value
        // is reserved on that fiche.
        const int costCentre = costCentres[size_t(m_draw.between(0, qint64(costCentres.size()) - 1))];
        const qint64 fiche = m_draw.pick(fiches);
        qint64 totalCents = 0;
        for (int item = 1; item <= itemCount; ++item) {
            // Products are drawn with repetition, so one process can list the same product on
            // several items.
            const QString product = QStringLiteral("LIC%1").arg(m_draw.between(1, kProducts), 5, 10, QLatin1Char('0'));
            // The unit price runs from 0.5000 to 5000.0000 in whole cents, and the quantity from 1
            // to 2000 whole units.
            const qint64 price = m_draw.between(50, 500000) * 100;  // four decimals
            const qint64 quantity = m_draw.between(1, 2000) * 10000;
            // Processes of more than 20 items are split into lots of ten, with items 1–9 in lot 1
            // and 10–19 in lot 2; shorter processes have no lot.
            m_load.add(tItem, {numlic, item, itemCount > 20 ? Value(item / 10 + 1) : Value(), product, numorc,
                               FourDecimals(price), FourDecimals(quantity), costCentre, fiche});
            // Every bidder quotes most items; the lowest wins.
            int winner = -1;
            qint64 best = 0;
            std::vector<qint64> bids(bidders.size(), 0);
            for (size_t b = 0; b < bidders.size(); ++b) {
                // Each bidder skips an item with a 10% chance, and its entry in bids stays 0.
                if (!m_draw.chance(90))
                    continue;
                // Bids run from 85% to 115% of the reference price; the strict < keeps the first
                // bidder when two bids tie.
                bids[b] = price * m_draw.between(85, 115) / 100;
                if (winner < 0 || bids[b] < best) {
                    winner = int(b);
                    best = bids[b];
                }
            }
            for (size_t b = 0; b < bidders.size(); ++b) {
                // Zero marks a skipped bid: the smallest real bid is 5000 × 85 / 100 = 4250
                // (0.4250), so a real bid is never 0.
                if (bids[b] == 0)
                    continue;
                m_load.add(tBid, {numlic, bidders[b].codif, item, product, int(b) == winner ? 1 : 0, FourDecimals(bids[b]),
                                  FourDecimals(quantity), QStringLiteral("A")});
            }
            // best is in ten-thousandths, so /100 gives cents, multiplied by whole units: a best
            // bid of 12.3456 (123456) gives 1234 cents, and 3 units add 3702. When nobody bids,
            // best is 0 and the item adds nothing.
            totalCents += best / 100 * (quantity / 10000);
        }
        // The reserved value, and VALOR1 below, are at least 1.00 even when no item received a
        // bid.
        m_load.add(tReserved, {numlic, fiche, Money(std::max<qint64>(totalCents, 100))});

        const QString year = QString::number(kYear);
        const QDate homologated = opening.addDays(m_draw.between(2, 10));
        static const std::array<const char *, 4> opinions = {"J", "T", "E", "J"};
        // The values follow the CADLIC column list: DTENV is the opening date, DATAE the notice
        // date and DTPUB the day after. NUMERO uses the counter after it has advanced, so the
        // first process gets 10002.
        m_load.add(tProcess,
                   {numlic, entity, kYear, QString::number(10000 + m_nextProcess),
                    QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')), numlic, QString::fromLatin1(modality.modlic),
                    priceRegistration ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("N"), opening, edital,
                    edital.addDays(1), m_draw.chance(70) ? QStringLiteral("Diário oficial do município") : QStringLiteral("Jornal regional"),
                    QString::fromUtf8(criterion.text), works ? QStringLiteral("1") : QStringLiteral("2"),
                    QString::fromUtf8(kObjects[size_t(m_draw.between(0, qint64(kObjects.size()) - 1))]),
                    works ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("Prorrogável por igual período"),
                    QStringLiteral("M"), QStringLiteral("12"), QStringLiteral("Em até 30 dias após a entrega"),
                    withDecree ? Value(QStringLiteral("%1/%2").arg(number).arg(year)) : Value(),
                    withDecree ? Value(edital.addDays(-3)) : Value(), withDecree ? Value(edital.addDays(-2)) : Value(),
                    completed ? QStringLiteral("3") : QStringLiteral("1"), Money(std::max<qint64>(totalCents, 100)),
                    homologated, homologated, QString::fromLatin1(opinions[size_t(number % 4)]), edital.addDays(3),
                    QStringLiteral("PROCURADOR MUNICIPAL %1").arg(entity), QStringLiteral("C"),
                    QString::number(20000000000LL + entity)});
        // Auctions are judged by the auction team, the others by the standing
        // committee; a few processes have both.
        const size_t judges = modality.modlic[0] == 'P' ? 1 : 0;
        // Modalities starting with P (PP01, PE01) go to committees[1], the E committee, and all
        // others go to committees[0], the P committee.
        m_load.add(tProcessCommittee, {numlic, committees[judges]});
        // In about 10% of processes the other committee is linked as well.
        if (m_draw.chance(10))
            m_load.add(tProcessCommittee, {numlic, committees[1 - judges]});
    }

    // Called only after commit(), so the indexes are built over rows that are already loaded.
    void createIndexes()
    {
        static const std::array<const char *, 9> indexes = {
            "CREATE INDEX IX_CADLIC_DATAE ON CADLIC (DATAE)",
            "CREATE INDEX IX_CADLIC_DTDECRETO ON CADLIC (DTDECRETO)",
            "CREATE INDEX IX_CADPROLIC_ITEM ON CADPROLIC (NUMLIC, ITEM)",
            "CREATE INDEX IX_CADPRO_NUMLIC ON CADPRO (NUMLIC, CODIF)",
            "CREATE INDEX IX_PROLIC_NUMLIC ON PROLIC (NUMLIC)",
            "CREATE INDEX IX_LICITCOMISS_NUMLIC ON LICITCOMISS (NUMLIC)",
            "CREATE INDEX IX_MEMBROS_CODCOMISS ON MEMBROS (CODCOMISS, CODIGO)",
            "CREATE INDEX IX_FICHA_PREVISTA ON CADPRO_FICHA_PREVISTA (NUMLIC, FICHA)",
            "CREATE INDEX IX_DESFORCRC ON DESFORCRC (CODIF, CODCRC)",
        };
        for (const char *statement : indexes)
            m_connection.execute(QString::fromLatin1(statement));
    }

    Connection &m_connection;
    Draw m_draw;
    BulkLoader m_load;
    const double m_factor;
    QHash<int, std::vector<qint64>> m_fiches;
    std::vector<Supplier> m_suppliers;
    int m_nextCostCentre = kFirstCostCentre;
    int m_nextCommittee = kFirstCommittee;
    int m_nextProcess = 1;
    int m_nextQuotation = 900001;
    int tCostCentre, tProduct, tQuotation, tProcess, tItem, tReserved, tBidder, tBid, tCertificate, tCommittee, tMember,
        tProcessCommittee;
};

} // namespace

QList<TableRows> FillLargeMunicipalityProcurement(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                                  bool withIndexes)
{
    // The writer holds the random engine and all code counters, so one writer is used for the
    // whole fill.
    ProcurementWriter writer(connection, scale, seed);
    return writer.write(withIndexes);
}

} // namespace sicom
