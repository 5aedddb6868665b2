// The fleet of the synthetic municipality: a large city runs about 1,200
// vehicles and machines, fuels each of them several times a month and logs
// the school buses' and ambulances' trips at the gate every working day.
#include "bench/LargeMunicipalityFleet.h"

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

// The year of every date written here.
constexpr int kYear = MunicipalityFacts::kYear;
// Vehicle count at the large scale. Smaller scales shrink it in the FleetWriter constructor.
constexpr int kLargeVehicles = 1200;
// Passed to BulkLoader as its third argument.
constexpr qint64 kCommitEvery = 50000;

// Uniform draws by rejection on the standard engine: the same rows everywhere.
class Draw {
public:
    // The seed is XORed with a fixed constant, so the draws still depend only on `seed`.
    explicit Draw(quint64 seed) : m_engine(seed ^ 0x5EEDF1EE7ULL) {}
    quint64 below(quint64 bound)
    {
        // `limit` is the largest multiple of `bound` not above the maximum. Values at or over it
        // are drawn again, so every residue is equally likely. For bound 100, `limit` is the
        // maximum minus (maximum mod 100). Unlike the standard distributions, whose algorithm each
        // library chooses, this gives the same draws with every library.
        const quint64 limit = std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % bound;
        quint64 x;
        do {
            x = m_engine();
        } while (x >= limit);
        return x % bound;
    }
    // Inclusive on both ends: between(1, 9) is 1 + below(9), that is 1 to 9.
    qint64 between(qint64 low, qint64 high) { return low + qint64(below(quint64(high - low + 1))); }
    // chance(12) is true when below(100) returns 0 to 11, that is 12 times in 100.
    bool chance(int percent) { return below(100) < quint64(percent); }

private:
    std::mt19937_64 m_engine;
};

// In Qt, dayOfWeek runs from Monday = 1 to Sunday = 7, so weekends are skipped. Holidays count as
// business days.
bool IsBusinessDay(const QDate &d)
{
    return d.dayOfWeek() <= 5;
}

// A kind of vehicle: its type code in the suite, how often it is fuelled and
// with what, and whether it runs on an hour meter or keeps a gate log.
struct VehicleKind {
    int type;
    const char *model;
    int share;          // per thousand vehicles
    int fillsPerMonth;
    const char *fuel;   // CADEST code
    int litresLow;
    int litresHigh;
    int kmPerMonth;     // or hours, on an hour meter
    bool hourMeter;
    bool gateLog;       // trips logged every working day
};

// The shares add up to 1000, so kindFor always returns from inside its loop. Each `fuel` must
// match a code in kItems, or item() falls back to the first entry.
const std::array<VehicleKind, 8> kKinds = {{
    {1, "AUTOMÓVEL SEDAN 1.6", 330, 6, "GASOLINA", 25, 45, 1800, false, false},
    {2, "CAMINHONETE 4X4 DIESEL", 150, 6, "DIESEL", 40, 70, 2200, false, false},
    {3, "MOTOCICLETA 160 CC", 80, 5, "GASOLINA", 6, 12, 1200, false, false},
    {4, "ÔNIBUS ESCOLAR RURAL", 160, 10, "DIESEL", 80, 180, 3500, false, true},
    {5, "AMBULÂNCIA DE SIMPLES REMOÇÃO", 90, 10, "DIESEL", 50, 80, 4000, false, true},
    {6, "CAMINHÃO BASCULANTE", 80, 8, "DIESEL", 100, 250, 2500, false, false},
    {7, "TRATOR AGRÍCOLA DE PNEUS", 60, 4, "DIESEL", 60, 150, 90, true, false},
    {8, "MOTONIVELADORA", 50, 5, "DIESEL", 120, 250, 110, true, false},
}};

// A tipopro of 'C' marks a fuel: it gets unit "LT" and a tipocomb, while the other items get "UN"
// and a null tipocomb.
struct Item {
    const char *code;
    const char *description;
    const char *tipopro;
    const char *tipocomb;
    qint64 unitCents;
};

// The three fuels must stay first, because writeDay draws its extra items only from index 3
// onwards.
const std::array<Item, 8> kItems = {{
    {"GASOLINA", "GASOLINA COMUM", "C", "G", 629},
    {"ETANOL", "ETANOL HIDRATADO", "C", "A", 449},
    {"DIESEL", "ÓLEO DIESEL S10; USO RODOVIÁRIO", "C", "D", 609},
    {"LUBRIF", "ÓLEO LUBRIFICANTE 15W40", "L", nullptr, 3890},
    {"PNEU", "PNEU 275/80 R22,5", "P", nullptr, 189000},
    {"PECA", "PASTILHA DE FREIO DIANTEIRA", "E", nullptr, 24500},
    {"SERVICO", "SERVIÇO DE ALINHAMENTO E BALANCEAMENTO", "S", nullptr, 18000},
    {"FILTRO", "FILTRO DE AR", "X", nullptr, 9800},
}};

const std::array<const char *, 10> kBrands = {"FIAT", "VOLKSWAGEN", "CHEVROLET", "FORD", "MERCEDES-BENZ",
                                              "IVECO", "NEW HOLLAND", "CATERPILLAR", "TOYOTA", "HONDA"};

const std::array<const char *, 12> kPlaces = {"ESCOLA MUNICIPAL CÓRREGO FUNDO", "ESCOLA MUNICIPAL VALE VERDE",
                                              "HOSPITAL REGIONAL", "POSTO DE SAÚDE DO CENTRO",
                                              "COMUNIDADE DE SÃO JOSÉ", "ZONA RURAL - SERRA AZUL",
                                              "DISTRITO DE SANTA RITA", "ESCOLA ESTADUAL; ANEXO II",
                                              "UPA 24 HORAS", "CAPITAL - CONSULTAS", "BAIRRO INDUSTRIAL",
                                              "ASSENTAMENTO BOA ESPERANÇA"};


struct UnitKey {
    QString orgao;
    QString unidade;
};

struct FuelCommitment {
    qint64 pkemp;
    qint64 nempg;
    QDate date;
};

// The odometer advances each business day, and requisition items record it as KM.
struct Vehicle {
    QString plate;
    int entity;
    int costCentre;
    const VehicleKind *kind;
    qint64 odometer;
    QDate writtenOff; // invalid: in use all year
};

// Reads the budget units and fuel commitments, loads registers and vehicles, then walks every
// business day of the year writing gate trips and fuel requisitions through one BulkLoader. All
// draws come from one Draw in a fixed order, and the daily loop mutates each vehicle's odometer in
// m_fleet.
class FleetWriter {
public:
    FleetWriter(Connection &connection, const MunicipalityScale &scale, quint64 seed)
        : m_connection(connection), m_draw(seed), m_load(connection, {}, kCommitEvery)
    {
        // The count scales as factor^0.75. At the large scale the factor is 1, giving 1200. At a
        // sixteenth of it, 1200 × 0.25 × 0.5 = 150. It never falls below 12, so each entity can
        // get vehicles.
        const double factor = double(scale.commitmentsPerYear) / double(MunicipalityScale::Large().commitmentsPerYear);
        // x^0.75 from square roots only (exact on every platform).
        m_vehicles = std::max(12, int(std::lround(kLargeVehicles * std::sqrt(factor) * std::sqrt(std::sqrt(factor)))));
        // The column order given here must match the order of the values in each m_load.add for
        // that table.
        auto cols = [](const char *text) { return QString::fromLatin1(text).split(u','); };
        tBrand = m_load.table(QStringLiteral("VEICULO_MARCA"), cols("CODIGO_MAR,DESCRICAO_MAR"));
        tDestination = m_load.table(QStringLiteral("DESTINO"), cols("COD,EMPRESA"));
        tCostCentre = m_load.table(QStringLiteral("CENTROCUSTO"), cols("CODCCUSTO,ORGAO,UNIDADE,PODER,EMPRESA,PLACA"));
        tItem = m_load.table(QStringLiteral("CADEST"), cols("CADPRO,DISC1,UNID1,TIPOPRO,TIPOCOMB"));
        tVehicle = m_load.table(QStringLiteral("VEICULO"),
                                cols("PLACA,CODIGO_TIPO_VEI,CODIGO_MARCA_VEI,MODELO,ANO,CHASSI,RENAVAM,DESTINO,HORIMETRO,"
                                     "KMINICIAL,TPBAIXA,NOTAEXPBAIXA,DTBAIXA,BAIXADO"));
        tRequisition = m_load.table(QStringLiteral("REQUI"), cols("REQUI,NEMPG_REQUI,PKEMP_REQUI,DTPAG"));
        tRequisitionItem = m_load.table(QStringLiteral("ICADREQ"), cols("REQUI,CADPRO,PLACA,CODCCUSTO,QUAN2,VATO2,KM"));
        tTrip = m_load.table(QStringLiteral("PORTARIA"), cols("PLACA,SAIDA,ENTRADA,ESCOLA,LOCAL"));
    }

    // The budget rows must already exist, because readEntities reads DESDIS and DESPES. Days run
    // in date order, so requisition numbers rise with DTPAG. Indexes are built after the final
    // commit.
    QList<TableRows> write(bool withIndexes)
    {
        readEntities();
        writeRegisters();
        writeVehicles();
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1)) {
            if (IsBusinessDay(d))
                writeDay(d);
        }
        m_load.commit();
        if (withIndexes) {
            for (const char *statement : {"CREATE INDEX IX_REQUI_DTPAG ON REQUI (DTPAG)",
                                          "CREATE INDEX IX_ICADREQ_REQUI ON ICADREQ (REQUI)",
                                          "CREATE INDEX IX_PORTARIA_SAIDA ON PORTARIA (SAIDA)",
                                          "CREATE INDEX IX_PORTARIA_ENTRADA ON PORTARIA (ENTRADA)",
                                          "CREATE INDEX IX_VEICULO_DTBAIXA ON VEICULO (DTBAIXA)"})
                m_connection.execute(QString::fromLatin1(statement));
        }
        return m_load.counts();
    }

private:
    // The entities, their budget units and their fuel commitments, as the budget filler wrote them.
    void readEntities()
    {
        // Budget units per entity, with BALCO null. A vehicle's cost centre picks one of them.
        Cursor units = m_connection.query(QStringLiteral(
            "SELECT DISTINCT EMPRESA, ORGAO, UNIDADE FROM DESDIS WHERE EXTRA = 'N' AND BALCO IS NULL ORDER BY 1, 2, 3"));
        while (units.next())
            m_units[int(units[0].toInt())].push_back({units[1].text(), units[2].text()});
        // Sorted by entity, date and PKEMP, so each entity's list is in date order, which the
        // binary search in commitmentFor relies on.
        Cursor fuel = m_connection.query(QStringLiteral(
            "SELECT DD.EMPRESA, D.PKEMP, D.NEMPG, D.DATAE FROM DESPES D JOIN DESDIS DD ON DD.FICHA = D.FICHA "
            "WHERE D.CATEC = '3.3.90.30.01' AND D.TPEM IN ('OR', 'GL', 'ES') AND D.PKEMPA IS NULL "
            "ORDER BY 1, 4, 2"));
        while (fuel.next())
            m_fuel[int(fuel[0].toInt())].push_back({fuel[1].toInt(), fuel[2].toInt(), fuel[3].toDate()});
    }

    void writeRegisters()
    {
        // Brand codes run from 1 to 10, matching the below(kBrands.size()) + 1 drawn for each
        // vehicle.
        for (size_t b = 0; b < kBrands.size(); ++b)
            m_load.add(tBrand, {int(b + 1), QString::fromUtf8(kBrands[b])});
        // One destination per entity, coded with the entity's own number, which VEICULO uses as
        // DESTINO.
        for (int entity = 1; entity <= MunicipalityFacts::kEntityCount; ++entity)
            m_load.add(tDestination, {entity, entity});
        for (const Item &item : kItems)
            m_load.add(tItem, {QString::fromLatin1(item.code), QString::fromUtf8(item.description),
                               QString::fromLatin1(item.tipopro[0] == 'C' ? "LT" : "UN"), QString::fromLatin1(item.tipopro),
                               item.tipocomb ? Value(QString::fromLatin1(item.tipocomb)) : Value()});
    }

    int entityFor()
    {
        // Vehicles follow the entities' share of the work, at least one each.
        const int x = int(m_draw.below(1000));
        int total = 0;
        for (int entity = 1; entity <= MunicipalityFacts::kEntityCount; ++entity) {
            total += int(MunicipalityFacts::CommitmentShare(entity) * 1000);
            if (x < total)
                return entity;
        }
        return 1;
    }

    const VehicleKind &kindFor()
    {
        // Example: x = 500 goes 500 − 330 = 170, then 170 − 150 = 20, and 20 < 80 gives the
        // motorcycle kind.
        int x = int(m_draw.below(1000));
        for (const VehicleKind &kind : kKinds) {
            if (x < kind.share)
                return kind;
            x -= kind.share;
        }
        return kKinds.front();
    }

    void writeVehicles()
    {
        for (int v = 0; v < m_vehicles; ++v) {
            Vehicle vehicle;
            // The first kEntityCount vehicles go one to each entity, so every entity has at least
            // one. The rest follow the shares.
            vehicle.entity = v < MunicipalityFacts::kEntityCount ? v + 1 : entityFor();
            vehicle.kind = &kindFor();
            // A letter from v mod 26, then v zero-padded to four digits: v = 27 gives "SJB0027".
            vehicle.plate = QStringLiteral("SJ%1%2").arg(QChar(u'A' + v % 26)).arg(v, 4, 10, QLatin1Char('0'));
            // Each vehicle gets its own cost centre, coded v + 1 and carrying its plate.
            // Requisition items refer back to it.
            vehicle.costCentre = v + 1;
            // Hour-meter machines start at 100 to 8000 hours, and the others at 5000 to 300000 km.
            vehicle.odometer = vehicle.kind->hourMeter ? m_draw.between(100, 8000) : m_draw.between(5000, 300000);
            // About one in a hundred is auctioned or scrapped during the year.
            const bool writtenOff = m_draw.chance(1);
            if (writtenOff)
                vehicle.writtenOff = QDate(kYear, 1, 1).addDays(m_draw.between(20, 340));
            const std::vector<UnitKey> &units = m_units.value(vehicle.entity);
            // An entity with no budget units gets ORGAO "02", UNIDADE "01".
            const UnitKey unit = units.empty() ? UnitKey{QStringLiteral("02"), QStringLiteral("01")}
                                               : units[size_t(m_draw.below(units.size()))];
            m_load.add(tCostCentre, {vehicle.costCentre, unit.orgao, unit.unidade, vehicle.entity == 2 ? "01" : "02",
                                     vehicle.entity, vehicle.plate});
            // Model year 2008 to 2025.
            const int year = int(m_draw.between(2008, kYear - 1));
            const QString chassis = QStringLiteral("9BW%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(m_draw.below(100000000000ULL), 11, 10, QLatin1Char('0'));
            // Braced-list elements are evaluated left to right, so the draws below happen in a
            // fixed order. RENAVAM is null for hour-meter machines. The write-off columns are
            // filled only for a vehicle written off, and their draws happen only then.
            m_load.add(tVehicle,
                       {vehicle.plate, vehicle.kind->type, int(m_draw.below(kBrands.size())) + 1,
                        QString::fromUtf8(vehicle.kind->model), QString::number(year), chassis,
                        vehicle.kind->hourMeter ? Value() : Value(QStringLiteral("%1").arg(m_draw.below(100000000000ULL), 11, 10, QLatin1Char('0'))),
                        vehicle.entity, vehicle.kind->hourMeter ? QStringLiteral("S") : QStringLiteral("N"),
                        vehicle.odometer,
                        writtenOff ? Value(QString::number(m_draw.between(1, 9))) : Value(),
                        writtenOff ? Value(QStringLiteral("LEILÃO Nº %1/%2; LOTE %3 - BEM INSERVÍVEL").arg(m_draw.between(1, 9)).arg(kYear).arg(m_draw.between(1, 40))) : Value(),
                        writtenOff ? Value(vehicle.writtenOff) : Value(), writtenOff ? QStringLiteral("S") : QStringLiteral("N")});
            m_fleet.push_back(vehicle);
        }
    }

    // A fuel commitment of the entity made on or before the day (the year's first one before any).
    std::optional<FuelCommitment> commitmentFor(int entity, const QDate &day)
    {
        // An entity without fuel commitments leaves the requisition unlinked.
        const std::vector<FuelCommitment> &all = m_fuel.value(entity);
        if (all.empty())
            return std::nullopt;
        const auto after = std::upper_bound(all.begin(), all.end(), day,
                                            [](const QDate &d, const FuelCommitment &c) { return d < c.date; });
        // `available` counts the commitments dated on or before the day, and is at least 1, so a
        // day before any commitment gets the year's first.
        const size_t available = std::max<size_t>(1, size_t(after - all.begin()));
        // Recent commitments are drawn more often.
        const size_t back = size_t(m_draw.below(std::min<size_t>(available, 6)));
        return all[available - 1 - back];
    }

    const Item &item(const char *code) const
    {
        for (const Item &i : kItems) {
            if (qstrcmp(i.code, code) == 0)
                return i;
        }
        // An unknown code gives the first item, GASOLINA.
        return kItems.front();
    }

    void writeDay(const QDate &day)
    {
        // Stands for a month's business days, both for daily mileage and for fill odds.
        const int businessDaysPerMonth = 21;
        for (Vehicle &v : m_fleet) {
            // A written-off vehicle still runs on its write-off day and stops from the day after.
            if (v.writtenOff.isValid() && day > v.writtenOff)
                continue;
            const VehicleKind &kind = *v.kind;
            // Integer division: a sedan adds 1800 / 21 = 85 km, and a tractor adds 90 / 21 = 4
            // hours.
            v.odometer += kind.kmPerMonth / businessDaysPerMonth;
            // Gate-log vehicles make a trip on about 70% of business days and come back the next
            // day one time in ten.
            if (kind.gateLog && m_draw.chance(70)) {
                const QDate back = m_draw.chance(90) ? day : day.addDays(1);
                m_load.add(tTrip, {v.plate, day, back, QString::fromUtf8(kPlaces[m_draw.below(kPlaces.size())]),
                                   QString::fromUtf8(kPlaces[m_draw.below(kPlaces.size())])});
            }
            // A fill happens when below(21) < fillsPerMonth: 6 in 21 for a sedan, which is about
            // six fills a month.
            if (m_draw.below(quint64(businessDaysPerMonth)) >= quint64(kind.fillsPerMonth))
                continue;
            // Requisition numbers run 1, 2, 3 and so on across the whole year.
            const int requisition = ++m_nextRequisition;
            const std::optional<FuelCommitment> commitment = commitmentFor(v.entity, day);
            m_load.add(tRequisition, {requisition, commitment ? Value(commitment->nempg) : Value(),
                                      commitment ? Value(commitment->pkemp) : Value(), day});
            const Item &fuel = item(kind.fuel);
            const qint64 litres = m_draw.between(kind.litresLow, kind.litresHigh);
            // Litres go in as hundredths, with the odometer as advanced today.
            addItem(requisition, fuel, v, litres * 100, v.odometer);
            // Now and then a part, a lubricant or a service on the same requisition.
            if (m_draw.chance(12)) {
                // Index 3 to 7, so the extra is never a fuel.
                const Item &extra = kItems[size_t(3 + m_draw.below(kItems.size() - 3))];
                addItem(requisition, extra, v, m_draw.between(1, 4) * 100, v.odometer);
            }
        }
    }

    // Quantity in hundredths.
    void addItem(int requisition, const Item &item, const Vehicle &v, qint64 quantityHundredths, qint64 km)
    {
        // Rounded half up to cents: diesel at 609 cents for 45 litres gives (609 × 4500 + 50) /
        // 100 = 27405, that is 274.05.
        const qint64 cents = (item.unitCents * quantityHundredths + 50) / 100;
        m_load.add(tRequisitionItem, {requisition, QString::fromLatin1(item.code), v.plate, v.costCentre,
                                      Value(Decimal(quantityHundredths, 2)), Value(Decimal(cents, 2)), km});
    }

    Connection &m_connection;
    Draw m_draw;
    BulkLoader m_load;
    int m_vehicles = 0;
    int m_nextRequisition = 0;
    QHash<int, std::vector<UnitKey>> m_units;
    QHash<int, std::vector<FuelCommitment>> m_fuel;
    std::vector<Vehicle> m_fleet;
    // Handles returned by m_load.table, used to pick the table in each add.
    int tBrand, tDestination, tCostCentre, tItem, tVehicle, tRequisition, tRequisitionItem, tTrip;
};

} // namespace

// A fresh writer per call, so each call restarts the draws from `seed`.
QList<TableRows> FillLargeMunicipalityFleet(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                            bool withIndexes)
{
    FleetWriter writer(connection, scale, seed);
    return writer.write(withIndexes);
}

} // namespace sicom
