// A synthetic municipality at any scale: the same shapes as the demo's small
// municipality (entities, responsible persons, budget lines, commitments with
// their liquidations, payments, cancellations and retentions, receipts, bank and
// cash accounts, transfers), spread over a year, from a fixed seed.
#include "bench/LargeMunicipality.h"
#include "bench/BulkLoader.h"
#include "bench/LargeMunicipalityContracts.h"
#include "bench/LargeMunicipalityFleet.h"
#include "bench/LargeMunicipalityPlanning.h"
#include "bench/LargeMunicipalityProcurement.h"

#include "data/Configuration.h"
#include "data/Database.h"
#include "data/Decimal.h"
#include "data/DemoInstallation.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace sicom {

namespace {

// The year of the movement; the year before holds the carried-over commitments and the earliest
// processes and contracts.
constexpr int kYear = MunicipalityFacts::kYear;
// Commitments per year of the large scale. m_factor divides the requested count by it, and most
// other sizes (suppliers, units, accounts, receipts) follow from that ratio. A request of 21000
// gives a factor of 0.1.
constexpr int kLargeCommitments = 210000;
// The small scale's yearly commitments: a factor of 3000/210000, about 0.0143, which lifts many of
// the size formulas below to their minimum counts.
constexpr int kSmallCommitments = 3000;

// ---------------------------------------------------------------- random numbers

// The engine's sequence is fixed by the standard; the distributions are ours
// (the library's may differ between versions), with integer arithmetic or
// plain double products only.
class Random {
public:
    // Seeded once. Every draw of the whole build comes from this single engine in call order. The
    // same seed therefore rebuilds the same rows only while the sequence of calls stays the same:
    // adding or reordering a draw changes everything generated after it.
    explicit Random(quint64 seed) : m_engine(seed) {}

    // 0 <= n < bound, by rejection so that no value is favoured.
    quint64 below(quint64 bound)
    {
        // limit is the largest multiple of bound that fits in the engine's range. Draws at or
        // above it are thrown away, so the accepted values cover each remainder equally often.
        // bound must be at least 1.
        const quint64 limit = std::numeric_limits<quint64>::max() - std::numeric_limits<quint64>::max() % bound;
        quint64 x;
        do {
            x = m_engine();
        } while (x >= limit);
        return x % bound;
    }
    // Both ends are included: between(10, 99) asks below for 90 values and returns 10 through 99.
    // high must not be below low.
    qint64 between(qint64 low, qint64 high) { return low + qint64(below(quint64(high - low + 1))); }
    // The shift keeps the top 53 bits, as many as a double's mantissa holds. The product scales
    // them into [0, 1) without rounding, so the result is the same on every platform.
    double unit() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    // Index in [0, n): low indexes are drawn far more often (a few suppliers get most of the work).
    int skewed(int n)
    {
        // Squaring a uniform value crowds it towards 0: the chance of an index below k is the
        // square root of k/n. With n = 100, half of all draws land on indexes 0 to 24, and the
        // upper half of the indexes gets only about 29%.
        const double u = unit();
        // u is below 1, so u * u * n stays below n; the min only guards the conversion.
        return std::min(n - 1, int(u * u * n));
    }
    template <typename T>
    const T &pick(const std::vector<T> &items)
    {
        // The vector must not be empty, since its size becomes the bound passed to below.
        return items[size_t(below(items.size()))];
    }
    template <typename T, size_t N>
    const T &pick(const std::array<T, N> &items)
    {
        return items[size_t(below(N))];
    }
    // Index drawn by integer weights.
    int weighted(const std::vector<int> &weights)
    {
        // Draws x uniformly below the sum, then walks the weights, subtracting each one until x
        // falls inside a weight. With {55, 20, 15, 10}, a draw of 70 passes the first weight (70 -
        // 55 = 15) and stops at index 1. The weights must add up to at least 1.
        int total = 0;
        for (int w : weights)
            total += w;
        int x = int(below(quint64(total)));
        for (size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i])
                return int(i);
            x -= weights[i];
        }
        // Not reached while x stays below the total; it returns the last index rather than falling
        // off the end.
        return int(weights.size()) - 1;
    }
    // Whole count around an expectation: its whole part plus one with the chance of its fraction.
    int roundedCount(double expected)
    {
        // roundedCount(2.3) gives 2, or 3 with chance 0.3, so its mean is 2.3. Daily counts built
        // from it therefore add up to the expected yearly totals.
        const int whole = int(expected);
        return whole + (chance(expected - whole) ? 1 : 0);
    }
    // An amount in cents roughly uniform on a logarithmic scale: a step of the
    // 1-2-5 series between the bounds, then uniform inside it.
    qint64 amount(qint64 lowCents, qint64 highCents)
    {
        // The edges are the lower bound, every 1, 2 or 5 times a power of ten strictly between the
        // bounds, and the upper bound. For amount(5000, 1500000) they are 5000, 10000, 20000,
        // 50000, 100000, 200000, 500000, 1000000 and 1500000: eight segments, each chosen with the
        // same chance.
        std::vector<qint64> edges{lowCents};
        for (qint64 decade = 1; decade <= highCents; decade *= 10) {
            for (qint64 step : {decade, 2 * decade, 5 * decade}) {
                if (step > lowCents && step < highCents)
                    edges.push_back(step);
            }
        }
        edges.push_back(highCents);
        std::sort(edges.begin(), edges.end());
        // A segment is chosen uniformly, then the amount uniformly inside it, bounds included.
        // With equal bounds, as in amount(0, 0) when a quarter of a tiny contract value truncates
        // to zero, the only segment is [0, 0] and the result is 0.
        const size_t segment = size_t(below(edges.size() - 1));
        return between(edges[segment], edges[segment + 1]);
    }

private:
    std::mt19937_64 m_engine;
};

// ---------------------------------------------------------------- loading


Value Money(qint64 cents)
{
    // Amounts are kept in whole cents until they are written; here they become a Decimal with two
    // places.
    return Value(Decimal(cents, 2));
}

Value TextOrNull(const QString &text)
{
    // A null QString, as QString() gives, is written as SQL NULL; an empty string that is not null
    // is still written as text.
    return text.isNull() ? Value() : Value(text);
}

Value DateOrNull(const QDate &date)
{
    // An invalid date, such as the unset closing date of an open account, is written as NULL.
    return date.isValid() ? Value(date) : Value();
}

// ---------------------------------------------------------------- documents, names and texts

QString DigitsWithCheck(QString digits, const std::vector<int> &weights)
{
    // Appends one mod-11 check digit computed over the first weights.size() digits. A remainder r
    // below 2 gives 0, otherwise 11 - r. For digits "12" with weights {3, 2}, the sum is 7, the
    // remainder 7 and the result "124". digits must hold at least as many characters as there are
    // weights.
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += digits[qsizetype(i)].digitValue() * weights[i];
    const int rest = sum % 11;
    return digits + QString::number(rest < 2 ? 0 : 11 - rest);
}

// "123.456.789-09" with valid check digits.
QString CpfText(quint64 base)
{
    // Keeps the last nine decimal digits of base, zero-padded, then adds two check digits. The
    // second pass also runs over the first check digit, which is why its weight list is one
    // longer.
    QString d = QStringLiteral("%1").arg(base % 1000000000ULL, 9, 10, QLatin1Char('0'));
    d = DigitsWithCheck(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    d = DigitsWithCheck(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

// "11.222.333/0001-81" with valid check digits.
QString CnpjText(quint64 base, int branch = 1)
{
    // Twelve digits, eight from base and four from the branch, then two check digits: fourteen in
    // all. Bases that differ in their last eight digits give different documents.
    QString d = QStringLiteral("%1%2").arg(base % 100000000ULL, 8, 10, QLatin1Char('0')).arg(branch, 4, 10, QLatin1Char('0'));
    d = DigitsWithCheck(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    d = DigitsWithCheck(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

// Name lists are stored as UTF-8 and decoded with fromUtf8 wherever they are used; their accented
// letters put non-ASCII text into names and addresses.
const std::array<const char *, 40> kFirstNames = {
    "ANA", "JOÃO", "MARIA", "JOSÉ", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS",
    "LUÍS", "MARCOS", "LUÍZA", "GABRIELA", "FERNANDA", "PATRÍCIA", "ALINE", "SEBASTIÃO", "CONCEIÇÃO", "GERALDO",
    "MÁRCIA", "ROSÂNGELA", "CLÁUDIO", "VÂNIA", "DÉBORA", "INÊS", "JÚLIO", "CÉSAR", "HELENA", "RAQUEL",
    "TÂNIA", "OTÁVIO", "ÍTALO", "ÉRICA", "ÂNGELA", "RENÊ", "SÍLVIA", "MÔNICA", "FÁBIO", "VINÍCIUS"};
const std::array<const char *, 40> kSurnames = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "RIBEIRO", "CARVALHO", "ARAÚJO", "MARTINS", "ROCHA", "DIAS", "MOREIRA", "NOGUEIRA", "GONÇALVES", "FALCÃO",
    "MAGALHÃES", "BRANDÃO", "CONCEIÇÃO", "ASSUNÇÃO", "DAMIÃO", "ROMÃO", "GUIMARÃES", "PÁDUA", "ESTÊVÃO", "SIMÕES",
    "LEMOS", "VIEIRA", "TEIXEIRA", "CASTRO", "MENDES", "CAMPOS", "FREITAS", "BARBOSA", "PINTO", "PRADO"};
const std::array<const char *, 20> kCompanyKinds = {
    "COMERCIAL", "DISTRIBUIDORA", "CONSTRUTORA", "AUTO POSTO", "FARMÁCIA", "PAPELARIA", "MERCEARIA",
    "SUPERMERCADO", "LABORATÓRIO", "TRANSPORTES", "INFORMÁTICA", "ENGENHARIA", "CLÍNICA", "EDITORA",
    "METALÚRGICA", "GRÁFICA", "ELÉTRICA", "SERVIÇOS GERAIS", "LOCADORA", "ASSOCIAÇÃO BENEFICENTE"};
const std::array<const char *, 6> kCompanyEndings = {"LTDA", "LTDA - ME", "EIRELI", "& FILHOS LTDA", "S.A.",
                                                     "E CIA LTDA"};
const std::array<const char *, 6> kTowns = {"SÃO JOÃO DO ORIENTE",   "VALE VERDE DE MINAS",
                                            "CIDADE DAS LAVRAS NOVAS", "SANTA LUZIA DO ORIENTE",
                                            "BOM JARDIM DO LESTE",   "POÇO FUNDO DO CERRADO"};
const std::array<const char *, 10> kDistricts = {"CENTRO",   "SANTA LUZIA", "JARDIM AMÉRICA", "SÃO JOSÉ",
                                                 "VILA NOVA", "ROSÁRIO",     "BELA VISTA",     "APARECIDA",
                                                 "PLANALTO", "ESPERANÇA"};
const std::array<const char *, 12> kServices = {
    "LIMPEZA URBANA", "MANUTENÇÃO PREDIAL", "TRANSPORTE ESCOLAR", "COLETA DE RESÍDUOS SÓLIDOS",
    "VIGILÂNCIA PATRIMONIAL", "LOCAÇÃO DE MÁQUINAS", "MANUTENÇÃO DE VEÍCULOS", "ASSESSORIA JURÍDICA",
    "PUBLICAÇÃO DE ATOS OFICIAIS", "TELEFONIA E INTERNET", "FORNECIMENTO DE ENERGIA ELÉTRICA",
    "EXAMES LABORATORIAIS"};
const std::array<const char *, 7> kWorks = {"PAVIMENTAÇÃO ASFÁLTICA", "CONSTRUÇÃO DE CRECHE",
                                            "REFORMA DA ESCOLA MUNICIPAL", "DRENAGEM PLUVIAL",
                                            "CONSTRUÇÃO DE UNIDADE BÁSICA DE SAÚDE", "REFORMA DA PRAÇA",
                                            "CALÇAMENTO EM BLOQUETES"};
const std::array<const char *, 6> kEquipment = {"COMPUTADORES E IMPRESSORAS", "MOBILIÁRIO ESCOLAR",
                                                "EQUIPAMENTOS ODONTOLÓGICOS", "ROÇADEIRAS E SOPRADORES",
                                                "APARELHOS DE AR-CONDICIONADO", "VEÍCULO UTILITÁRIO"};
const std::array<const char *, 7> kProfessions = {"PSICÓLOGO", "FISIOTERAPEUTA", "MÉDICO PLANTONISTA",
                                                  "INSTRUTOR DE MÚSICA", "PEDREIRO", "ELETRICISTA",
                                                  "MOTORISTA EVENTUAL"};
const std::array<const char *, 4> kTravelReasons = {"CAPACITAÇÃO NO TRIBUNAL DE CONTAS",
                                                    "REUNIÃO NA SECRETARIA DE ESTADO",
                                                    "ENCONTRO DE GESTORES MUNICIPAIS",
                                                    "ENTREGA DE DOCUMENTOS NA CAPITAL"};
const std::array<const char *, 12> kMonths = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// An electronic invoice's access key: state, year and month, issuer, model, series, number.
QString AccessKey(const QDate &date, int issuer, int number)
{
    // The fields are joined without separators. The year is the two-digit remainder and the month
    // is padded to two digits. The issuer (the supplier's CODIF in liquidate) is padded to
    // fourteen digits and the invoice number to nineteen, with a fixed model-and-series part
    // between them.
    return QStringLiteral("31") + QString::number(date.year() % 100) + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(issuer, 14, 10, QLatin1Char('0')) + QStringLiteral("55001")
           + QStringLiteral("%1").arg(number, 19, 10, QLatin1Char('0'));
}

// x^0.75 from square roots only (exact on every platform, unlike pow).
double Power075(double x)
{
    // The square root of x, times the square root of that root, is x^(1/2) * x^(1/4) = x^(3/4).
    // For the small scale's factor of about 0.0143 it gives about 0.0413, so writeSuppliers makes
    // lround(6000 * 0.0413) = 248 companies.
    const double root = std::sqrt(x);
    return root * std::sqrt(root);
}

QString PersonName(Random &r)
{
    // One first name and two surnames, drawn independently, so the two surnames can repeat; 40 *
    // 40 * 40 names are possible.
    return QString::fromUtf8(r.pick(kFirstNames)) + u' ' + QString::fromUtf8(r.pick(kSurnames)) + u' '
           + QString::fromUtf8(r.pick(kSurnames));
}

// ---------------------------------------------------------------- calendar

bool IsBusinessDay(const QDate &d)
{
    // Qt numbers Monday 1 through Sunday 7, so all weekdays are business days; holidays are not
    // taken into account.
    return d.dayOfWeek() <= 5;
}

// Saturday and Sunday both move to the following Monday; a weekday is returned as it is.
QDate BusinessDayOnOrAfter(QDate d)
{
    while (!IsBusinessDay(d))
        d = d.addDays(1);
    return d;
}

// Saturday and Sunday move back to Friday, so a date at the start of a month can land in the month
// before.
QDate BusinessDayOnOrBefore(QDate d)
{
    while (!IsBusinessDay(d))
        d = d.addDays(-1);
    return d;
}

// Adds a random number of days in [minDays, maxDays], then moves forward over a weekend, so the
// result can be up to two days past from + maxDays: a Friday plus one day becomes the following
// Monday.
QDate LaterBusinessDay(Random &r, const QDate &from, int minDays, int maxDays)
{
    return BusinessDayOnOrAfter(from.addDays(r.between(minDays, maxDays)));
}

// ---------------------------------------------------------------- the budget's shape

enum class Expense {
    // The enum values double as keys of Unit::fichesByExpense and EntityState::contractsByKind,
    // through int casts.
    Payroll, Patronal, PreviousYears, Subsidy, Travel, Fuel, Food, Pharmacy, Office, Tickets,
    PersonServices, CompanyServices, Works, Equipment, Debt, UnknownElement
};

// An expense classification with its court code. Codes are those of the court
// table shipped with the demo, all analytic, except UnknownElement (absent from it).
struct ExpenseElement {
    Expense kind;
    const char *categoria;
    const char *grupo;
    const char *modalidade;
    const char *elemento;
    const char *desdobro;
    // The court code is the five classification parts run together without dots: Travel's 3, 3,
    // 90, 14 and 14 give 33901414.
    const char *codTce;
    const char *name;
    int weight;          // share among everyday commitments (0: planned, not everyday)
    // Bounds in cents for one commitment's value, passed to Random::amount. Estimated and global
    // commitments multiply the drawn value by four, and contracts span five times the minimum to
    // four times the maximum.
    qint64 minCents;
    qint64 maxCents;
    bool person;         // a natural person is the creditor
};

// One entry for each Expense value, so ElementOf finds every kind. CompanyServices (24) and Office
// (17) are the commonest everyday expenses. Payroll, Patronal, Debt and UnknownElement weigh 0:
// they come only from the yearly and monthly commitments or, for UnknownElement, from the rare
// substitution in writeEverydayCommitment.
const std::array<ExpenseElement, 16> kElements = {{
    {Expense::Payroll, "3", "1", "90", "11", "01", "31901101", "VENCIMENTOS E SALÁRIOS", 0, 4000000, 200000000, false},
    {Expense::Patronal, "3", "1", "90", "13", "02", "31901302", "CONTRIBUIÇÕES PREVIDENCIÁRIAS - INSS", 0, 1000000, 40000000, false},
    {Expense::PreviousYears, "3", "1", "90", "92", "01", "31909201", "DESPESAS DE EXERCÍCIOS ANTERIORES - PESSOAL CIVIL", 2, 50000, 5000000, true},
    {Expense::Subsidy, "3", "3", "50", "43", "01", "33504301", "SUBVENÇÕES SOCIAIS", 1, 500000, 20000000, false},
    {Expense::Travel, "3", "3", "90", "14", "14", "33901414", "DIÁRIAS NO PAÍS", 10, 8000, 250000, true},
    {Expense::Fuel, "3", "3", "90", "30", "01", "33903001", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS", 7, 20000, 8000000, false},
    {Expense::Food, "3", "3", "90", "30", "07", "33903007", "GÊNEROS DE ALIMENTAÇÃO", 7, 20000, 8000000, false},
    {Expense::Pharmacy, "3", "3", "90", "30", "09", "33903009", "MATERIAL FARMACOLÓGICO", 5, 20000, 6000000, false},
    {Expense::Office, "3", "3", "90", "30", "16", "33903016", "MATERIAL DE EXPEDIENTE", 17, 5000, 1500000, false},
    {Expense::Tickets, "3", "3", "90", "33", "01", "33903301", "PASSAGENS E LOCOMOÇÃO NO PAÍS", 3, 3000, 800000, true},
    {Expense::PersonServices, "3", "3", "90", "36", "06", "33903606", "SERVIÇOS TÉCNICOS PROFISSIONAIS", 8, 30000, 2000000, true},
    {Expense::CompanyServices, "3", "3", "90", "39", "99", "33903999", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", 24, 50000, 25000000, false},
    {Expense::Works, "4", "4", "90", "51", "01", "44905101", "OBRAS EM ANDAMENTO", 2, 5000000, 500000000, false},
    {Expense::Equipment, "4", "4", "90", "52", "34", "44905234", "MÁQUINAS, UTENSÍLIOS E EQUIPAMENTOS DIVERSOS", 6, 100000, 40000000, false},
    {Expense::Debt, "4", "6", "90", "71", "01", "46907101", "PRINCIPAL DA DÍVIDA CONTRATUAL - FINANCIAMENTOS", 0, 2000000, 50000000, false},
    {Expense::UnknownElement, "3", "3", "90", "39", "05", "33903905", "SERVIÇOS TÉCNICOS PROFISSIONAIS - PESSOA JURÍDICA", 0, 50000, 2000000, false},
}};

// A linear search over sixteen entries. The fallback to the first entry is reached only for a kind
// missing from kElements, and every Expense value has an entry.
const ExpenseElement &ElementOf(Expense kind)
{
    for (const ExpenseElement &e : kElements) {
        if (e.kind == kind)
            return e;
    }
    return kElements[0];
}

QString CatecOf(const ExpenseElement &e)
{
    return QStringLiteral("%1.%2.%3.%4.%5").arg(QString::fromLatin1(e.categoria), QString::fromLatin1(e.grupo),
                                               QString::fromLatin1(e.modalidade), QString::fromLatin1(e.elemento),
                                               QString::fromLatin1(e.desdobro));
}

// A government function: its programme and action, its resource sources and
// what it spends on.
struct Area {
    // The function, subfunction, programme and action codes written into every fiche of a unit in
    // this area. The first source also serves the carry fiches and the UnknownElement fiche.
    const char *funcao;
    const char *subfuncao;
    const char *programa;
    const char *projativ;
    const char *name;
    // Each expense of an area gets one fiche per source. Education, with nine expenses and two
    // sources, has eighteen budget fiches per unit, plus one UnknownElement fiche because it
    // includes CompanyServices.
    std::vector<const char *> sources;
    std::vector<Expense> expenses;
};

// Indexes into kAreas, so the enum and the array must list the areas in the same order.
enum AreaId { Admin, Finance, DebtService, Education, Health, UrbanWorks, Social, Legislative, Sanitation, Pension };

// Admin and Finance share programme 0002. writeClassifications writes that programme once, under
// the name of the first area that uses it.
const std::array<Area, 10> kAreas = {{
    {"04", "122", "0002", "2002", "MANUTENÇÃO DA ADMINISTRAÇÃO GERAL", {"0100"},
     {Expense::Payroll, Expense::Patronal, Expense::Travel, Expense::Fuel, Expense::Office, Expense::PersonServices,
      Expense::CompanyServices, Expense::Equipment, Expense::PreviousYears}},
    {"04", "123", "0002", "2003", "ADMINISTRAÇÃO FINANCEIRA E TRIBUTÁRIA", {"0100"},
     {Expense::Payroll, Expense::Office, Expense::CompanyServices, Expense::Equipment, Expense::Travel}},
    {"28", "843", "0000", "0002", "AMORTIZAÇÃO DA DÍVIDA CONTRATUAL", {"0100", "0190"}, {Expense::Debt}},
    {"12", "361", "0003", "2004", "MANUTENÇÃO DO ENSINO FUNDAMENTAL", {"0101", "0118"},
     {Expense::Payroll, Expense::Fuel, Expense::Food, Expense::Office, Expense::CompanyServices, Expense::Equipment,
      Expense::Works, Expense::Travel, Expense::PersonServices}},
    {"10", "301", "0004", "2005", "MANUTENÇÃO DA ATENÇÃO BÁSICA À SAÚDE", {"0102", "0148"},
     {Expense::Payroll, Expense::Pharmacy, Expense::Food, Expense::Office, Expense::CompanyServices,
      Expense::PersonServices, Expense::Equipment, Expense::Tickets, Expense::Fuel, Expense::Travel, Expense::Works}},
    {"15", "452", "0005", "2006", "MANUTENÇÃO DOS SERVIÇOS URBANOS", {"0100"},
     {Expense::Payroll, Expense::Fuel, Expense::CompanyServices, Expense::Works, Expense::Equipment, Expense::Office}},
    {"08", "244", "0007", "2010", "PROTEÇÃO SOCIAL BÁSICA", {"0100"},
     {Expense::Payroll, Expense::Food, Expense::Subsidy, Expense::Office, Expense::CompanyServices, Expense::Tickets,
      Expense::Travel}},
    {"01", "031", "0001", "2001", "MANUTENÇÃO DAS ATIVIDADES DA CÂMARA MUNICIPAL", {"0100"},
     {Expense::Payroll, Expense::Patronal, Expense::Office, Expense::Travel, Expense::CompanyServices,
      Expense::Equipment, Expense::PersonServices, Expense::Fuel}},
    {"17", "512", "0008", "2011", "OPERAÇÃO DO SISTEMA DE ÁGUA E ESGOTO", {"0100"},
     {Expense::Payroll, Expense::Patronal, Expense::Fuel, Expense::CompanyServices, Expense::Works, Expense::Equipment,
      Expense::Office}},
    {"09", "272", "0009", "2012", "GESTÃO DO REGIME PRÓPRIO DE PREVIDÊNCIA", {"0100"},
     {Expense::Payroll, Expense::Patronal, Expense::CompanyServices, Expense::Office, Expense::PersonServices,
      Expense::Travel}},
}};

struct UnitModel {
    const char *orgao;
    const char *unidade;
    const char *name;
    AreaId area;
};

// code is the entity number written as EMPRESA, and it must equal the entity's position plus one,
// as entityState relies on. share splits the year's commitments, processes and contracts between
// the entities; the six shares add up to 1.0.
struct EntityModel {
    int code;
    int tipo;
    const char *name;
    double share;
    const char *email;
    std::vector<UnitModel> units; // the first ones are kept at small scales
    // How many cash accounts the entity gets. Only entities with at least one can pay small
    // amounts in cash or receive daily revenue in cash.
    int cashAccounts;
};

// Entity codes 1 to 6, in order. writeAccounts decides by code that only entity 1 gets ED, FU and
// XX accounts and only entity 3 gets SD accounts.
const std::array<EntityModel, MunicipalityFacts::kEntityCount> kEntities = {{
    {1, 1, "PREFEITURA MUNICIPAL DE SÃO JOÃO DO ORIENTE", 0.68, "prefeitura@sjoriente.mg.gov.br",
     {{"02", "01", "GABINETE DO PREFEITO", Admin},
      {"06", "01", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", Education},
      {"07", "01", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS URBANOS", UrbanWorks},
      {"04", "02", "ENCARGOS DA DÍVIDA PÚBLICA", DebtService},
      {"03", "01", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO", Admin},
      {"04", "01", "SECRETARIA MUNICIPAL DE FAZENDA", Finance},
      {"06", "02", "ENSINO FUNDAMENTAL - FUNDEB", Education},
      {"06", "03", "EDUCAÇÃO INFANTIL", Education},
      {"07", "02", "LIMPEZA URBANA E ILUMINAÇÃO PÚBLICA", UrbanWorks},
      {"08", "01", "SECRETARIA MUNICIPAL DE CULTURA E TURISMO", Admin},
      {"09", "01", "SECRETARIA MUNICIPAL DE ESPORTES E LAZER", Admin},
      {"13", "01", "SECRETARIA MUNICIPAL DE AGRICULTURA", UrbanWorks},
      {"14", "01", "SECRETARIA MUNICIPAL DE MEIO AMBIENTE", UrbanWorks},
      {"15", "01", "SECRETARIA MUNICIPAL DE PLANEJAMENTO", Finance},
      {"16", "01", "PROCURADORIA-GERAL DO MUNICÍPIO", Admin},
      {"17", "01", "CONTROLADORIA-GERAL DO MUNICÍPIO", Admin}},
     2},
    {2, 2, "CÂMARA MUNICIPAL DE SÃO JOÃO DO ORIENTE", 0.03, "camara@sjoriente.mg.leg.br",
     {{"01", "01", "CÂMARA MUNICIPAL", Legislative}}, 0},
    {3, 10, "FUNDO MUNICIPAL DE SAÚDE DE SÃO JOÃO DO ORIENTE", 0.15, "saude@sjoriente.mg.gov.br",
     {{"05", "01", "FUNDO MUNICIPAL DE SAÚDE", Health},
      {"05", "02", "ATENÇÃO BÁSICA", Health},
      {"05", "03", "MÉDIA E ALTA COMPLEXIDADE", Health},
      {"05", "04", "VIGILÂNCIA EM SAÚDE", Health}},
     1},
    {4, 5, "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO DE SÃO JOÃO DO ORIENTE", 0.07, "saae@sjoriente.mg.gov.br",
     {{"10", "01", "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO", Sanitation},
      {"10", "02", "ESTAÇÃO DE TRATAMENTO DE ÁGUA", Sanitation}},
     1},
    {5, 8, "INSTITUTO DE PREVIDÊNCIA DE SÃO JOÃO DO ORIENTE", 0.03, "previdencia@sjoriente.mg.gov.br",
     {{"11", "01", "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES", Pension}}, 0},
    {6, 10, "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL DE SÃO JOÃO DO ORIENTE", 0.04, "social@sjoriente.mg.gov.br",
     {{"12", "01", "FUNDO MUNICIPAL DE ASSISTÊNCIA SOCIAL", Social},
      {"12", "02", "PROTEÇÃO SOCIAL BÁSICA", Social}},
     0},
}};

struct SourceModel {
    const char *code;
    const char *court;
    const char *name;
    const char *tipo;
};

// A null court code, as for 0199, is written as NULL in FONCODIGO.
const std::array<SourceModel, 7> kSources = {{
    {"0100", "100", "RECURSOS ORDINÁRIOS", "P"},
    {"0101", "101", "RECEITAS DE IMPOSTOS E TRANSFERÊNCIAS DE IMPOSTOS - EDUCAÇÃO", "P"},
    {"0102", "102", "RECEITAS DE IMPOSTOS E TRANSFERÊNCIAS DE IMPOSTOS - SAÚDE", "P"},
    {"0118", "118", "TRANSFERÊNCIAS DO FUNDEB - 70%", "N"},
    {"0148", "148", "TRANSFERÊNCIAS DO SUS - BLOCO DE ATENÇÃO BÁSICA", "N"},
    {"0190", "19", "OUTROS RECURSOS NÃO VINCULADOS", "P"},
    {"0199", nullptr, "OUTROS RECURSOS VINCULADOS", "N"},
}};

// Extra-budgetary items withheld from payments and paid over the month after.
enum Withholding { Inss, Rpps, Irrf, Issqn, FamilyAllowance, Guarantee, kWithholdingCount };

struct WithholdingModel {
    const char *codre;
    const char *name;
    const char *tipo;
    const char *subtipo;
    const char *subtipoName;
    const char *subtipo3;
    const char *subtipo3Name;
};

// The order must follow the Withholding enum, which indexes this table, the extra fiches and the
// withheld totals.
const std::array<WithholdingModel, kWithholdingCount> kWithholdings = {{
    {"218810101", "INSS RETIDO - REGIME GERAL", "01", "001", "INSS RETIDO DE SERVIDORES E PRESTADORES", nullptr, nullptr},
    {"218810105", "CONTRIBUIÇÃO RETIDA PARA O RPPS", "01", "002", "CONTRIBUIÇÃO DOS SERVIDORES AO RPPS", nullptr, nullptr},
    {"218810102", "IRRF RETIDO NA FONTE", "01", "0003", "IRRF RETIDO NA FONTE", nullptr, nullptr},
    {"218810103", "ISSQN RETIDO NA FONTE", "01", "004", "ISSQN RETIDO NA FONTE", nullptr, nullptr},
    {"218810104", "SALÁRIO-FAMÍLIA", "01", "0005", "SALÁRIO-FAMÍLIA", "01", "SALÁRIO-FAMÍLIA"},
    {"218810401", "CAUÇÕES E GARANTIAS CONTRATUAIS", "99", nullptr, nullptr, nullptr, nullptr},
}};

// How revenue of a fiche arrives.
enum class Arrival { Daily, TenDays, Weekly, Monthly, ApplicationIncome };

// minCents and maxCents bound each receipt. A negative range marks a deduction: writeReceipts
// draws it as a positive amount and negates it.
struct RevenueModel {
    int entity;
    const char *codre;
    const char *codTce;   // null: not mapped to the court code yet
    const char *name;
    const char *source;
    Arrival arrival;
    qint64 minCents;
    qint64 maxCents;
    const char *accountType; // where it is collected
};

// Six entries arrive daily, and writeReceipts counts them to spread the daily receipts.
// m_revenueFiches keeps one fiche number per entry in this order, so the two must stay aligned.
const std::array<RevenueModel, 18> kRevenue = {{
    {1, "1112020000", "11120200", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU", "0100", Arrival::Daily, 5000, 3000000, "CM"},
    {1, "1113050100", "11130500", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISSQN", "0100", Arrival::Daily, 5000, 5000000, "CM"},
    {1, "1112080000", "11120800", "IMPOSTO SOBRE TRANSMISSÃO DE BENS IMÓVEIS - ITBI", "0100", Arrival::Daily, 20000, 4000000, "CM"},
    {1, "1121010000", "11210100", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA", "0100", Arrival::Daily, 2000, 200000, "CM"},
    {1, "1721010200", "17210102", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS - FPM", "0100", Arrival::TenDays, 300000000, 900000000, "CM"},
    {1, "1722010100", "17220101", "COTA-PARTE DO ICMS", "0100", Arrival::Weekly, 100000000, 400000000, "CM"},
    {1, "1724010000", "17240100", "TRANSFERÊNCIAS DO FUNDEB", "0118", Arrival::Weekly, 80000000, 300000000, "ED"},
    {1, "9717210102", "9517210102", "DEDUÇÃO DA RECEITA PARA FORMAÇÃO DO FUNDEB - FPM", "0118", Arrival::TenDays, -180000000, -60000000, "CM"},
    {1, "1325010100", "13250100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "0100", Arrival::ApplicationIncome, 100000, 5000000, "CM"},
    {1, "1990990000", nullptr, "OUTRAS RECEITAS CORRENTES", "0100", Arrival::Monthly, 10000, 500000, "CM"},
    {2, "1325010100", "13250100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "0100", Arrival::ApplicationIncome, 10000, 300000, "CM"},
    {3, "1713030000", "17130300", "TRANSFERÊNCIAS DE RECURSOS DO SUS - ATENÇÃO BÁSICA", "0148", Arrival::TenDays, 50000000, 300000000, "SD"},
    {3, "1325010100", "13250100", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "0148", Arrival::ApplicationIncome, 50000, 2000000, "SD"},
    {4, "1610010000", "16100100", "TARIFAS DE ÁGUA", "0100", Arrival::Daily, 3000, 80000, "CM"},
    {4, "1610020000", "16100200", "TARIFAS DE ESGOTO", "0100", Arrival::Daily, 2000, 50000, "CM"},
    {5, "1215010000", "12150100", "CONTRIBUIÇÕES DOS SERVIDORES AO RPPS", "0100", Arrival::Monthly, 20000000, 90000000, "CM"},
    {5, "1325010100", "13250100", "REMUNERAÇÃO DE INVESTIMENTOS DO RPPS", "0100", Arrival::ApplicationIncome, 500000, 20000000, "CM"},
    {6, "1714010000", "17140100", "TRANSFERÊNCIAS DO FUNDO NACIONAL DE ASSISTÊNCIA SOCIAL", "0100", Arrival::Monthly, 5000000, 60000000, "CM"},
}};

// ---------------------------------------------------------------- the municipality being built

struct Unit {
    int entity;
    QString poder;
    QString orgao;
    QString unidade;
    QString name;
    const Area *area;
    // The expenses of the unit's area whose element weight is above 0, with those weights at the
    // same positions in everydayWeights. The two vectors must stay the same length for
    // Random::weighted.
    std::vector<Expense> everyday; // expenses with everyday commitments
    std::vector<int> everydayWeights;
    // All fiches of the unit for one expense, one per source of its area. FichesOf returns an
    // empty list for an expense the unit lacks.
    QHash<int, std::vector<int>> fichesByExpense; // Expense -> fiches
};

struct Fiche {
    int ficha;
    int entity;
    // Points into EntityState::units and kElements. All units are in place before the first fiche
    // is made, so these addresses do not move.
    const Unit *unit;
    const ExpenseElement *element;
    QString source;
};

struct Account {
    int conta = 0;
    int entity = 0;
    QString tipo;   // CM, ED, SD, FU, XX
    bool cash = false;
    bool application = false;
    QDate closed;   // invalid: open
    // An account still counts as open on its closing date itself.
    bool openOn(const QDate &d) const { return !closed.isValid() || d <= closed; }
};

struct Contract {
    QString code;
    int entity;
    QDate signedOn;
    int codif;
    Expense kind;
    QString process; // NUMLIC, may be empty
    QString licit;
};

struct Process {
    QString numlic;
    int entity;
    QDate date;
    QString licit;
};

// Per-entity state kept while the year is written: the account pools that bankAccountFor and the
// payments draw from, the running numbers of commitments and payment orders, and the retentions
// owed for the pay-over.
struct EntityState {
    const EntityModel *model = nullptr;
    std::vector<Unit> units;
    std::vector<int> everydayUnits;  // indexes of units with everyday commitments
    // Indexes into the writer's account list for movement accounts, grouped by AccountTypeIndex.
    // Cash and application accounts go to their own lists instead.
    std::vector<int> accountsByType[5]; // CM, ED, SD, FU, XX (indexes into accounts)
    std::vector<int> applicationAccounts;
    std::vector<int> cashAccounts;
    // Extra-budgetary fiche numbers per Withholding kind, set in writeUnitsAndFiches.
    int extraFiches[kWithholdingCount] = {};
    int processedCarryFiche = 0;
    int unprocessedCarryFiche = 0;
    int nextNumber = 1;       // NEMPG of the year
    int nextOrderNumber = 1;  // ORDPGSEQ
    QHash<int, std::vector<int>> contractsByKind; // Expense -> contracts, by signing date
    std::vector<int> processes;
    // Retentions withheld in each month, by kind: paid over the month after.
    qint64 withheld[13][kWithholdingCount] = {};
};

Account NewAccount(int conta, int entity, const QString &tipo)
{
    Account account;
    account.conta = conta;
    account.entity = entity;
    account.tipo = tipo;
    return account;
}

int AccountTypeIndex(const QString &tipo)
{
    static const QStringList types = {QStringLiteral("CM"), QStringLiteral("ED"), QStringLiteral("SD"),
                                      QStringLiteral("FU"), QStringLiteral("XX")};
    // indexOf gives -1 for a type outside the list, which max turns into 0, the CM pool.
    return std::max(0, int(types.indexOf(tipo)));
}

QString AccountTypeForSource(const QString &source)
{
    // Education sources map to ED accounts and health sources to SD; any other source, 0100
    // included, maps to CM. bankAccountFor falls back to CM when the entity has no account of the
    // type.
    if (source == QStringLiteral("0101") || source == QStringLiteral("0118"))
        return QStringLiteral("ED");
    if (source == QStringLiteral("0102") || source == QStringLiteral("0148"))
        return QStringLiteral("SD");
    return QStringLiteral("CM");
}

// A commitment while its movements are written.
struct Commitment {
    // Drawn from m_nextPk, one sequence for all entities, while nempg counts per entity.
    qint64 pk = 0;
    int nempg = 0;
    int entity = 0;
    QDate date;
    QString tpem;
    const Fiche *fiche = nullptr;
    const ExpenseElement *element = nullptr;
    int codif = 0;
    qint64 cents = 0;
    QString text;
    QString contract;
    QString licit;
    QString numlic;
    // Liquidations and their cancellations share this numbering: if liquidation 1 is cancelled,
    // the next liquidation is number 3.
    int nextLiquidation = 1;
    // Payment items (NUMSUB of DESSUB) are numbered apart from liquidations; reversals also take a
    // number here.
    int nextItem = 1;
    // Running totals kept while movements are written. insertCommitment writes paid as VAPAG and
    // lastPayment as DTPAG, and scheduleFollowUps uses liquidated to find the balance left to
    // cancel.
    qint64 liquidated = 0;
    qint64 paid = 0;
    QDate lastLiquidation;
    QDate lastPayment;
    // Carried over from the year before.
    bool carried = false;
};

// One liquidation, or the part of it, paid by an order.
struct PaymentPart {
    // Points at a Commitment owned by the caller, which must outlive the call to pay that receives
    // it.
    Commitment *commitment;
    int liquidation;
    qint64 cents;
};

class MunicipalityWriter {
public:
    // The loader is built on the same connection and progress report. Its tables are registered in
    // defineTables before any row is written.
    MunicipalityWriter(Connection &connection, const MunicipalityScale &scale, quint64 seed, const ProgressReport &progress)
        : m_connection(connection)
        , m_random(seed)
        , m_load(connection, progress)
        , m_commitments(scale.commitmentsPerYear)
        , m_factor(double(scale.commitmentsPerYear) / kLargeCommitments)
    {
        defineTables();
    }

    // Each step reads what the earlier ones made. Fiches need units; contracts need suppliers,
    // processes and fiches; decrees need fiches; the carried-over commitments and the year need
    // accounts and contracts. The order also fixes which random draws each step receives, so
    // changing it changes the generated data for a given seed.
    QList<TableRows> write(bool withIndexes)
    {
        writeClient();
        writeClassifications();
        writeUnitsAndFiches();
        writeSuppliers();
        writeAccounts();
        writeRevenueFiches();
        writeProcurement();
        writeContracts();
        writeDecrees();
        m_load.report(QStringLiteral("Empenhos de %1 (restos a pagar)...").arg(kYear - 1));
        // Carried-over commitments come first, so their pks and payment numbers precede the
        // year's. Their scheduled cancellations wait in the agenda that writeYear runs.
        writeCarriedOver();
        writeYear();
        // The ledger is posted set-wise from the rows already written, so it must follow the whole
        // year.
        postLedger();
        m_load.commit();
        // Indexes are created directly on the connection after the final commit, outside the
        // loader's transaction.
        if (withIndexes)
            createIndexes();
        // Rows per table name; ORDCAI includes the set-wise rows that postLedger added to its
        // count.
        return m_load.counts();
    }

private:
    // ------------------------------------------------------------ tables

    void defineTables()
    {
        // Column lists are split on commas only, so they must not contain spaces. Every add to a
        // table must then pass its values in this column order.
        auto cols = [](const char *text) { return QString::fromLatin1(text).split(u','); };
        // Each table call registers one prepared INSERT and returns its index, kept in the t
        // fields for add.
        tCadcli = m_load.table(QStringLiteral("CADCLI"), cols("CLNT1,MEXER,HABITANTES,EMPRESA,CGC,ENDERE,BLOQBANCO,EST,CEP"));
        tEmpresa = m_load.table(QStringLiteral("TABEMPRESA"),
                                cols("EMPRESA,NOME,CGC,TIPO,CODAUDESP,ENDERECO,BAIRRO,CEP,FONE,EMAIL_EMPRESA,"
                                     "NOME_GESTOR,CPF_GESTOR,CARGO_GESTOR,NOME_CONT,CPF_CONT,CARGO_CONTADOR,CRC_CONT,"
                                     "CRC_CONT_UF,UF_CRC_CONT,NOME_TESOU,CPF_TESOU,CARGO_TESOU,NOME_ORDENA,CPF_ORDENA,"
                                     "CARGO_ORDENA,MATR_ORDENA"));
        tResp = m_load.table(QStringLiteral("RESPONSAVEIS"),
                             cols("EMPRESA,CODIGO,NOME,CARGO,RG,ORGAO_EXP,CPF,ENDERECO,NUMERO,BAIRRO,MUNICIPIO,ESTADO,"
                                  "CEP,DDDFONE,FONE,DATA_INICIO,DATA_FIM,EMAIL,ATIVO,MATRICULA,TIPO_RELAT,CRC,UF_CRC,"
                                  "PROVIMENTO"));
        tCategoria = m_load.table(QStringLiteral("TABCATEGORIA"), cols("CATEGORIA,NOME"));
        tGrupo = m_load.table(QStringLiteral("TABGRUPO"), cols("GRUPO,NOME"));
        tModalidade = m_load.table(QStringLiteral("TABMODALIDADE"), cols("MODALIDADE,NOME"));
        tElemento = m_load.table(QStringLiteral("TABELEMENTO"), cols("ELEMENTO,NOME"));
        tCatec = m_load.table(QStringLiteral("TABCATEC"), cols("CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,COD_TCE,NOME"));
        tFonte = m_load.table(QStringLiteral("FONCODIGO"), cols("FONCODIGO,FONCODIGOTCE,FONCODIGODESC,TIPO"));
        tUnidade = m_load.table(QStringLiteral("TABUNIDADE"), cols("PODER,ORGAO,UNIDADE,CODLO,NOME,CODAUDESP"));
        tPrograma = m_load.table(QStringLiteral("TABPROGRAMA"), cols("PROGRAMA,NOME"));
        tProjativ = m_load.table(QStringLiteral("TABPROJATIV"), cols("PROJATIV,NOME"));
        tExtra = m_load.table(QStringLiteral("EXTRA"), cols("FICHA,DESCRICAO"));
        tDesdis = m_load.table(QStringLiteral("DESDIS"),
                               cols("FICHA,EMPRESA,EXTRA,BALCO,RPROC,PODER,ORGAO,UNIDADE,FUNCAO,SUBFUNCAO,PROGRAMA,"
                                    "PROJATIV,CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,FONCODIGO,DOTAC,TIPO_TCE,"
                                    "SUBTIPO_TCE,DESC_SUBTIPO_TCE"));
        tDesorc = m_load.table(QStringLiteral("DESORC"),
                               cols("PODER,ORGAO,UNIDADE,FUNCAO,SUBFUNCAO,PROGRAMA,PROJATIV,CATEGORIA,GRUPO,MODALIDADE,"
                                    "ELEMENTO,DESDOBRO,EMPRESA,FICHA,DOTAC,FONCODIGO"));
        tParamorc = m_load.table(QStringLiteral("PARAMORC"), cols("LEI,DTLEI,DTPUBLICACAO,PERCE"));
        tDecreto = m_load.table(QStringLiteral("CADDECRETO"), cols("DECRETO,LEI,DTLEI,HISTORICO,DTLAN"));
        tDesald = m_load.table(QStringLiteral("DESALD"), cols("DECRETO,FICHA,VALOR,IE,DTLAN,NLANC"));
        tDesfor = m_load.table(QStringLiteral("DESFOR"), cols("CODIF,NOME,CODTIP,INSMF,INEST,UF,NOM_FANT,INSCIM,CEPCI,CEP"));
        tDescon = m_load.table(QStringLiteral("DESCON"),
                               cols("CONTA,EMPRESA,BANCO,AGENCIA,CONTAC,TIPO,BALCO,TIPOAPLICMG,NOME_COMPLETO,RECUR,"
                                    "DATA_ENCERRA"));
        tOrdcai = m_load.table(QStringLiteral("ORDCAI"), cols("CONTA,CREDI,DEBIT,DTLAN"));
        tTransfer = m_load.table(QStringLiteral("TRANSFERENCIA"), cols("CONTAORIGEM,CONTADESTINO,VALOR,DTLAN"));
        tRectab = m_load.table(QStringLiteral("RECTAB"), cols("CODRE,NOMRE"));
        tRecdis = m_load.table(QStringLiteral("RECDIS"),
                               cols("FICHA,EMPRESA,EXTRA,CODRE,COD_TCE,FONCODIGO,BALCO,TIPO_TCE,SUBTIPO_TCE,"
                                    "DESC_SUBTIPO_TCE,SUBTIPO3_TCE,DESC_SUBTIPO3_TCE"));
        tRecorc = m_load.table(QStringLiteral("RECORC"), cols("CODRE,FICHA,EMPRESA,TOTOR,FONCODIGO"));
        tReceit = m_load.table(QStringLiteral("RECEIT"), cols("CONTA,FICHA,VAREC,DTLAN,DTREC,PKEMP"));
        tCadlic = m_load.table(QStringLiteral("CADLIC"),
                               cols("NUMLIC,EMPRESA,ANO,NUMERO,NUMPRO,PROCESSO,MODLIC,REGISTROPRECO,DATAE,DTPUB,DISCR,"
                                    "COMP,VALOR1,DTHOM,DTADJ"));
        tCadlicitacao = m_load.table(QStringLiteral("CADLICITACAO"), cols("NLICITACAO,NUMLIC"));
        tContrato = m_load.table(QStringLiteral("CONTRATOS"),
                                 cols("CODIGO,EMPRESA,DTASSI,CODIF,RESPON,RESPON_DOC,NPROLI,TIPOCO,OBJETO,VIGENI,VIGENF,"
                                      "VALCON,REGEXE,FORPAG,DTPUBL,VEICPUB"));
        tContratoDotacao = m_load.table(QStringLiteral("CONTRATOS_DOTACAO"), cols("CONTRATO,CODLO,CFPRO,FICHA"));
        tAditamento = m_load.table(QStringLiteral("CONTRATOSADITAMENTO"),
                                   cols("CONTRATO,TERMO,DTLAN,VALOR,DESCRICAO,DATAENCERRAMENTO,DTPUBLICACAO,VEIC_PUBLICACAO"));
        tDespes = m_load.table(QStringLiteral("DESPES"),
                               cols("PKEMP,PKEMPA,NEMPG,DATAE,TPEM,ELEMENTO,VADEM,VAPAG,DTPAG,CODIF,PRODU,CONTRATO,LICIT,"
                                    "NUMLIC,REFORCO,FICHA,FRC,CATEGORIA,GRUPO,MODALIDADE,DESDOBRO,CATEC,CATEC_ANT,"
                                    "CODLO_ANT,CFPRO_ANT"));
        tDesliq = m_load.table(QStringLiteral("DESLIQ"), cols("PKEMP,NUMSUB,NUMSUBA,DATAE,VADEM,DESCO"));
        tNota = m_load.table(QStringLiteral("NOTA"),
                             cols("PKEMP,NUMSUB,NOTA,SERIE,NFE_CHAVE_ACESSO,NFE_AUTORIZACAO,DTLAN,DTVENC,VALOR"));
        tDessub = m_load.table(QStringLiteral("DESSUB"), cols("PKEMP,NUMSUB,NUMSUBA,NUMLIQ,VADEM,DATAE"));
        tDescsub = m_load.table(QStringLiteral("DESCSUB"), cols("PKEMP,NUMSUB,FICHA,VALOR,COMP"));
        tOrdpag = m_load.table(QStringLiteral("ORDPAG"), cols("ORDPG,ORDPGSEQ,COMP,PRODU,VALOR,DTPAG,DATAE,CODIF,EMPRESA"));
        tSubord = m_load.table(QStringLiteral("SUBORD"), cols("ORDPG,PKEMP,NUMSUB"));
        tRateio = m_load.table(QStringLiteral("RATEIO_PAGAMENTO"),
                               cols("ORDPG,ORDPGSEQ,PKEMP,NEMPG,NUMSUB,CONTA,VALOR,DTLAN,EMPRESA,TIPODOCFINAN,CHEQN"));
        tMunicipio = m_load.table(QStringLiteral("TABMUNICIPIO"), cols("UF,COCEP,NOME"));
    }

    // ------------------------------------------------------------ client, entities, responsible persons

    QString townName() const { return QStringLiteral("SÃO JOÃO DO ORIENTE"); }

    void writeClient()
    {
        m_load.report(QStringLiteral("Cliente, entidades e responsáveis..."));
        // Inhabitants grow with the scale; a large city is above 50,000 (no LRF option).
        const qint64 inhabitants = std::max<qint64>(18000, qint64(640000 * m_factor));
        // At the large scale the inhabitants are 640000; the small scale would give 9142 and is
        // raised to the 18000 floor. The CNPJ base 11222333 is also the tax office creditor's
        // document in writeSuppliers.
        m_load.add(tCadcli, {QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ORIENTE"), QString::number(kYear),
                             inhabitants, 1, CnpjText(11222333), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
                             QStringLiteral("N"), QStringLiteral("MG"), QStringLiteral("39990000")});
        int code = 1;
        // Entity states are appended in kEntities order, so an entity's index in m_entities is its
        // code - 1. Nothing appends to m_entities afterwards, which keeps references into it
        // valid.
        for (const EntityModel &e : kEntities) {
            EntityState state;
            state.model = &e;
            m_entities.push_back(state);
            const QString gestor = PersonName(m_random);
            const QString contador = PersonName(m_random);
            const QString tesoureiro = PersonName(m_random);
            const QString ordenador = PersonName(m_random);
            const QString cpfGestor = CpfText(m_random.below(1000000000));
            const QString cpfContador = CpfText(m_random.below(1000000000));
            const QString cpfTesoureiro = CpfText(m_random.below(1000000000));
            const QString cpfOrdenador = CpfText(m_random.below(1000000000));
            const QString crc = QStringLiteral("MG-%1/O-%2").arg(m_random.between(10000, 99999)).arg(m_random.between(1, 9));
            // Each entity's CNPJ base is 11222333 + code * 1111111, so entity 5 gets 16777888, the
            // base that writeSuppliers reuses for the pension fund creditor.
            m_load.add(tEmpresa,
                       {e.code, QString::fromUtf8(e.name), CnpjText(11222333 + quint64(e.code) * 1111111), e.tipo, e.code,
                        QStringLiteral("RUA %1, %2").arg(QString::fromUtf8(pickFrom(kSurnames))).arg(m_random.between(10, 999)),
                        QString::fromUtf8(pickFrom(kDistricts)), QStringLiteral("3999%1").arg(m_random.between(1000, 9999)),
                        QStringLiteral("(33)3521-%1").arg(m_random.between(1000, 9999)), QString::fromUtf8(e.email),
                        gestor, cpfGestor, e.code == 2 ? QStringLiteral("PRESIDENTE DA CÂMARA MUNICIPAL")
                                                       : QStringLiteral("GESTOR"),
                        contador, cpfContador, QStringLiteral("CONTADOR"), crc, QStringLiteral("MG"), QStringLiteral("MG"),
                        tesoureiro, cpfTesoureiro, QStringLiteral("TESOUREIRO"), ordenador, cpfOrdenador,
                        QStringLiteral("ORDENADOR DE DESPESAS"), QString::number(m_random.between(100, 9999))});
            // Six roles per entity. Four reuse the names written in TABEMPRESA; internal control
            // and finance get new names. CODIGO runs across entities: 36 rows, numbered 1 to 36.
            const std::array<std::pair<const char *, QString>, 6> roles = {{
                {"GESTOR", gestor}, {"CONTADOR", contador}, {"ORDENADOR", ordenador},
                {"CONTROLE INTERNO", PersonName(m_random)}, {"TESOUREIRO", tesoureiro}, {"FINANÇAS", PersonName(m_random)}}};
            for (const auto &[role, name] : roles) {
                const QString tipoRelat = QString::fromUtf8(role);
                // Only the accountant's row carries the CRC and its state; the others get NULL.
                const bool accountant = tipoRelat == QStringLiteral("CONTADOR");
                m_load.add(tResp, {e.code, code++, name, tipoRelat, QStringLiteral("MG-%1").arg(m_random.between(1000000, 29999999)),
                                   QStringLiteral("SSP/MG"), CpfText(m_random.below(1000000000)),
                                   QStringLiteral("RUA %1, %2").arg(QString::fromUtf8(pickFrom(kSurnames))).arg(m_random.between(1, 2000)),
                                   QString::number(m_random.between(1, 2000)), QString::fromUtf8(pickFrom(kDistricts)),
                                   townName(), QStringLiteral("MG"), QStringLiteral("3999%1").arg(m_random.between(1000, 9999)),
                                   QStringLiteral("33"), QStringLiteral("3521%1").arg(m_random.between(1000, 9999)),
                                   QDate(kYear - 1, 1, 2), QDate(kYear + 2, 12, 31),
                                   QStringLiteral("responsavel%1@sjoriente.mg.gov.br").arg(code), QStringLiteral("S"),
                                   QString::number(m_random.between(100, 9999)), tipoRelat,
                                   accountant ? Value(crc) : Value(), accountant ? Value(QStringLiteral("MG")) : Value(),
                                   QStringLiteral("CARGO EFETIVO")});
            }
        }
        // Six towns, each with a random postal code; kTowns also supplies the supplier towns and
        // the branch suffixes of company names.
        for (const char *town : kTowns)
            m_load.add(tMunicipio, {QStringLiteral("MG"), QStringLiteral("399%1").arg(m_random.between(10000, 99999)),
                                    QString::fromUtf8(town)});
    }

    template <typename T, size_t N>
    const T &pickFrom(const std::array<T, N> &items)
    {
        return m_random.pick(items);
    }

    void writeClassifications()
    {
        m_load.add(tCategoria, {QStringLiteral("3"), QStringLiteral("DESPESAS CORRENTES")});
        m_load.add(tCategoria, {QStringLiteral("4"), QStringLiteral("DESPESAS DE CAPITAL")});
        for (const auto &[g, name] : std::array<std::pair<const char *, const char *>, 4>{
                 {{"1", "PESSOAL E ENCARGOS SOCIAIS"}, {"3", "OUTRAS DESPESAS CORRENTES"}, {"4", "INVESTIMENTOS"},
                  {"6", "AMORTIZAÇÃO DA DÍVIDA"}}})
            m_load.add(tGrupo, {QString::fromLatin1(g), QString::fromUtf8(name)});
        m_load.add(tModalidade, {QStringLiteral("50"), QStringLiteral("TRANSFERÊNCIAS A INSTITUIÇÕES PRIVADAS SEM FINS LUCRATIVOS")});
        m_load.add(tModalidade, {QStringLiteral("90"), QStringLiteral("APLICAÇÕES DIRETAS")});
        QSet<QString> elements;
        QSet<QString> synthetic;
        // Element 30 (Fuel, Food, Pharmacy, Office) and element 39 (CompanyServices,
        // UnknownElement) repeat in kElements. The set writes each element code once, named after
        // its first entry, while TABCATEC still gets one row per entry.
        for (const ExpenseElement &e : kElements) {
            const QString elemento = QString::fromLatin1(e.elemento);
            if (!elements.contains(elemento)) {
                elements.insert(elemento);
                m_load.add(tElemento, {elemento, QString::fromUtf8(e.name)});
            }
            m_load.add(tCatec, {QString::fromLatin1(e.categoria), QString::fromLatin1(e.grupo), QString::fromLatin1(e.modalidade),
                                elemento, QString::fromLatin1(e.desdobro), QString::fromLatin1(e.codTce), QString::fromUtf8(e.name)});
            // The budget lines use breakdown 00.
            const QString key = CatecOf(e).left(9);
            if (!synthetic.contains(key)) {
                synthetic.insert(key);
                m_load.add(tCatec, {QString::fromLatin1(e.categoria), QString::fromLatin1(e.grupo),
                                    QString::fromLatin1(e.modalidade), elemento, QStringLiteral("00"),
                                    QString::fromLatin1(e.codTce).left(6) + QStringLiteral("00"), QString::fromUtf8(e.name)});
            }
        }
        for (const SourceModel &s : kSources)
            m_load.add(tFonte, {QString::fromLatin1(s.code), s.court ? Value(QString::fromLatin1(s.court)) : Value(),
                                QString::fromUtf8(s.name), QString::fromLatin1(s.tipo)});
        QSet<QString> programs;
        // Programme 0002 is shared by two areas, so TABPROGRAMA gets nine rows from the ten areas,
        // while TABPROJATIV gets all ten distinct actions.
        for (const Area &a : kAreas) {
            if (!programs.contains(QString::fromLatin1(a.programa))) {
                programs.insert(QString::fromLatin1(a.programa));
                m_load.add(tPrograma, {QString::fromLatin1(a.programa), QString::fromUtf8(a.name)});
            }
            m_load.add(tProjativ, {QString::fromLatin1(a.projativ), QString::fromUtf8(a.name)});
        }
        // The budget law's number, date and publication date. The CADDECRETO rows in writeDecrees
        // quote the same law number and date.
        m_load.add(tParamorc, {QStringLiteral("2.450/%1").arg(kYear - 1), QDate(kYear - 1, 12, 10), QDate(kYear - 1, 12, 12),
                               Value(Decimal(2000, 2))});
    }

    // ------------------------------------------------------------ budget

    int unitCount(const EntityModel &e) const
    {
        // Scales the unit count by the square root of the factor, clamped between min(4, units
        // listed) and all listed units, and takes units from the front of the list. At the small
        // scale the city hall's sixteen units give lround(16 * 0.1195) = 2, raised to 4, and the
        // chamber's single unit stays 1. At the large scale every unit is kept.
        return std::clamp(int(std::lround(double(e.units.size()) * std::sqrt(m_factor))), std::min<int>(4, int(e.units.size())),
                          int(e.units.size()));
    }

    void writeUnitsAndFiches()
    {
        m_load.report(QStringLiteral("Orçamento: unidades, fichas e dotações..."));
        int ficha = 1;
        for (EntityState &state : m_entities) {
            const EntityModel &e = *state.model;
            // The chamber is power "01"; every other entity is "02".
            const QString poder = e.code == 2 ? QStringLiteral("01") : QStringLiteral("02");
            const int units = unitCount(e);
            // Fiches are created only after the whole list is filled, so the Unit addresses they
            // store do not move afterwards.
            state.units.reserve(size_t(units));
            for (int u = 0; u < units; ++u) {
                const UnitModel &model = e.units[size_t(u)];
                Unit unit;
                unit.entity = e.code;
                unit.poder = poder;
                unit.orgao = QString::fromLatin1(model.orgao);
                unit.unidade = QString::fromLatin1(model.unidade);
                unit.name = QString::fromUtf8(model.name);
                unit.area = &kAreas[size_t(model.area)];
                // Payroll, Patronal, Debt and UnknownElement weigh 0, so they never enter
                // everyday; the Admin area's nine expenses leave seven everyday ones.
                for (Expense kind : unit.area->expenses) {
                    const ExpenseElement &element = ElementOf(kind);
                    if (element.weight > 0) {
                        unit.everyday.push_back(kind);
                        unit.everydayWeights.push_back(element.weight);
                    }
                }
                state.units.push_back(unit);
                // CODLO joins power, organ and unit, as "020601" for the city hall's education
                // secretariat. The last value is 2 for every unit of entity 3, 1 for the city
                // hall's education units and 0 otherwise.
                m_load.add(tUnidade, {poder, unit.orgao, unit.unidade, poder + unit.orgao + unit.unidade, unit.name,
                                      e.code == 3 ? 2 : e.code == 1 && model.area == Education ? 1 : 0});
            }
            for (size_t u = 0; u < state.units.size(); ++u) {
                Unit &unit = state.units[u];
                // The debt unit, whose area has only Debt, stays out of everydayUnits and gets
                // only the monthly instalments.
                if (!unit.everyday.empty())
                    state.everydayUnits.push_back(int(u));
                for (Expense kind : unit.area->expenses) {
                    // Fiche numbers run from 1 across all entities, in creation order: one fiche
                    // per expense of the area and per source of the area.
                    for (const char *source : unit.area->sources)
                        unit.fichesByExpense[int(kind)].push_back(addBudgetFiche(ficha++, state, unit, ElementOf(kind),
                                                                                 QString::fromLatin1(source)));
                }
                // A few commitments use a classification the court table lacks.
                if (HasExpense(unit, Expense::CompanyServices))
                    unit.fichesByExpense[int(Expense::UnknownElement)].push_back(
                        addBudgetFiche(ficha++, state, unit, ElementOf(Expense::UnknownElement),
                                       QString::fromLatin1(unit.area->sources.front())));
            }
            // Carried-over commitments of the year before, processed and not processed.
            const Unit &first = state.units.front();
            // The two carry fiches take the next two numbers after the entity's budget fiches and
            // hang on its first unit. writeCarriedOver copies them with other units and elements.
            state.processedCarryFiche = addCarryFiche(ficha++, state, first, true);
            state.unprocessedCarryFiche = addCarryFiche(ficha++, state, first, false);
        }
        // Extra-budgetary items: the same fiche number on both sides (received and paid over).
        int extra = 9001;
        // Extra fiche numbers start at 9001 and run on across entities, six per entity: 9001 to
        // 9006 for the city hall, 9031 to 9036 for the last entity. RECTAB gets each withholding
        // code only once, from entity 1, since the codes repeat for every entity.
        for (EntityState &state : m_entities) {
            for (int w = 0; w < kWithholdingCount; ++w) {
                const WithholdingModel &model = kWithholdings[size_t(w)];
                state.extraFiches[w] = extra;
                const Value subtipo = model.subtipo ? Value(QString::fromLatin1(model.subtipo)) : Value();
                const Value subtipoName = model.subtipoName ? Value(QString::fromUtf8(model.subtipoName)) : Value();
                m_load.add(tRecdis, {extra, state.model->code, QStringLiteral("S"), QString::fromLatin1(model.codre), Value(),
                                     QStringLiteral("0100"), QString::fromLatin1(model.codre), QString::fromLatin1(model.tipo),
                                     subtipo, subtipoName,
                                     model.subtipo3 ? Value(QString::fromLatin1(model.subtipo3)) : Value(),
                                     model.subtipo3Name ? Value(QString::fromUtf8(model.subtipo3Name)) : Value()});
                // The DESDIS side leaves the whole budget classification NULL, uses the revenue
                // code as BALCO and has an appropriation of 0.
                m_load.add(tDesdis, {extra, state.model->code, QStringLiteral("S"), QString::fromLatin1(model.codre), Value(),
                                     Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                     Value(), Value(), QStringLiteral("0100"), Money(0), QString::fromLatin1(model.tipo),
                                     subtipo, subtipoName});
                m_load.add(tExtra, {extra, QString::fromUtf8(model.name)});
                if (state.model->code == 1)
                    m_load.add(tRectab, {QString::fromLatin1(model.codre), QString::fromUtf8(model.name)});
                ++extra;
            }
        }
        // The chamber receives its monthly share of the budget from the city hall.
        m_transferFiche = 9901;
        // 9901 lies above the 9001 to 9036 range of the extra fiches. Only entity 2 gets this
        // fiche, and writeReceipts credits it each month.
        m_load.add(tRecdis, {m_transferFiche, 2, QStringLiteral("S"), QStringLiteral("451120101"), Value(), QStringLiteral("0100"),
                             QStringLiteral("451120101"), QStringLiteral("04"), QStringLiteral("0001"),
                             QStringLiteral("DUODÉCIMO CÂMARA MUNICIPAL"), Value(), Value()});
        m_load.add(tRectab, {QStringLiteral("451120101"), QStringLiteral("DUODÉCIMO RECEBIDO")});
        m_load.add(tExtra, {m_transferFiche, QStringLiteral("DUODÉCIMO RECEBIDO DA PREFEITURA")});
    }

    // A static empty vector lets the function return a reference even for an expense the unit has
    // no fiche for.
    static const std::vector<int> &FichesOf(const Unit &unit, Expense kind)
    {
        static const std::vector<int> none;
        const auto it = unit.fichesByExpense.constFind(int(kind));
        return it == unit.fichesByExpense.constEnd() ? none : *it;
    }

    static bool HasExpense(const Unit &unit, Expense kind)
    {
        return std::find(unit.area->expenses.begin(), unit.area->expenses.end(), kind) != unit.area->expenses.end();
    }

    int addBudgetFiche(int ficha, EntityState &state, const Unit &unit, const ExpenseElement &element, const QString &source)
    {
        const Area &a = *unit.area;
        // Appropriations grow with the scale: a large city budgets millions per line.
        const qint64 dotac = m_random.amount(1000000, 2000000000) / 100 * 100;
        // The appropriation drawn above lies between 1,000,000 and 2,000,000,000 cents and is cut
        // down to a multiple of 100, so it has no cents: 123456789 becomes 123456700. The fiche is
        // stored with pointers to its unit and to its kElements entry.
        m_fiches.push_back({ficha, state.model->code, &unit, &element, source});
        const Params common = {unit.poder, unit.orgao, unit.unidade, QString::fromLatin1(a.funcao), QString::fromLatin1(a.subfuncao),
                               QString::fromLatin1(a.programa), QString::fromLatin1(a.projativ),
                               QString::fromLatin1(element.categoria), QString::fromLatin1(element.grupo),
                               QString::fromLatin1(element.modalidade), QString::fromLatin1(element.elemento),
                               QStringLiteral("00")};
        // DESDIS takes five leading values, then the twelve shared classification codes, then
        // source, appropriation and three NULL court fields. DESORC reuses the same twelve codes,
        // followed by entity, fiche, appropriation and source.
        Params desdis = {ficha, state.model->code, QStringLiteral("N"), Value(), Value()};
        desdis += common;
        desdis += Params{source, Money(dotac), Value(), Value(), Value()};
        m_load.add(tDesdis, desdis);
        Params desorc = common;
        desorc += Params{state.model->code, ficha, Money(dotac), source};
        m_load.add(tDesorc, desorc);
        // m_ficheIndex maps a fiche number to its position in m_fiches for ficheOf; the deque
        // keeps earlier Fiche addresses valid as more are appended.
        m_ficheIndex.insert(ficha, int(m_fiches.size()) - 1);
        return ficha;
    }

    int addCarryFiche(int ficha, EntityState &state, const Unit &unit, bool processed)
    {
        const Area &a = *unit.area;
        const ExpenseElement &element = ElementOf(Expense::CompanyServices);
        m_fiches.push_back({ficha, state.model->code, &unit, &element, QString::fromLatin1(a.sources.front())});
        m_ficheIndex.insert(ficha, int(m_fiches.size()) - 1);
        // Carry fiches get BALCO 321110100 when processed and 321120100 otherwise, RPROC S or N,
        // the CompanyServices classification with breakdown 00, and an appropriation of 0.
        m_load.add(tDesdis, {ficha, state.model->code, QStringLiteral("N"),
                             processed ? QStringLiteral("321110100") : QStringLiteral("321120100"),
                             processed ? QStringLiteral("S") : QStringLiteral("N"), unit.poder, unit.orgao, unit.unidade,
                             QString::fromLatin1(a.funcao), QString::fromLatin1(a.subfuncao), QString::fromLatin1(a.programa),
                             QString::fromLatin1(a.projativ), QString::fromLatin1(element.categoria),
                             QString::fromLatin1(element.grupo), QString::fromLatin1(element.modalidade),
                             QString::fromLatin1(element.elemento), QStringLiteral("00"),
                             QString::fromLatin1(a.sources.front()), Money(0), Value(), Value(), Value()});
        return ficha;
    }

    // Looks the number up in m_ficheIndex. The number must have been registered by addBudgetFiche,
    // addCarryFiche or extraFicheOf.
    const Fiche &ficheOf(int ficha) const { return m_fiches[size_t(m_ficheIndex.value(ficha))]; }

    void writeDecrees()
    {
        // 150 decrees at the large scale, lround(150 * 0.1195) = 18 at the small one, never fewer
        // than 3. Each decree moves an amount between two random fiches as two DESALD rows, +value
        // and -value, with NLANC counting both rows. Source and target can be the same fiche.
        const int decrees = std::max(3, int(std::lround(150 * std::sqrt(m_factor))));
        int posting = 1;
        for (int d = 1; d <= decrees; ++d) {
            // 10 to 350 days after 1 January, moved back over a weekend, so decree dates stay
            // inside the year.
            const QDate date = BusinessDayOnOrBefore(QDate(kYear, 1, 1).addDays(m_random.between(10, 350)));
            const QString decree = QStringLiteral("%1/%2").arg(d, 3, 10, QLatin1Char('0')).arg(kYear);
            m_load.add(tDecreto, {decree, QStringLiteral("2.450/%1").arg(kYear - 1), QDate(kYear - 1, 12, 10),
                                  QStringLiteral("Abre crédito suplementar por anulação de dotação; art. 7º da Lei Orçamentária."),
                                  date});
            const qint64 value = m_random.amount(100000, 50000000);
            const Fiche &to = m_fiches[size_t(m_random.below(m_fiches.size()))];
            const Fiche &from = m_fiches[size_t(m_random.below(m_fiches.size()))];
            m_load.add(tDesald, {decree, to.ficha, Money(value), QStringLiteral("1"), date, posting++});
            m_load.add(tDesald, {decree, from.ficha, Money(-value), QStringLiteral("1"), date, posting++});
        }
    }

    // ------------------------------------------------------------ suppliers

    void writeSuppliers()
    {
        m_load.report(QStringLiteral("Fornecedores..."));
        // Supplier counts grow with the factor to the power 0.75: 6000 companies and 3000 persons
        // at the large scale, 248 and 124 at the small one, never fewer than 40 and 25.
        const int companies = std::max(40, int(std::lround(6000 * Power075(m_factor))));
        const int persons = std::max(25, int(std::lround(3000 * Power075(m_factor))));
        int codif = 1;
        // Creditors every municipality has.
        m_payroll = addSupplier(codif++, QStringLiteral("SERVIDORES MUNICIPAIS - FOLHA DE PAGAMENTO"), QStringLiteral("03"),
                                QString());
        m_socialSecurity = addSupplier(codif++, QStringLiteral("PREVIDÊNCIA SOCIAL - RECOLHIMENTOS (GPS)"),
                                       QStringLiteral("01"), CnpjText(24681357));
        // The tax office uses the client's CNPJ base from writeClient, and the pension fund uses
        // entity 5's. Retentions paid over therefore go to documents that also appear as the
        // client or an entity.
        m_taxOffice = addSupplier(codif++, QStringLiteral("MUNICÍPIO DE SÃO JOÃO DO ORIENTE - TESOURO MUNICIPAL"),
                                  QStringLiteral("01"), CnpjText(11222333));
        m_pensionFund = addSupplier(codif++, QStringLiteral("INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES"), QStringLiteral("01"),
                                    CnpjText(11222333 + 5 * 1111111));
        m_bank = addSupplier(codif++, QStringLiteral("BANCO FICTÍCIO DE DESENVOLVIMENTO S.A."), QStringLiteral("01"),
                             CnpjText(74635281));
        for (int i = 0; i < companies; ++i) {
            QString name = QString::fromUtf8(pickFrom(kCompanyKinds)) + u' ' + QString::fromUtf8(pickFrom(kSurnames)) + u' '
                           + QString::fromUtf8(pickFrom(kCompanyEndings));
            if (m_random.chance(0.003))
                name += QStringLiteral("; FILIAL ") + QString::fromUtf8(pickFrom(kTowns));
            // A few suppliers, among those seldom used, were registered without a document.
            const bool undocumented = i > companies / 2 && m_random.chance(0.004);
            // Undocumented companies come only from the second half of the list, which
            // supplierFor's skewed draw reaches about 29% of the time. Their type and document are
            // NULL, and addSupplier then also leaves their state, town and postal code NULL.
            const int id = addSupplier(codif++, name, undocumented ? QString() : QStringLiteral("01"),
                                       undocumented ? QString() : CnpjText(10000000 + m_random.below(89999999)));
            m_companies.push_back(id);
        }
        for (int i = 0; i < persons; ++i)
            m_persons.push_back(addSupplier(codif++, PersonName(m_random), QStringLiteral("02"),
                                            CpfText(m_random.below(1000000000))));
    }

    int addSupplier(int codif, const QString &name, const QString &codtip, const QString &document)
    {
        // Random draws happen only inside the branches taken. A company uses four (registration,
        // municipal number, town, postal code), a person two, and a supplier without a type none,
        // so the mix of supplier types shifts every later draw.
        const bool company = codtip == QStringLiteral("01");
        m_load.add(tDesfor, {codif, name, TextOrNull(codtip), TextOrNull(document),
                             company ? Value(QString::number(m_random.between(1000000000, 9999999999))) : Value(),
                             codtip.isEmpty() ? Value() : Value(QStringLiteral("MG")),
                             company ? Value(name.left(60)) : Value(), company ? Value(QString::number(m_random.between(100, 9999))) : Value(),
                             codtip.isEmpty() ? Value() : Value(QString::fromUtf8(pickFrom(kTowns))),
                             codtip.isEmpty() ? Value() : Value(QStringLiteral("399%1").arg(m_random.between(10000, 99999)))});
        return codif;
    }

    int supplierFor(const ExpenseElement &element)
    {
        // Payroll, employer contributions and debt always go to their fixed creditors. Other
        // elements draw from the persons or the companies, according to ExpenseElement::person,
        // favouring the suppliers created first.
        switch (element.kind) {
        case Expense::Payroll:
            return m_payroll;
        case Expense::Patronal:
            return m_socialSecurity;
        case Expense::Debt:
            return m_bank;
        default:
            break;
        }
        const std::vector<int> &pool = element.person ? m_persons : m_companies;
        return pool[size_t(m_random.skewed(int(pool.size())))];
    }

    // ------------------------------------------------------------ treasury accounts

    void writeAccounts()
    {
        m_load.report(QStringLiteral("Contas bancárias e caixas..."));
        // Account counts grow with the square root of the factor. The city hall gets 1 + lround(10
        // * grow) CM accounts, 1 + lround(4 * grow) ED, lround(2 * grow) FU and one XX: 11, 5, 2
        // and 1 at the large scale, 2, 1, 0 and 1 at the small one. Every entity gets at least one
        // CM account, which the fallbacks in bankAccountFor, payExtra and writeReceipts rely on.
        const double grow = std::sqrt(m_factor);
        // Account numbers start at 1001 and run across entities. The BALCO sequences also run
        // across entities: one for bank accounts, one for application accounts and one for cash
        // accounts.
        int conta = 1001;
        int bankSequence = 1;
        int applicationSequence = 1;
        int cashSequence = 1;
        for (EntityState &state : m_entities) {
            const int code = state.model->code;
            const bool cityHall = code == 1;
            std::vector<std::pair<QString, int>> plan = {
                {QStringLiteral("CM"), 1 + int(std::lround((cityHall ? 10 : 2) * grow))}};
            if (cityHall) {
                plan.push_back({QStringLiteral("ED"), 1 + int(std::lround(4 * grow))});
                plan.push_back({QStringLiteral("FU"), int(std::lround(2 * grow))});
                plan.push_back({QStringLiteral("XX"), 1});
            }
            if (code == 3)
                plan.push_back({QStringLiteral("SD"), 1 + int(std::lround(3 * grow))});
            for (const auto &[tipo, count] : plan) {
                for (int i = 0; i < count; ++i) {
                    Account account = NewAccount(conta++, code, tipo);
                    // The city hall's collection account of type XX closes in the middle of the year.
                    if (tipo == QStringLiteral("XX"))
                        account.closed = QDate(kYear, 6, 30);
                    // BALCO is a fixed prefix plus a two-digit sequence (01, 02, ...); application
                    // and cash accounts use their own prefixes and sequences below.
                    addAccount(state, account, QStringLiteral("3112101%1").arg(bankSequence++, 2, 10, QLatin1Char('0')));
                }
            }
            // Application accounts: 1 + lround(5 * grow) for the city hall (6 at the large scale,
            // 2 at the small one) and 1 + lround(grow) for each other entity. Entity 3's are SD;
            // all others are CM.
            const int applications = 1 + int(std::lround((cityHall ? 5 : 1) * grow));
            for (int i = 0; i < applications; ++i) {
                Account account = NewAccount(conta++, code, code == 3 ? QStringLiteral("SD") : QStringLiteral("CM"));
                account.application = true;
                addAccount(state, account, QStringLiteral("3114101%1").arg(applicationSequence++, 2, 10, QLatin1Char('0')));
            }
            // Cash accounts come from EntityModel::cashAccounts and do not scale: two for the city
            // hall, one each for entities 3 and 4, none for the others.
            for (int i = 0; i < state.model->cashAccounts; ++i) {
                Account account = NewAccount(conta++, code, code == 3 ? QStringLiteral("SD") : QStringLiteral("CM"));
                account.cash = true;
                addAccount(state, account, QStringLiteral("3111101%1").arg(cashSequence++, 2, 10, QLatin1Char('0')));
            }
        }
    }

    void addAccount(EntityState &state, Account account, const QString &balco)
    {
        static const std::array<const char *, 4> banks = {"001", "104", "237", "756"};
        // The index the account will have after the push_back below. The entity pools store these
        // indexes rather than pointers, since m_accounts can still grow.
        const int index = int(m_accounts.size());
        Value bank, agency, number, application;
        QString name;
        if (account.cash) {
            // Cash accounts have no bank data. Their name uses the entity's first three words, as
            // in "CAIXA DA PREFEITURA MUNICIPAL DE".
            name = QStringLiteral("CAIXA DA ") + QString::fromUtf8(state.model->name).section(u' ', 0, 2);
        } else {
            bank = QString::fromLatin1(pickFrom(banks));
            // Agencies with and without check digit, accounts ending in a digit or an X.
            const int agencyNumber = int(m_random.between(100, 9999));
            // About 70% of agencies carry a check digit ("0123-4"), the rest only four digits;
            // about 5% of account numbers end in a lowercase x.
            agency = m_random.chance(0.7) ? QStringLiteral("%1-%2").arg(agencyNumber, 4, 10, QLatin1Char('0')).arg(m_random.between(0, 9))
                                          : QStringLiteral("%1").arg(agencyNumber, 4, 10, QLatin1Char('0'));
            const QString digit = m_random.chance(0.05) ? QStringLiteral("x") : QString::number(m_random.between(0, 9));
            number = QStringLiteral("%1-%2").arg(m_random.between(10000, 999999)).arg(digit);
            name = (account.application ? QStringLiteral("APLICAÇÃO FINANCEIRA - ") : QStringLiteral("MOVIMENTO - "))
                   + account.tipo + QStringLiteral(" - ") + QString::fromUtf8(state.model->name).section(u' ', 0, 2);
            if (account.application)
                application = QStringLiteral("0%1").arg(m_random.between(1, 2));
        }
        // Some accounts have no full name: the bank file fills it from RECUR.
        const bool withoutName = !account.cash && m_random.chance(0.1);
        // About 10% of bank accounts, never cash ones, get a NULL full name. RECUR always holds
        // "RECURSOS - " plus the type, and DATA_ENCERRA is NULL unless the account closes.
        m_load.add(tDescon, {account.conta, account.entity, bank, agency, number, account.tipo, balco, application,
                             withoutName ? Value() : Value(name), Value(QStringLiteral("RECURSOS - ") + account.tipo),
                             DateOrNull(account.closed)});
        // Opening balance on the first day of the year.
        const qint64 opening = account.cash ? m_random.amount(50000, 2000000) : m_random.amount(1000000, 2000000000);
        // Each account opens with one ORDCAI credit on 1 January: 500.00 to 20,000.00 for cash,
        // 10,000.00 to 20,000,000.00 for bank accounts.
        m_load.add(tOrdcai, {account.conta, Money(opening), Money(0), QDate(kYear, 1, 1)});
        m_accounts.push_back(account);
        // Each account lands in exactly one pool: cash, application, or the movement list of its
        // type.
        if (account.cash)
            state.cashAccounts.push_back(index);
        else if (account.application)
            state.applicationAccounts.push_back(index);
        else
            state.accountsByType[AccountTypeIndex(account.tipo)].push_back(index);
    }

    // A movement account of the entity for a resource source, open on the date.
    const Account &bankAccountFor(const EntityState &state, const QString &source, const QDate &date)
    {
        // Only movement accounts are candidates. Up to eight random draws look for one open on the
        // date before settling on the entity's first CM account. An entity without the source's
        // account type, such as any entity but the city hall asked for ED, draws from its CM
        // accounts.
        const std::vector<int> *pool = &state.accountsByType[AccountTypeIndex(AccountTypeForSource(source))];
        if (pool->empty())
            pool = &state.accountsByType[0];
        for (int attempt = 0; attempt < 8; ++attempt) {
            const Account &a = m_accounts[size_t(m_random.pick(*pool))];
            if (a.openOn(date))
                return a;
        }
        return m_accounts[size_t(state.accountsByType[0].front())];
    }

    // ------------------------------------------------------------ revenue

    void writeRevenueFiches()
    {
        // Revenue fiches are numbered from 5001, one per kRevenue entry, repeated codes included:
        // the four bank-interest entries share code 1325010100 but get separate fiches for their
        // entities.
        m_load.report(QStringLiteral("Receitas: fichas e previsões..."));
        int ficha = 5001;
        QSet<QString> codes;
        for (const RevenueModel &r : kRevenue) {
            const QString codre = QString::fromLatin1(r.codre);
            if (!codes.contains(codre)) {
                codes.insert(codre);
                m_load.add(tRectab, {codre, QString::fromUtf8(r.name)});
            }
            m_load.add(tRecdis, {ficha, r.entity, QStringLiteral("N"), codre, r.codTce ? Value(QString::fromLatin1(r.codTce)) : Value(),
                                 QString::fromLatin1(r.source), Value(), Value(), Value(), Value(), Value(), Value()});
            // The yearly forecast is the midpoint of the receipt range times 120: IPTU's (5000 +
            // 3000000) / 2 * 120 = 180300000 cents. The FUNDEB deduction's midpoint is negative,
            // so its forecast is negative too. Cutting to a multiple of 100 drops any cents.
            const qint64 yearly = (r.minCents + r.maxCents) / 2 * 120;
            m_load.add(tRecorc, {codre, ficha, r.entity, Money(yearly / 100 * 100), QString::fromLatin1(r.source)});
            m_revenueFiches.push_back(ficha++);
        }
    }

    // ------------------------------------------------------------ procurement and contracts

    void writeProcurement()
    {
        m_load.report(QStringLiteral("Licitações e contratos..."));
        struct Mode {
            const char *modlic;
            const char *licit;
            int weight;
        };
        // The mode weights add up to 100; the two auction modes together take 60%.
        static const std::array<Mode, 7> modes = {{{"PP01", "PREGÃO PRESENCIAL", 30},
                                                   {"PE01", "PREGÃO ELETRÔNICO", 30},
                                                   {"TO01", "TOMADA DE PREÇOS", 10},
                                                   {"CC01", "CONVITE", 8},
                                                   {"CO01", "CONCORRÊNCIA PÚBLICA", 4},
                                                   {"DIS1", "DISPENSA 24", 12},
                                                   {"INE1", "INEXIGIBILIDADE", 6}}};
        std::vector<int> weights;
        for (const Mode &m : modes)
            weights.push_back(m.weight);
        int number = 1;
        for (EntityState &state : m_entities) {
            // Processes per entity: 900 times factor^0.75 times the entity's share, at least 4.
            // The large city hall gets 612, the small one lround(900 * 0.0413 * 0.68) = 25.
            const int count = std::max(4, int(std::lround(900 * Power075(m_factor) * state.model->share)));
            for (int i = 0; i < count; ++i) {
                const Mode &mode = modes[size_t(m_random.weighted(weights))];
                // Processes of the year before still feed commitments early in the year.
                const QDate date = QDate(kYear, 1, 1).addDays(m_random.between(-120, 300));
                // The number runs across entities, but the year part is the date's own year, so
                // processes dated up to 120 days before 1 January carry the year before.
                const QString numlic = QStringLiteral("%1/%2").arg(number, 4, 10, QLatin1Char('0')).arg(date.year());
                // Publication falls two days after the date, homologation and award twenty days
                // after; about 20% are price registrations.
                m_load.add(tCadlic, {numlic, state.model->code, date.year(), QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("001"), numlic, QString::fromLatin1(mode.modlic),
                                     m_random.chance(0.2) ? QStringLiteral("S") : QStringLiteral("N"), date, date.addDays(2),
                                     QStringLiteral("AQUISIÇÃO/CONTRATAÇÃO CONFORME TERMO DE REFERÊNCIA Nº %1").arg(number),
                                     QStringLiteral("3"), Money(m_random.amount(100000, 300000000)), date.addDays(20),
                                     date.addDays(20)});
                m_load.add(tCadlicitacao, {numlic, numlic});
                m_processes.push_back({numlic, state.model->code, date, QString::fromUtf8(mode.licit)});
                state.processes.push_back(int(m_processes.size()) - 1);
                ++number;
            }
            // Sorted by date, so processBefore can binary-search the processes dated on or before
            // a commitment.
            std::sort(state.processes.begin(), state.processes.end(),
                      [&](int a, int b) { return m_processes[size_t(a)].date < m_processes[size_t(b)].date; });
        }
    }

    void writeContracts()
    {
        static const std::array<Expense, 7> contracted = {Expense::Fuel, Expense::Food, Expense::Pharmacy, Expense::Office,
                                                           Expense::CompanyServices, Expense::Works, Expense::Equipment};
        int number = 1;
        for (EntityState &state : m_entities) {
            // Contracts per entity: 1400 times factor^0.75 times the share, at least 3; the large
            // city hall gets 952. Signing dates run from 200 days before 1 January to 280 days
            // after.
            const int count = std::max(3, int(std::lround(1400 * Power075(m_factor) * state.model->share)));
            for (int i = 0; i < count; ++i) {
                const Expense kind = pickFrom(contracted);
                const QDate signedOn = QDate(kYear, 1, 1).addDays(m_random.between(-200, 280));
                const ExpenseElement &element = ElementOf(kind);
                Contract c;
                c.code = QStringLiteral("%1/%2").arg(number++, 4, 10, QLatin1Char('0')).arg(signedOn.year());
                c.entity = state.model->code;
                c.signedOn = signedOn;
                c.codif = supplierFor(element);
                c.kind = kind;
                // A contract quotes a random process of its entity, whatever that process's date.
                // An entity without processes leaves the process empty, and it is written as NULL.
                if (!state.processes.empty()) {
                    const Process &p = m_processes[size_t(m_random.pick(state.processes))];
                    c.process = p.numlic;
                    c.licit = p.licit;
                }
                // Values span five times the element's minimum to four times its maximum: for
                // Office, 25,000 to 6,000,000 cents.
                const qint64 value = m_random.amount(element.minCents * 5, element.maxCents * 4);
                m_load.add(tContrato, {c.code, c.entity, signedOn, c.codif, PersonName(m_random), CpfText(m_random.below(1000000000)),
                                       TextOrNull(c.process), kind == Expense::Works ? QStringLiteral("01") : QStringLiteral("02"),
                                       QStringLiteral("CONTRATAÇÃO DE %1 PARA A %2").arg(QString::fromUtf8(element.name),
                                                                                       QString::fromUtf8(state.model->name)),
                                       signedOn, signedOn.addYears(1), Money(value), QStringLiteral("4"),
                                       QStringLiteral("Mensal, mediante apresentação de nota fiscal"), signedOn.addDays(2),
                                       QStringLiteral("Diário oficial eletrônico do município")});
                // The appropriation unit is any everyday unit of the entity, so it may lack the
                // contract's expense: a Food contract of the chamber finds no Food fiche, and
                // FICHA is written NULL. CFPRO joins function, subfunction, programme and action
                // with a trailing dot.
                const Unit &unit = state.units[size_t(m_random.pick(state.everydayUnits))];
                const std::vector<int> &fiches = FichesOf(unit, kind);
                m_load.add(tContratoDotacao, {c.code, unit.poder + unit.orgao + unit.unidade,
                                              QStringLiteral("%1.%2.%3.%4.").arg(QString::fromLatin1(unit.area->funcao),
                                                                                 QString::fromLatin1(unit.area->subfuncao),
                                                                                 QString::fromLatin1(unit.area->programa),
                                                                                 QString::fromLatin1(unit.area->projativ)),
                                              fiches.empty() ? Value() : Value(fiches.front())});
                // About 30% of contracts get one to three amendments, 60 days apart. Each adds up
                // to a quarter of the value and moves the end date 90 more days per term.
                if (m_random.chance(0.3)) {
                    const int terms = int(m_random.between(1, 3));
                    for (int t = 1; t <= terms; ++t) {
                        const QDate on = signedOn.addDays(60 * t);
                        m_load.add(tAditamento, {c.code, t, on, Money(m_random.amount(0, value / 4)),
                                                 QStringLiteral("ACRÉSCIMO DE QUANTITATIVOS; TERMO ADITIVO Nº %1").arg(t),
                                                 signedOn.addYears(1).addDays(90 * t), on.addDays(1),
                                                 QStringLiteral("Quadro de avisos da Prefeitura")});
                    }
                }
                m_contracts.push_back(c);
                state.contractsByKind[int(kind)].push_back(int(m_contracts.size()) - 1);
            }
            // Each kind's list is sorted by signing date for contractFor's binary search.
            for (auto it = state.contractsByKind.begin(); it != state.contractsByKind.end(); ++it)
                std::sort(it->begin(), it->end(),
                          [&](int a, int b) { return m_contracts[size_t(a)].signedOn < m_contracts[size_t(b)].signedOn; });
        }
    }

    // A contract of the entity for that kind of expense signed before the date, if any.
    const Contract *contractFor(const EntityState &state, Expense kind, const QDate &date)
    {
        const auto it = state.contractsByKind.constFind(int(kind));
        if (it == state.contractsByKind.constEnd())
            return nullptr;
        const std::vector<int> &pool = *it;
        // partition_point needs the list sorted by signing date, which writeContracts ensures; it
        // counts the contracts signed on or before the date. Counting back from the newest with
        // skewed favours recent contracts: with ten eligible, the newest is picked most often.
        const auto end = std::partition_point(pool.begin(), pool.end(),
                                              [&](int c) { return m_contracts[size_t(c)].signedOn <= date; });
        const auto count = end - pool.begin();
        // If no contract is signed by that date, newCommitment draws a supplier instead.
        if (count == 0)
            return nullptr;
        // Recent contracts are the busy ones.
        return &m_contracts[size_t(pool[size_t(count - 1 - m_random.skewed(int(count)))])];
    }

    const Process *processBefore(const EntityState &state, const QDate &date)
    {
        // The same search as in contractFor, over the entity's processes sorted by date; a
        // commitment dated before every process gets none.
        const auto end = std::partition_point(state.processes.begin(), state.processes.end(),
                                              [&](int p) { return m_processes[size_t(p)].date <= date; });
        const auto count = end - state.processes.begin();
        if (count == 0)
            return nullptr;
        return &m_processes[size_t(state.processes[size_t(count - 1 - m_random.skewed(int(count)))])];
    }

    // ------------------------------------------------------------ commitment texts

    QString commitmentText(const Commitment &c)
    {
        // A person name is drawn for every commitment, even when the text does not use it, so the
        // random sequence does not depend on the element.
        const QString unit = c.fiche->unit->name;
        const QString person = PersonName(m_random);
        QString text;
        switch (c.element->kind) {
        case Expense::Payroll:
            text = QStringLiteral("FOLHA DE PAGAMENTO DOS SERVIDORES - %1 - EXERCÍCIO DE %2").arg(unit).arg(c.date.year());
            break;
        case Expense::Patronal:
            text = QStringLiteral("CONTRIBUIÇÃO PATRONAL AO REGIME GERAL - COMPETÊNCIA %1/%2")
                       .arg(QString::fromUtf8(kMonths[size_t(c.date.month() - 1)]))
                       .arg(c.date.year());
            break;
        case Expense::PreviousYears:
            text = QStringLiteral("INDENIZAÇÃO DE FÉRIAS-PRÊMIO RECONHECIDA EM %1 - SERVIDOR(A) %2").arg(c.date.year() - 1).arg(person);
            break;
        case Expense::Subsidy:
            text = QStringLiteral("SUBVENÇÃO SOCIAL À ASSOCIAÇÃO DE PAIS E AMIGOS - TERMO DE FOMENTO Nº %1/%2")
                       .arg(m_random.between(1, 99))
                       .arg(c.date.year());
            break;
        case Expense::Travel:
            text = QStringLiteral("DIÁRIAS DE VIAGEM À CAPITAL PARA %1 - SERVIDOR(A) %2")
                       .arg(QString::fromUtf8(pickFrom(kTravelReasons)), person);
            break;
        case Expense::Fuel:
            text = QStringLiteral("AQUISIÇÃO DE COMBUSTÍVEIS PARA A FROTA DA %1").arg(unit);
            break;
        case Expense::Food:
            text = QStringLiteral("AQUISIÇÃO DE GÊNEROS ALIMENTÍCIOS PARA A %1").arg(unit);
            break;
        case Expense::Pharmacy:
            text = QStringLiteral("AQUISIÇÃO DE MEDICAMENTOS DA FARMÁCIA BÁSICA - %1").arg(unit);
            break;
        case Expense::Office:
            text = QStringLiteral("AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA A %1").arg(unit);
            break;
        case Expense::Tickets:
            text = QStringLiteral("PASSAGENS RODOVIÁRIAS PARA TRATAMENTO FORA DO DOMICÍLIO - PACIENTE %1").arg(person);
            break;
        case Expense::PersonServices:
            text = QStringLiteral("SERVIÇOS DE %1 PRESTADOS À %2").arg(QString::fromUtf8(pickFrom(kProfessions)), unit);
            break;
        case Expense::CompanyServices:
        case Expense::UnknownElement:
            text = QStringLiteral("SERVIÇOS DE %1 - %2").arg(QString::fromUtf8(pickFrom(kServices)), unit);
            break;
        case Expense::Works:
            text = QStringLiteral("EXECUÇÃO DE OBRA: %1 NO BAIRRO %2")
                       .arg(QString::fromUtf8(pickFrom(kWorks)), QString::fromUtf8(pickFrom(kDistricts)));
            break;
        case Expense::Equipment:
            text = QStringLiteral("AQUISIÇÃO DE %1 PARA A %2").arg(QString::fromUtf8(pickFrom(kEquipment)), unit);
            break;
        case Expense::Debt:
            text = QStringLiteral("AMORTIZAÇÃO DE FINANCIAMENTO DE MÁQUINAS - PARCELA %1/60").arg(m_random.between(1, 60));
            break;
        }
        // Texts as people type them: some with ";", some with a line break, a few long.
        if (!c.licit.isEmpty() && m_random.chance(0.08))
            text += QStringLiteral("; CONFORME %1 Nº %2").arg(c.licit, c.numlic.isEmpty() ? QStringLiteral("S/N") : c.numlic);
        // About 2% end with a CRLF and a request number; pay quotes only the part before the
        // carriage return.
        if (m_random.chance(0.02))
            text += QStringLiteral("\r\nSOLICITAÇÃO DE DESPESA Nº %1/%2").arg(m_random.between(1, 9999)).arg(c.date.year());
        if (m_random.chance(0.01))
            text += QStringLiteral(" - OBSERVAÇÃO: DESPESA AUTORIZADA PELO ORDENADOR CONFORME PARECER DA CONTROLADORIA, "
                                   "COM RESERVA DE DOTAÇÃO, NOTA DE EMPENHO EMITIDA EM ORDEM CRONOLÓGICA E PUBLICADA NO "
                                   "QUADRO DE AVISOS; PAGAMENTO CONDICIONADO À APRESENTAÇÃO DAS CERTIDÕES DE REGULARIDADE "
                                   "FISCAL, TRABALHISTA E PREVIDENCIÁRIA DO CREDOR.");
        return text;
    }

    // ------------------------------------------------------------ commitments

    // A new commitment of the year (not yet written: its movements decide VAPAG and DTPAG).
    Commitment newCommitment(EntityState &state, const QDate &date, const Fiche &fiche, const QString &tpem, qint64 cents)
    {
        // Numbers are taken when the commitment is made, before its liquidations, so a twin made
        // inside liquidate gets the numbers right after its partner's.
        Commitment c;
        c.pk = m_nextPk++;
        c.nempg = state.nextNumber++;
        c.entity = state.model->code;
        c.date = date;
        c.tpem = tpem;
        c.fiche = &fiche;
        c.element = fiche.element;
        c.cents = cents;
        const Contract *contract = nullptr;
        // About 30% try a contract of the same expense kind signed by that date; with one, the
        // supplier, procurement text and process come from the contract. Otherwise a supplier is
        // drawn and assignProcurement decides the procurement.
        if (m_random.chance(0.3))
            contract = contractFor(state, c.element->kind, date);
        if (contract) {
            c.contract = contract->code;
            c.codif = contract->codif;
            c.licit = contract->licit;
            c.numlic = contract->process;
        } else {
            c.codif = supplierFor(*c.element);
            assignProcurement(state, c);
        }
        c.text = commitmentText(c);
        return c;
    }

    void assignProcurement(const EntityState &state, Commitment &c)
    {
        // Payroll, contributions, debt, earlier-year expenses, per diems and tickets never carry
        // procurement.
        switch (c.element->kind) {
        case Expense::Payroll:
        case Expense::Patronal:
        case Expense::Debt:
        case Expense::PreviousYears:
        case Expense::Travel:
        case Expense::Tickets:
            return;
        default:
            break;
        }
        // Below 0.45 the commitment quotes a process dated on or before it, if there is one; from
        // 0.45 to 0.80 it is a dispensation; above that it stays without procurement.
        const double u = m_random.unit();
        if (u < 0.45) {
            if (const Process *p = processBefore(state, c.date)) {
                c.licit = p->licit;
                // Now and then a commitment quotes a number the purchasing module does not know.
                c.numlic = m_random.chance(0.001) ? QStringLiteral("9%1/%2").arg(m_random.between(100, 999)).arg(kYear) : p->numlic;
            }
        } else if (u < 0.80) {
            c.licit = QStringLiteral("DISPENSA");
        }
    }

    void insertCommitment(const Commitment &c, qint64 pkempa = 0, bool reinforcement = false)
    {
        // Extra-budgetary (EX) commitments leave the element and classification columns NULL, so
        // their placeholder element is never written.
        const ExpenseElement &e = *c.element;
        const bool extra = c.tpem == QStringLiteral("EX");
        const Unit &unit = *c.fiche->unit;
        const QString catec = CatecOf(e);
        // PKEMPA is NULL for 0 and links reinforcements, cancellations and returns to their
        // commitment. VAPAG is NULL while nothing is paid. The *_ANT columns are filled only for
        // carried-over commitments, from the unit of their copied fiche.
        m_load.add(tDespes,
                   {c.pk, pkempa ? Value(pkempa) : Value(), c.nempg, c.date, c.tpem,
                    extra ? Value() : Value(QString::fromLatin1(e.elemento)), Money(c.cents),
                    c.paid != 0 ? Money(c.paid) : Value(), DateOrNull(c.lastPayment), c.codif, c.text,
                    TextOrNull(c.contract), TextOrNull(c.licit), TextOrNull(c.numlic),
                    reinforcement ? Value(QStringLiteral("S")) : Value(), c.fiche->ficha, c.fiche->source,
                    extra ? Value() : Value(QString::fromLatin1(e.categoria)), extra ? Value() : Value(QString::fromLatin1(e.grupo)),
                    extra ? Value() : Value(QString::fromLatin1(e.modalidade)),
                    extra ? Value() : Value(QString::fromLatin1(e.desdobro)), extra ? Value() : Value(catec),
                    c.carried ? Value(catec) : Value(),
                    c.carried ? Value(unit.poder + unit.orgao + unit.unidade) : Value(),
                    c.carried ? Value(QStringLiteral("%1.%2.%3.%4.").arg(QString::fromLatin1(unit.area->funcao),
                                                                        QString::fromLatin1(unit.area->subfuncao),
                                                                        QString::fromLatin1(unit.area->programa),
                                                                        QString::fromLatin1(unit.area->projativ)))
                              : Value()});
    }

    // When and how much each liquidation of a commitment is: most are liquidated
    // once, estimated and global ones every month, a few (works, heavy fuel
    // contracts) many times.
    std::vector<std::pair<QDate, qint64>> liquidationPlan(const Commitment &c)
    {
        std::vector<QDate> dates;
        const Expense kind = c.element->kind;
        const QDate yearEnd(kYear, 12, 31);
        // Global commitments, and 95% of estimated ones, are liquidated monthly. The other
        // estimated ones are liquidated about weekly, first 3 to 7 days after the commitment, then
        // every 6 to 8 days. Advances are liquidated once, on their own date, and ordinary
        // commitments one or more times.
        if (c.tpem == QStringLiteral("GL") || (c.tpem == QStringLiteral("ES") && !m_random.chance(0.05))) {
            // Monthly, near the end of each month from the commitment's month on.
            for (int m = c.date.month(); m <= 12; ++m) {
                // Each month from the commitment's month on gets one day between the 24th and the
                // month's end, moved back over a weekend. A day earlier than the commitment, such
                // as the 25th for a commitment made on the 28th, drops that month.
                const QDate day = BusinessDayOnOrBefore(QDate(kYear, m, int(m_random.between(24, QDate(kYear, m, 1).daysInMonth()))));
                if (day >= c.date)
                    dates.push_back(day);
            }
        } else if (c.tpem == QStringLiteral("ES")) {
            // A heavy estimated commitment: every week.
            for (QDate d = LaterBusinessDay(m_random, c.date, 3, 7); d <= yearEnd; d = LaterBusinessDay(m_random, d, 6, 8))
                dates.push_back(d);
        } else if (c.tpem == QStringLiteral("AD")) {
            dates.push_back(c.date);
        } else {
            // Ordinary commitments: works get 3 to 10 liquidations; others get 1 with 83% chance,
            // 2 with 10%, 3 to 6 with 6% and 7 to 20 with 1%. The first falls 0 to 25 days after
            // the commitment and each next one 7 to 35 days later; dates past the year end are
            // dropped.
            int count = 1;
            const double u = m_random.unit();
            if (kind == Expense::Works)
                count = int(m_random.between(3, 10));
            else if (u < 0.10)
                count = 2;
            else if (u < 0.16)
                count = int(m_random.between(3, 6));
            else if (u < 0.17)
                count = int(m_random.between(7, 20));
            QDate d = LaterBusinessDay(m_random, c.date, 0, 25);
            for (int i = 0; i < count && d <= yearEnd; ++i) {
                dates.push_back(d);
                d = LaterBusinessDay(m_random, d, 7, 35);
            }
        }
        std::vector<std::pair<QDate, qint64>> plan;
        if (dates.empty())
            return plan;
        // Most commitments are liquidated in full; some keep a balance.
        const qint64 total = m_random.chance(0.85) ? c.cents : c.cents * m_random.between(40, 95) / 100;
        // 85% of plans cover the whole value, the rest 40% to 95% of it. The total is split evenly
        // and the last date takes what is left: 1000 over three dates gives 333, 333 and 334. A
        // total smaller than the number of dates gives a share of 0, and the plan ends empty at
        // the first date.
        const qint64 share = total / qint64(dates.size());
        qint64 left = total;
        for (size_t i = 0; i < dates.size(); ++i) {
            const qint64 value = i + 1 == dates.size() ? left : share;
            if (value <= 0)
                break;
            plan.push_back({dates[i], value});
            left -= value;
        }
        return plan;
    }

    // Writes the liquidations and payments of a commitment, then the commitment.
    void executeCommitment(Commitment &c)
    {
        // The liquidations, with any cancellations and payments, are written first because they
        // decide VAPAG and DTPAG. The commitment row follows, and its later movements are then
        // scheduled from the final totals.
        for (const auto &[date, cents] : liquidationPlan(c))
            liquidate(c, date, cents);
        insertCommitment(c);
        scheduleFollowUps(c);
    }

    void liquidate(Commitment &c, const QDate &date, qint64 cents)
    {
        // The liquidation takes the next number and is written with a zero discount.
        const int number = c.nextLiquidation++;
        m_load.add(tDesliq, {c.pk, number, Value(), date, Money(cents), Money(0)});
        c.liquidated += cents;
        c.lastLiquidation = date;
        const Expense kind = c.element->kind;
        // Goods, services, works and equipment get an invoice with a global running number: about
        // 90% are electronic, with access key and authorisation, and 97% have series 1. Each is
        // issued the day before the liquidation and falls due 30 days after it.
        if (kind == Expense::Fuel || kind == Expense::Food || kind == Expense::Pharmacy || kind == Expense::Office
            || kind == Expense::CompanyServices || kind == Expense::Works || kind == Expense::Equipment) {
            const int nota = ++m_invoiceNumber;
            const bool electronic = m_random.chance(0.9);
            m_load.add(tNota, {c.pk, number, QStringLiteral("%1").arg(nota, 12, 10, QLatin1Char('0')),
                               m_random.chance(0.97) ? Value(QStringLiteral("1")) : Value(),
                               electronic ? Value(AccessKey(date, c.codif, nota)) : Value(),
                               electronic ? Value(QStringLiteral("1312600%1").arg(nota, 8, 10, QLatin1Char('0'))) : Value(),
                               date.addDays(-1), date.addDays(30), Money(cents)});
        }
        // A liquidation is sometimes cancelled, wholly or in part, before it is paid.
        qint64 payable = cents;
        QDate payFrom = date;
        // About 1.5% of non-advance liquidations are cancelled: 40% of these in full, the rest for
        // 5% to 60% (at least one cent), 1 to 20 days later. The cancellation is its own DESLIQ
        // row with a negative value, its own number and NUMSUBA pointing at the liquidation. One
        // that would fall in the next year is dropped.
        if (c.tpem != QStringLiteral("AD") && m_random.chance(0.015)) {
            const qint64 cancelled = m_random.chance(0.4) ? cents : std::max<qint64>(1, cents * m_random.between(5, 60) / 100);
            const QDate on = LaterBusinessDay(m_random, date, 1, 20);
            if (on.year() == kYear) {
                m_load.add(tDesliq, {c.pk, c.nextLiquidation++, number, on, Money(-cancelled), Money(0)});
                c.liquidated -= cancelled;
                payable -= cancelled;
                payFrom = on;
            }
        }
        // A liquidation cancelled in full leaves nothing to pay.
        if (payable <= 0)
            return;
        // Liquidations after 15 December are paid half the time, others 94% of the time. Advances
        // are paid the same day; the rest 0 to 16 days after the liquidation or its cancellation.
        // A payment date in the next year leaves the liquidation unpaid.
        const bool late = date > QDate(kYear, 12, 15);
        if (!m_random.chance(late ? 0.5 : 0.94))
            return;
        const QDate payDay = c.tpem == QStringLiteral("AD") ? date : LaterBusinessDay(m_random, payFrom, 0, 16);
        if (payDay.year() != kYear)
            return;
        // Now and then one order pays two commitments of the same supplier.
        if (c.tpem == QStringLiteral("OR") && !c.carried && c.nextLiquidation == 2 && m_random.chance(0.01)) {
            // Only on a commitment of the year whose first liquidation this is, with
            // nextLiquidation still 2 because no cancellation followed. The twin gets its own
            // numbers and text but the same supplier and contract. It is liquidated in full on the
            // same day, shares one payment order with this commitment, and is written at once
            // without follow-ups.
            Commitment twin = newCommitment(entityState(c.entity), c.date, *c.fiche, QStringLiteral("OR"),
                                            m_random.amount(c.element->minCents, c.element->maxCents));
            twin.codif = c.codif;
            twin.contract = c.contract;
            const int twinNumber = twin.nextLiquidation++;
            m_load.add(tDesliq, {twin.pk, twinNumber, Value(), date, Money(twin.cents), Money(0)});
            twin.liquidated = twin.cents;
            twin.lastLiquidation = date;
            pay({{&c, number, payable}, {&twin, twinNumber, twin.cents}}, payDay);
            insertCommitment(twin);
            return;
        }
        pay({{&c, number, payable}}, payDay);
    }

    // Entity codes are 1 to 6 and m_entities follows kEntities, so code - 1 is the index.
    EntityState &entityState(int code) { return m_entities[size_t(code - 1)]; }

    // One payment order for the given liquidations: the payment items, the order
    // and its link to the items, the bank documents, the retentions.
    void pay(const std::vector<PaymentPart> &parts, const QDate &day)
    {
        // The order takes its entity, supplier and account from the first part. ORDPG runs across
        // all entities; ORDPGSEQ runs within the entity.
        Commitment &first = *parts.front().commitment;
        EntityState &state = entityState(first.entity);
        const int ordpg = m_nextOrder++;
        const int sequence = state.nextOrderNumber++;
        qint64 total = 0;
        for (const PaymentPart &p : parts)
            total += p.cents;
        // A small payment is now and then made in cash.
        const bool inCash = !state.cashAccounts.empty() && total < 200000 && m_random.chance(0.02);
        // A cash payment needs an entity with a cash account and a total below 2,000.00. Other
        // payments use an account matching the first part's source and open on the day.
        const Account &account = inCash ? m_accounts[size_t(m_random.pick(state.cashAccounts))]
                                        : bankAccountFor(state, first.fiche->source, day);
        // About 0.3% of orders stay unconfirmed (COMP N). Their items and documents are still
        // written, but nothing is withheld, nothing is reversed, and the amount is not added to
        // the commitment's paid total.
        const bool confirmed = !m_random.chance(0.003);
        // About 10% of orders have no text and get NULL. The rest quote the invoice counter's
        // current value and the first 120 characters of the text, up to any carriage return.
        const QString text = m_random.chance(0.1) ? QString()
                             : QStringLiteral("PAGAMENTO %1 - %2").arg(m_invoiceNumber).arg(first.text.left(120).split(u'\r').front());
        m_load.add(tOrdpag, {ordpg, sequence, confirmed ? QStringLiteral("S") : QStringLiteral("N"), TextOrNull(text),
                             Money(total), day, day, first.codif, first.entity});
        for (const PaymentPart &p : parts) {
            Commitment &c = *p.commitment;
            const int item = c.nextItem++;
            // Each part takes the commitment's next item number, tied to the liquidation it pays
            // and linked to the order through SUBORD.
            m_load.add(tDessub, {c.pk, item, Value(), p.liquidation, Money(p.cents), day});
            m_load.add(tSubord, {ordpg, c.pk, item});
            writeDocuments(ordpg, sequence, c, item, account, p.cents, day);
            // Confirmed items have their retentions withheld and count as paid; about 0.4% of them
            // are then reversed.
            if (confirmed) {
                withhold(state, c, item, account, p.cents, day);
                c.paid += p.cents;
                c.lastPayment = day;
            }
            // A payment is now and then reversed (returned by the bank, paid in excess).
            if (confirmed && m_random.chance(0.004))
                reversePayment(state, c, item, p, account, day);
        }
    }

    void writeDocuments(int ordpg, int sequence, const Commitment &c, int item, const Account &account, qint64 cents,
                        const QDate &day)
    {
        // TIPODOCFINAN: 6 electronic transfer, 2 cheque, 5 bank slip, 1 other.
        static const std::vector<int> weights = {55, 20, 15, 10};
        // Weights and types line up: 55% electronic transfers, 20% cheques, 15% bank slips and 10%
        // other. Cash accounts always use type 1.
        static const std::array<int, 4> types = {6, 2, 5, 1};
        // About 4% of payments above 10.00 are split into two documents: the first for 30% to 70%
        // of the amount, the second for the rest. An unsplit payment skips the zero second part.
        const bool split = cents > 1000 && m_random.chance(0.04);
        const qint64 firstPart = split ? cents * m_random.between(30, 70) / 100 : cents;
        for (const qint64 part : {firstPart, cents - firstPart}) {
            if (part == 0)
                continue;
            const int type = account.cash ? 1 : types[size_t(m_random.weighted(weights))];
            // Transfers and cheques always get a number, 98% of slips get a BOL number, and type 1
            // gets none.
            Value number;
            if (type == 6)
                number = QStringLiteral("TED%1").arg(m_random.between(100000, 999999));
            else if (type == 2)
                number = QString::number(m_random.between(100000, 999999));
            else if (type == 5 && !m_random.chance(0.02))
                number = QStringLiteral("BOL%1").arg(m_random.between(1000000, 9999999));
            m_load.add(tRateio, {ordpg, sequence, c.pk, c.nempg, item, account.conta, Money(part), day, c.entity, type, number});
        }
    }

    // Retentions of a payment item: social security, income tax and service tax
    // as the expense asks, the family allowance on payrolls. Each is received as
    // extra-budgetary revenue in the paying account and paid over the month after.
    void withhold(EntityState &state, const Commitment &c, int item, const Account &account, qint64 cents, const QDate &day)
    {
        // Each rate applies with its own chance and withholds cents * perTenThousand / 10000,
        // truncated. A payroll item of 1,000,000 cents withholds 110000 for INSS or RPPS, 75000
        // for income tax and, half the time, 5000 of family allowance. Entity 5 always withholds
        // INSS on its payroll; the others withhold RPPS half the time.
        struct Rate {
            Withholding kind;
            int perTenThousand;
            double chance;
        };
        std::vector<Rate> rates;
        switch (c.element->kind) {
        case Expense::Payroll:
            rates = {{m_random.chance(0.5) && state.model->code != 5 ? Rpps : Inss, 1100, 1.0},
                     {Irrf, 750, 1.0},
                     {FamilyAllowance, 50, 0.5}};
            break;
        case Expense::CompanyServices:
        case Expense::UnknownElement:
            rates = {{Issqn, 300, 0.4}, {Inss, 1100, 0.25}, {Irrf, 150, 0.3}};
            break;
        case Expense::PersonServices:
            rates = {{Inss, 1100, 1.0}, {Irrf, 500, 0.5}};
            break;
        case Expense::Works:
            rates = {{Inss, 350, 1.0}, {Issqn, 200, 1.0}};
            break;
        case Expense::Fuel:
        case Expense::Food:
        case Expense::Office:
        case Expense::Equipment:
            rates = {{Irrf, 120, 0.1}};
            break;
        default:
            break;
        }
        // Each retention becomes a DESCSUB discount on the item and an extra-budgetary RECEIT row
        // in the paying account, linked to the commitment by PKEMP.
        for (const Rate &rate : rates) {
            if (!m_random.chance(rate.chance))
                continue;
            const qint64 value = cents * rate.perTenThousand / 10000;
            if (value <= 0)
                continue;
            const int ficha = state.extraFiches[rate.kind];
            m_load.add(tDescsub, {c.pk, item, ficha, Money(value), QStringLiteral("S")});
            m_load.add(tReceit, {account.conta, ficha, Money(value), day, day, c.pk});
            // Totals are kept by the payment's month for payOverRetentions; family allowance stays
            // out of them and is never paid over.
            if (rate.kind != FamilyAllowance)
                state.withheld[day.month()][rate.kind] += value;
        }
    }

    void reversePayment(EntityState &state, Commitment &c, int item, const PaymentPart &p, const Account &account,
                        const QDate &day)
    {
        // The reversal falls 1 to 25 days later and is dropped past the year end. It returns the
        // whole item half the time, otherwise 5% to 50% of it, at least one cent.
        const QDate on = LaterBusinessDay(m_random, day, 1, 25);
        if (on.year() != kYear)
            return;
        const qint64 value = m_random.chance(0.5) ? p.cents : std::max<qint64>(1, p.cents * m_random.between(5, 50) / 100);
        const int ordpg = m_nextOrder++;
        const int sequence = state.nextOrderNumber++;
        // The reversal is a new negative order with a new item, whose NUMSUBA points at the paid
        // item and whose liquidation stays the same; the retentions are not undone.
        const int reversal = c.nextItem++;
        m_load.add(tOrdpag, {ordpg, sequence, QStringLiteral("S"),
                             QStringLiteral("ESTORNO DE PAGAMENTO; VALOR DEVOLVIDO PELO BANCO"), Money(-value), on, on, c.codif,
                             c.entity});
        m_load.add(tDessub, {c.pk, reversal, item, p.liquidation, Money(-value), on});
        m_load.add(tSubord, {ordpg, c.pk, reversal});
        m_load.add(tRateio, {ordpg, sequence, c.pk, c.nempg, reversal, account.conta, Money(-value), on, c.entity,
                             account.cash ? 1 : 6, account.cash ? Value() : Value(QStringLiteral("EST%1").arg(ordpg))});
        c.paid -= value;
    }

    // Later movements of a commitment, written on their own dates so that their
    // numbers follow the calendar: reinforcements, cancellations of the balance,
    // returns of paid amounts.
    void scheduleFollowUps(const Commitment &c)
    {
        // The closures take copies of c, since the Commitment passed in is a local of the caller
        // and is gone by the time the agenda runs.
        const QDate yearEnd(kYear, 12, 31);
        // About 6% of the year's estimated and global commitments get a reinforcement 1 to 45 days
        // later. It is worth 2% to 25% of the value, at least 1.00, or 0 in 2% of cases.
        if ((c.tpem == QStringLiteral("ES") || c.tpem == QStringLiteral("GL")) && !c.carried && m_random.chance(0.06)) {
            const QDate on = LaterBusinessDay(m_random, c.date, 1, 45);
            const qint64 value = m_random.chance(0.02) ? 0 : std::max<qint64>(100, c.cents * m_random.between(2, 25) / 100);
            if (on <= yearEnd)
                schedule(on, [this, c, value](const QDate &day) {
                    EntityState &state = entityState(c.entity);
                    // The reinforcement copies the commitment's supplier, fiche, contract and
                    // procurement, but takes new numbers and the date on which it runs.
                    Commitment r = c;
                    r.pk = m_nextPk++;
                    r.nempg = state.nextNumber++;
                    r.date = day;
                    r.tpem = QStringLiteral("RF");
                    r.cents = value;
                    r.paid = 0;
                    r.lastPayment = QDate();
                    r.text = QStringLiteral("REFORÇO DO EMPENHO %1 - %2").arg(c.nempg).arg(c.text.left(150));
                    insertCommitment(r, c.pk, true);
                });
        }
        // The balance is measured now, after all liquidations and cancellations. 55% of
        // commitments with a balance get a cancellation 5 to 90 days after the last liquidation,
        // or after the commitment if it was never liquidated.
        const qint64 balance = c.cents - c.liquidated;
        if (balance > 0 && m_random.chance(0.55)) {
            const QDate after = c.lastLiquidation.isValid() ? c.lastLiquidation : c.date;
            const QDate on = LaterBusinessDay(m_random, after, 5, 90);
            if (on <= yearEnd)
                schedule(on, [this, c, balance](const QDate &day) {
                    // The choice between the whole balance (70%) and half of it is drawn when the
                    // action runs, so it takes that day's place in the random sequence.
                    cancelBalance(c, day, m_random.chance(0.7) ? balance : std::max<qint64>(1, balance / 2),
                                  QStringLiteral("ANULAÇÃO DO SALDO DO EMPENHO %1 - SERVIÇO/FORNECIMENTO NÃO REALIZADO").arg(c.nempg));
                });
        }
        // About 0.3% of the year's paid commitments get a partial return 3 to 40 days after the
        // last payment: 1% to 30% of what was paid, at least one cent.
        if (c.paid > 0 && !c.carried && m_random.chance(0.003)) {
            const QDate on = LaterBusinessDay(m_random, c.lastPayment, 3, 40);
            const qint64 value = std::max<qint64>(1, c.paid * m_random.between(1, 30) / 100);
            if (on <= yearEnd)
                schedule(on, [this, c, value](const QDate &day) { returnPaidAmount(c, day, value); });
        }
    }

    void cancelBalance(const Commitment &c, const QDate &day, qint64 value, const QString &text)
    {
        // The cancellation is an AN commitment with a negative value, linked to the original
        // through PKEMPA and keeping its fiche and classification.
        EntityState &state = entityState(c.entity);
        Commitment a = c;
        a.pk = m_nextPk++;
        a.nempg = state.nextNumber++;
        a.date = day;
        a.tpem = QStringLiteral("AN");
        a.cents = -value;
        a.paid = 0;
        a.lastPayment = QDate();
        a.text = text;
        insertCommitment(a, c.pk);
    }

    // A 'DA' commitment: the supplier returns part of a paid amount; it carries its own negative liquidation.
    void returnPaidAmount(const Commitment &c, const QDate &day, qint64 value)
    {
        // The DA commitment carries a negative value, a negative paid amount and DTPAG on the day,
        // plus its own negative liquidation, number 1.
        EntityState &state = entityState(c.entity);
        Commitment d = c;
        d.pk = m_nextPk++;
        d.nempg = state.nextNumber++;
        d.date = day;
        d.tpem = QStringLiteral("DA");
        d.cents = -value;
        d.paid = -value;
        d.lastPayment = day;
        d.text = QStringLiteral("DEVOLUÇÃO DE VALOR PAGO A MAIOR NO EMPENHO %1\r\nGUIA DE RECOLHIMENTO Nº %2/%3")
                     .arg(c.nempg)
                     .arg(m_random.between(1, 999))
                     .arg(kYear);
        m_load.add(tDesliq, {d.pk, 1, Value(), day, Money(-value), Money(0)});
        insertCommitment(d, c.pk);
    }

    template <typename F>
    void schedule(const QDate &day, F action)
    {
        // std::multimap keeps entries with the same date in insertion order, so movements due on
        // one day run in the order they were scheduled.
        m_agenda.emplace(day, std::function<void(const QDate &)>(std::move(action)));
    }

    void runAgenda(const QDate &day)
    {
        // Runs every action dated on or before day, earliest first. Each node is taken out of the
        // map before its action runs, so an action that schedules more cannot disturb the loop,
        // and a new entry dated no later than day runs in the same call.
        while (!m_agenda.empty() && m_agenda.begin()->first <= day) {
            auto node = m_agenda.extract(m_agenda.begin());
            node.mapped()(day);
        }
    }

    // ------------------------------------------------------------ the year before

    void writeCarriedOver()
    {
        // Carried-over commitments are 4% of the year's, at least 12: 8400 at the large scale, 120
        // at the small one. Their numbers start just above half the entity's yearly count, about
        // 71400 for the large city hall.
        const int count = std::max(12, int(std::lround(0.04 * m_commitments)));
        std::vector<int> shareWeights;
        for (const EntityModel &e : kEntities)
            shareWeights.push_back(int(e.share * 1000));
        std::vector<int> numbers(kEntities.size());
        for (size_t i = 0; i < kEntities.size(); ++i)
            numbers[i] = int(m_commitments * kEntities[i].share * 0.5) + 1;
        std::vector<std::pair<QDate, int>> plan;
        // Dates run from 1 July of the year before to 180 days later, moved back over weekends.
        // The plan is sorted by date, then by entity index, so numbers and pks follow the
        // calendar.
        for (int i = 0; i < count; ++i)
            plan.push_back({BusinessDayOnOrBefore(QDate(kYear - 1, 7, 1).addDays(m_random.between(0, 180))),
                            m_random.weighted(shareWeights)});
        std::sort(plan.begin(), plan.end());
        for (const auto &[date, entityIndex] : plan) {
            EntityState &state = m_entities[size_t(entityIndex)];
            // 60% are processed and use the entity's processed carry fiche; the rest use the other
            // carry fiche.
            const bool processed = m_random.chance(0.6);
            const Unit &unit = state.units[size_t(m_random.pick(state.everydayUnits))];
            const Expense kind = unit.everyday[size_t(m_random.weighted(unit.everydayWeights))];
            const ExpenseElement &element = ElementOf(kind);
            const Fiche &carry = ficheOf(processed ? state.processedCarryFiche : state.unprocessedCarryFiche);
            // Each carried commitment gets its own Fiche copy, with the carry fiche's number,
            // entity and source but the drawn unit and element; insertCommitment writes these as
            // the earlier classification. m_carryFiches is a deque, so the pointer kept in c stays
            // valid.
            m_carryFiches.push_back({carry.ficha, carry.entity, &unit, &element, carry.source});
            Commitment c;
            c.pk = m_nextPk++;
            c.nempg = numbers[size_t(entityIndex)]++;
            c.entity = state.model->code;
            c.date = date;
            c.tpem = QStringLiteral("OR");
            c.fiche = &m_carryFiches.back();
            c.element = &element;
            // Values are capped at 20,000,000 cents, whatever the element's maximum.
            c.cents = m_random.amount(element.minCents, std::min<qint64>(element.maxCents, 20000000));
            c.codif = supplierFor(element);
            c.carried = true;
            c.text = commitmentText(c) + QStringLiteral(" - SALDO DE %1").arg(kYear - 1);
            if (processed) {
                // Liquidated in the year before; paid (or cancelled) in this one.
                const QDate liquidatedOn = std::min(LaterBusinessDay(m_random, date, 0, 30), QDate(kYear - 1, 12, 30));
                m_load.add(tDesliq, {c.pk, c.nextLiquidation++, Value(), liquidatedOn, Money(c.cents), Money(0)});
                c.liquidated = c.cents;
                c.lastLiquidation = liquidatedOn;
                if (m_random.chance(0.85))
                    pay({{&c, 1, c.cents}}, BusinessDayOnOrAfter(QDate(kYear, 1, 1).addDays(m_random.between(1, 120))));
            } else if (m_random.chance(0.7)) {
                const QDate liquidatedOn = BusinessDayOnOrAfter(QDate(kYear, 1, 1).addDays(m_random.between(5, 150)));
                liquidate(c, liquidatedOn, c.cents);
            }
            insertCommitment(c);
            const qint64 balance = c.cents - c.paid;
            // 30% of carried commitments with nothing paid get their whole unpaid value cancelled
            // 10 to 300 days into the year, through the agenda that writeYear runs.
            if (balance > 0 && c.paid == 0 && m_random.chance(0.3)) {
                const QDate on = BusinessDayOnOrAfter(QDate(kYear, 1, 1).addDays(m_random.between(10, 300)));
                schedule(on, [this, c, balance](const QDate &day) {
                    cancelBalance(c, day, balance, QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR - EMPENHO %1/%2").arg(c.nempg).arg(kYear - 1));
                });
            }
        }
    }

    // ------------------------------------------------------------ the year

    void writeYear()
    {
        // The sum of the month weights over every weekday of the year, about 265. Dividing a day's
        // month weight by it gives that day's share of the year, and the daily shares add up to 1.
        double totalWeight = 0;
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1)) {
            if (IsBusinessDay(d))
                totalWeight += MunicipalityFacts::MonthWeight(d.month());
        }
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1)) {
            if (d.day() == 1)
                m_load.report(QStringLiteral("Movimento de %1/%2...").arg(d.month(), 2, 10, QLatin1Char('0')).arg(kYear));
            // The agenda runs every day, weekends included, before the day's new commitments, so
            // follow-ups due on a day get lower numbers than that day's new commitments.
            runAgenda(d);
            if (!IsBusinessDay(d))
                continue;
            // The yearly payroll is committed on the first weekday from 2 January, and the monthly
            // contributions and instalments on the first weekday from the 5th. The previous
            // month's retentions are paid over from the 15th, starting in February, so December's
            // stay unpaid within this year.
            if (d == BusinessDayOnOrAfter(QDate(kYear, 1, 2)))
                writeYearlyCommitments(d);
            if (d == BusinessDayOnOrAfter(QDate(kYear, d.month(), 5)))
                writeMonthlyCommitments(d);
            if (d == BusinessDayOnOrAfter(QDate(kYear, d.month(), 15)) && d.month() > 1)
                payOverRetentions(d, d.month() - 1);
            const double weight = MunicipalityFacts::MonthWeight(d.month()) / totalWeight;
            for (EntityState &state : m_entities) {
                // Expected commitments per entity and weekday are the total times the share times
                // the day's weight. For the large city hall on a January weekday this is 210000 *
                // 0.68 * 1.35 / 265, about 726.
                const int count = m_random.roundedCount(m_commitments * state.model->share * weight);
                for (int i = 0; i < count; ++i)
                    writeEverydayCommitment(state, d);
            }
            writeReceipts(d);
            writeTransfers(d);
        }
        // Catches anything scheduled for the last day while that day was being written.
        runAgenda(QDate(kYear, 12, 31));
    }

    void writeEverydayCommitment(EntityState &state, const QDate &day)
    {
        const Unit &unit = state.units[size_t(m_random.pick(state.everydayUnits))];
        Expense kind = unit.everyday[size_t(m_random.weighted(unit.everydayWeights))];
        // About 0.05% of company-service commitments switch to the element missing from the court
        // table; every unit with CompanyServices has a fiche for it.
        if (kind == Expense::CompanyServices && m_random.chance(0.0005))
            kind = Expense::UnknownElement;
        const std::vector<int> &fiches = FichesOf(unit, kind);
        const Fiche &fiche = ficheOf(fiches[size_t(m_random.below(fiches.size()))]);
        const ExpenseElement &element = *fiche.element;
        // Per diems are advances half the time; fuel, food and company services are estimated 20%
        // of the time; works are global 30% of the time; everything else is ordinary. Estimated
        // and global amounts are four times the drawn value.
        QString tpem = QStringLiteral("OR");
        const double u = m_random.unit();
        if (kind == Expense::Travel && u < 0.5)
            tpem = QStringLiteral("AD");
        else if ((kind == Expense::Fuel || kind == Expense::Food || kind == Expense::CompanyServices) && u < 0.2)
            tpem = QStringLiteral("ES");
        else if (kind == Expense::Works && u < 0.3)
            tpem = QStringLiteral("GL");
        qint64 cents = m_random.amount(element.minCents, element.maxCents);
        if (tpem == QStringLiteral("ES") || tpem == QStringLiteral("GL"))
            cents *= 4;
        Commitment c = newCommitment(state, day, fiche, tpem, cents);
        executeCommitment(c);
    }

    // The year's payroll of every unit, committed globally at the start of the year.
    void writeYearlyCommitments(const QDate &day)
    {
        for (EntityState &state : m_entities) {
            for (const Unit &unit : state.units) {
                const std::vector<int> &fiches = FichesOf(unit, Expense::Payroll);
                if (fiches.empty())
                    continue;
                const Fiche &fiche = ficheOf(fiches.front());
                // The monthly payroll is drawn from the element's range and scaled by the factor,
                // never below 0.05 (so the small scale's 0.0143 becomes 0.05). It is cut to whole
                // units, raised to at least 1,000.00, and committed for twelve months on the
                // unit's first payroll fiche.
                const qint64 monthly =
                    qint64(double(m_random.amount(fiche.element->minCents, fiche.element->maxCents)) * std::max(0.05, m_factor)) / 100 * 100;
                Commitment c = newCommitment(state, day, fiche, QStringLiteral("GL"), std::max<qint64>(100000, monthly) * 12);
                executeCommitment(c);
            }
        }
    }

    // Employer contributions and debt instalments, every month.
    void writeMonthlyCommitments(const QDate &day)
    {
        for (EntityState &state : m_entities) {
            for (const Unit &unit : state.units) {
                // Only units whose area includes Patronal or Debt have fiches for them, so most
                // units skip one or both; the debt unit gets an instalment each month.
                for (Expense kind : {Expense::Patronal, Expense::Debt}) {
                    const std::vector<int> &fiches = FichesOf(unit, kind);
                    if (fiches.empty())
                        continue;
                    const Fiche &fiche = ficheOf(fiches[size_t(m_random.below(fiches.size()))]);
                    Commitment c = newCommitment(state, day, fiche, QStringLiteral("OR"),
                                                 m_random.amount(fiche.element->minCents, fiche.element->maxCents));
                    executeCommitment(c);
                }
            }
        }
    }

    // The retentions of a month are paid over in the middle of the next: one
    // extra-budgetary commitment per kind, paid at once.
    void payOverRetentions(const QDate &day, int month)
    {
        // One EX commitment per entity and withholding kind with a positive total for the month,
        // paid at once. RPPS goes to the pension fund, INSS to social security, and income and
        // service tax to the tax office.
        for (EntityState &state : m_entities) {
            for (int w = 0; w < kWithholdingCount; ++w) {
                const qint64 value = state.withheld[month][w];
                if (value <= 0)
                    continue;
                const Fiche *fiche = extraFicheOf(state, w);
                Commitment c;
                c.pk = m_nextPk++;
                c.nempg = state.nextNumber++;
                c.entity = state.model->code;
                c.date = day;
                c.tpem = QStringLiteral("EX");
                c.fiche = fiche;
                // The first element is only a placeholder: insertCommitment writes no
                // classification for EX commitments.
                c.element = &kElements[0];
                c.cents = value;
                c.codif = w == Rpps ? m_pensionFund : w == Inss ? m_socialSecurity : m_taxOffice;
                c.text = QStringLiteral("RECOLHIMENTO DO %1 - COMPETÊNCIA %2/%3")
                             .arg(QString::fromUtf8(kWithholdings[size_t(w)].name),
                                  QString::fromUtf8(kMonths[size_t(month - 1)]))
                             .arg(kYear);
                payExtra(state, c, day);
                insertCommitment(c);
            }
        }
    }

    const Fiche *extraFicheOf(EntityState &state, int withholding)
    {
        const int ficha = state.extraFiches[withholding];
        // Extra fiches are written to the tables in writeUnitsAndFiches but not kept as Fiche
        // objects. The first pay-over creates one on the entity's first unit, with source 0100.
        if (!m_ficheIndex.contains(ficha)) {
            m_fiches.push_back({ficha, state.model->code, &state.units.front(), &kElements[0], QStringLiteral("0100")});
            m_ficheIndex.insert(ficha, int(m_fiches.size()) - 1);
        }
        return &ficheOf(ficha);
    }

    // An extra-budgetary item is paid without a liquidation.
    void payExtra(EntityState &state, Commitment &c, const QDate &day)
    {
        const int ordpg = m_nextOrder++;
        const int sequence = state.nextOrderNumber++;
        // Paid from the entity's first CM account with an electronic transfer document named after
        // the order. There is no liquidation, so NUMLIQ is NULL.
        const Account &account = m_accounts[size_t(state.accountsByType[0].front())];
        m_load.add(tOrdpag, {ordpg, sequence, QStringLiteral("S"), c.text, Money(c.cents), day, day, c.codif, c.entity});
        const int item = c.nextItem++;
        m_load.add(tDessub, {c.pk, item, Value(), Value(), Money(c.cents), day});
        m_load.add(tSubord, {ordpg, c.pk, item});
        m_load.add(tRateio, {ordpg, sequence, c.pk, c.nempg, item, account.conta, Money(c.cents), day, c.entity, 6,
                             QStringLiteral("GPS%1").arg(ordpg)});
        c.paid = c.cents;
        c.lastPayment = day;
    }

    // ------------------------------------------------------------ receipts and transfers

    void writeReceipts(const QDate &day)
    {
        int dailyFiches = 0;
        for (const RevenueModel &r : kRevenue)
            dailyFiches += r.arrival == Arrival::Daily ? 1 : 0;
        // About one budget receipt for every five commitments of the year.
        const double perFicheAndDay = 0.2 * m_commitments * 0.85 / (250.0 * dailyFiches);
        const bool lastBusinessDay = BusinessDayOnOrBefore(QDate(kYear, day.month(), day.daysInMonth())) == day;
        for (size_t i = 0; i < kRevenue.size(); ++i) {
            const RevenueModel &r = kRevenue[i];
            const int ficha = m_revenueFiches[i];
            EntityState &state = entityState(r.entity);
            int count = 0;
            switch (r.arrival) {
            case Arrival::Daily:
                // Each daily fiche expects 0.2 * commitments * 0.85 / (250 * 6) receipts per
                // weekday: about 23.8 at the large scale and 0.34 at the small one.
                count = m_random.roundedCount(perFicheAndDay);
                break;
            case Arrival::TenDays:
                // Ten-day revenue arrives on the first weekday from the 10th, on the first weekday
                // from the 20th, and on the month's last weekday when that falls after the 25th.
                // Weekly revenue arrives every Tuesday, monthly revenue on the first weekday from
                // the 8th, and application income once per application account on the last
                // weekday.
                count = (day == BusinessDayOnOrAfter(QDate(kYear, day.month(), 10))
                         || day == BusinessDayOnOrAfter(QDate(kYear, day.month(), 20))
                         || (lastBusinessDay && day.day() > 25)) ? 1 : 0;
                break;
            case Arrival::Weekly:
                count = day.dayOfWeek() == 2 ? 1 : 0;
                break;
            case Arrival::Monthly:
                count = day == BusinessDayOnOrAfter(QDate(kYear, day.month(), 8)) ? 1 : 0;
                break;
            case Arrival::ApplicationIncome:
                count = lastBusinessDay ? int(state.applicationAccounts.size()) : 0;
                break;
            }
            for (int k = 0; k < count; ++k) {
                const Account *account = nullptr;
                // Application income goes to the k-th application account. About 3% of daily
                // receipts go to a cash account, and about 10% of the rest to the city hall's XX
                // account while it is open, up to 30 June. Everything else goes to a movement
                // account matching the source.
                if (r.arrival == Arrival::ApplicationIncome) {
                    account = &m_accounts[size_t(state.applicationAccounts[size_t(k)])];
                } else if (r.arrival == Arrival::Daily && !state.cashAccounts.empty() && m_random.chance(0.03)) {
                    account = &m_accounts[size_t(m_random.pick(state.cashAccounts))];
                } else if (r.arrival == Arrival::Daily && !state.accountsByType[4].empty() && m_random.chance(0.1)
                           && m_accounts[size_t(state.accountsByType[4].front())].openOn(day)) {
                    account = &m_accounts[size_t(state.accountsByType[4].front())];
                } else {
                    account = &bankAccountFor(state, QString::fromLatin1(r.source), day);
                }
                // A negative range, like the FUNDEB deduction's, is drawn between the absolute
                // bounds and negated. Non-daily receipts scale with the factor, never below 0.02.
                // About 1% of daily receipts become a reversal of minus a third of the drawn
                // value. A zero value is skipped.
                qint64 value = r.minCents < 0 ? -m_random.amount(-r.maxCents, -r.minCents) : m_random.amount(r.minCents, r.maxCents);
                if (r.arrival != Arrival::Daily)
                    value = qint64(double(value) * std::max(0.02, m_factor));
                // Now and then a receipt is reversed.
                if (r.arrival == Arrival::Daily && m_random.chance(0.01))
                    value = -value / 3;
                if (value == 0)
                    continue;
                m_load.add(tReceit, {account->conta, ficha, Money(value), day, day, Value()});
            }
        }
        // The chamber's monthly transfer from the city hall, and guarantees deposited in cash.
        if (day == BusinessDayOnOrAfter(QDate(kYear, day.month(), 5))) {
            // On the first weekday from the 5th, entity 2's first CM account receives the monthly
            // transfer on fiche 9901: 6,500,000.00 at the large scale, never below 10,000.00.
            EntityState &chamber = entityState(2);
            m_load.add(tReceit, {m_accounts[size_t(chamber.accountsByType[0].front())].conta, m_transferFiche,
                                 Money(std::max<qint64>(1000000, qint64(650000000 * m_factor))), day, day, Value()});
        }
        EntityState &cityHall = entityState(1);
        // Guarantee deposits reach the city hall's first cash account with chance 0.4 *
        // sqrt(factor) + 0.02, capped at 1: 0.42 a day at the large scale, about 0.068 at the
        // small one. 15% of them are negative, that is, returned guarantees.
        if (!cityHall.cashAccounts.empty() && m_random.chance(std::min(1.0, 0.4 * std::sqrt(m_factor) + 0.02))) {
            const qint64 value = m_random.amount(50000, 5000000);
            m_load.add(tReceit, {m_accounts[size_t(cityHall.cashAccounts.front())].conta, cityHall.extraFiches[Guarantee],
                                 Money(m_random.chance(0.15) ? -value : value), day, day, Value()});
        }
    }

    void writeTransfers(const QDate &day)
    {
        // Transfers per weekday: 0.015 * commitments / 250, which is 12.6 at the large scale and
        // 0.18 at the small one. The entity is drawn by index with weights 70, 3, 15, 7, 3 and 2.
        const int count = m_random.roundedCount(0.015 * m_commitments / 250.0);
        for (int i = 0; i < count; ++i) {
            EntityState &state = m_entities[size_t(m_random.weighted({70, 3, 15, 7, 3, 2}))];
            const auto &movement = state.accountsByType[0];
            if (movement.empty())
                continue;
            const Account &from = m_accounts[size_t(m_random.pick(movement))];
            const Account *to = nullptr;
            const double u = m_random.unit();
            // The target is an application account 40% of the time, a cash account up to 55%, and
            // otherwise a movement account for an education source, which falls back to CM outside
            // the city hall. Transfers from an account to itself, or involving a closed account,
            // are skipped.
            if (u < 0.4 && !state.applicationAccounts.empty())
                to = &m_accounts[size_t(m_random.pick(state.applicationAccounts))];
            else if (u < 0.55 && !state.cashAccounts.empty())
                to = &m_accounts[size_t(m_random.pick(state.cashAccounts))];
            else
                to = &bankAccountFor(state, QStringLiteral("0101"), day);
            if (to->conta == from.conta || !from.openOn(day) || !to->openOn(day))
                continue;
            const qint64 value = to->cash ? m_random.amount(10000, 500000) : m_random.amount(100000, 300000000);
            // Half the time the money goes back the other way.
            const bool back = m_random.chance(0.5);
            // Half of the transfers swap origin and destination, so money flows both ways between
            // the same pools.
            m_load.add(tTransfer, {back ? to->conta : from.conta, back ? from.conta : to->conta, Money(value), day});
        }
    }

    // The ledger entries of the year's movements, posted set-wise as the suite does.
    void postLedger()
    {
        // Receipts become credits, payment documents become debits, and each transfer becomes one
        // debit on the origin and one credit on the destination. These rows bypass add, so they
        // are counted from the source tables' tallies: the RECEIT rows, plus the RATEIO_PAGAMENTO
        // rows, plus twice the TRANSFERENCIA rows.
        m_load.report(QStringLiteral("Lançamentos de caixa e bancos (ORDCAI)..."));
        // The commit closes the batched loading; run then opens a fresh transaction for the four
        // statements, committed together right after them.
        m_load.commit();
        const int ordcai = tOrdcai;
        m_load.run(QStringLiteral("INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) SELECT CONTA, VAREC, 0, DTLAN FROM RECEIT"));
        m_load.run(QStringLiteral("INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) SELECT CONTA, 0, VALOR, DTLAN FROM RATEIO_PAGAMENTO"));
        m_load.run(QStringLiteral("INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) SELECT CONTAORIGEM, 0, VALOR, DTLAN FROM TRANSFERENCIA"));
        m_load.run(QStringLiteral("INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) SELECT CONTADESTINO, VALOR, 0, DTLAN FROM TRANSFERENCIA"));
        m_load.commit();
        m_load.addRows(ordcai, m_load.rowsOf(tReceit) + m_load.rowsOf(tRateio) + 2 * m_load.rowsOf(tTransfer));
    }

    // Indexes on the link and date columns, as a host database in use has them:
    // without them every outer join to a detail table walks the whole table
    // for each row.
    void createIndexes()
    {
        // Twenty-two indexes, created only when requested and only after every row has been loaded
        // and committed.
        m_load.report(QStringLiteral("Índices..."));
        static const std::array<const char *, 22> indexes = {
            "CREATE INDEX IX_DESPES_PKEMPA ON DESPES (PKEMPA)",
            "CREATE INDEX IX_DESPES_DATAE ON DESPES (DATAE)",
            "CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA)",
            "CREATE INDEX IX_DESLIQ_DATAE ON DESLIQ (DATAE)",
            "CREATE INDEX IX_DESSUB_ITEM ON DESSUB (PKEMP, NUMSUB)",
            "CREATE INDEX IX_DESCSUB_ITEM ON DESCSUB (PKEMP, NUMSUB)",
            "CREATE INDEX IX_SUBORD_ORDPG ON SUBORD (ORDPG)",
            "CREATE INDEX IX_SUBORD_ITEM ON SUBORD (PKEMP, NUMSUB)",
            "CREATE INDEX IX_ORDPAG_DATAE ON ORDPAG (DATAE)",
            "CREATE INDEX IX_RATEIO_ORDPG ON RATEIO_PAGAMENTO (ORDPG)",
            "CREATE INDEX IX_RATEIO_ITEM ON RATEIO_PAGAMENTO (PKEMP, NUMSUB)",
            "CREATE INDEX IX_RATEIO_DTLAN ON RATEIO_PAGAMENTO (DTLAN)",
            "CREATE INDEX IX_RECEIT_DTLAN ON RECEIT (DTLAN)",
            "CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA)",
            "CREATE INDEX IX_ORDCAI_CONTA ON ORDCAI (CONTA)",
            "CREATE INDEX IX_ORDCAI_DTLAN ON ORDCAI (DTLAN)",
            "CREATE INDEX IX_TRANSFERENCIA_DTLAN ON TRANSFERENCIA (DTLAN)",
            "CREATE INDEX IX_DESSUB_DATAE ON DESSUB (DATAE)",
            "CREATE INDEX IX_DESPES_DTPAG ON DESPES (DTPAG)",
            "CREATE INDEX IX_NOTA_ITEM ON NOTA (PKEMP, NUMSUB)",
            "CREATE INDEX IX_CONTRATOSADITAMENTO ON CONTRATOSADITAMENTO (CONTRATO)",
            "CREATE INDEX IX_CADLICITACAO ON CADLICITACAO (NLICITACAO)",
        };
        for (const char *statement : indexes)
            m_connection.execute(QString::fromLatin1(statement));
    }

    Connection &m_connection;
    Random m_random;
    BulkLoader m_load;
    // The yearly commitments requested; the daily counts, carried-over commitments, receipts and
    // transfers are derived from it.
    const int m_commitments;
    const double m_factor; // this scale against the large one

    std::vector<EntityState> m_entities;
    std::deque<Fiche> m_fiches; // stable addresses: commitments point at them
    std::deque<Fiche> m_carryFiches; // stable addresses: commitments point at them
    // Maps a fiche number to its position in m_fiches; the copies in m_carryFiches are not
    // indexed.
    QHash<int, int> m_ficheIndex;
    std::vector<Account> m_accounts;
    std::vector<int> m_companies;
    std::vector<int> m_persons;
    std::vector<Contract> m_contracts;
    std::vector<Process> m_processes;
    std::vector<int> m_revenueFiches;
    // Follow-up movements by due date, run by runAgenda during writeYear.
    std::multimap<QDate, std::function<void(const QDate &)>> m_agenda;
    int m_payroll = 0;
    int m_socialSecurity = 0;
    int m_taxOffice = 0;
    int m_pensionFund = 0;
    int m_bank = 0;
    int m_transferFiche = 0;
    // One pk sequence for every commitment of every entity, carried-over ones first.
    qint64 m_nextPk = 1;
    int m_nextOrder = 1;
    // The last invoice number issued; liquidate increments it and pay quotes its current value.
    int m_invoiceNumber = 0;

    // Table indexes returned by BulkLoader::table in defineTables and passed to every add.
    int tCadcli, tEmpresa, tResp, tCategoria, tGrupo, tModalidade, tElemento, tCatec, tFonte, tUnidade, tPrograma,
        tProjativ, tExtra, tDesdis, tDesorc, tParamorc, tDecreto, tDesald, tDesfor, tDescon, tOrdcai, tTransfer, tRectab,
        tRecdis, tRecorc, tReceit, tCadlic, tCadlicitacao, tContrato, tContratoDotacao, tAditamento, tDespes, tDesliq,
        tNota, tDessub, tDescsub, tOrdpag, tSubord, tRateio, tMunicipio;
};

} // namespace

// ---------------------------------------------------------------- scale and facts

MunicipalityScale MunicipalityScale::Large()
{
    // A scale is a name plus its yearly commitments; Parse also builds custom scales named after
    // their number.
    return {QStringLiteral("large"), kLargeCommitments};
}

MunicipalityScale MunicipalityScale::Small()
{
    return {QStringLiteral("small"), kSmallCommitments};
}

std::optional<MunicipalityScale> MunicipalityScale::Parse(const QString &text)
{
    // Accepts the English or Portuguese name of either preset after trimming and lower-casing, or
    // a whole number from 120 to 5,000,000. " Grande " gives Large, "500" gives a scale named 500,
    // and "100" or "abc" gives nothing.
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("large") || t == QStringLiteral("grande"))
        return Large();
    if (t == QStringLiteral("small") || t == QStringLiteral("pequena"))
        return Small();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 120 || n > 5000000)
        return std::nullopt;
    return MunicipalityScale{QString::number(n), n};
}

double MunicipalityFacts::CommitmentShare(int entity)
{
    // Outside codes 1 to 6 the share is 0.
    return entity >= 1 && entity <= kEntityCount ? kEntities[size_t(entity - 1)].share : 0.0;
}

double MunicipalityFacts::MonthWeight(int month)
{
    // January weighs most, December next, and the middle months least. The weights are relative;
    // writeYear normalises them over the year's weekdays.
    static const std::array<double, 12> weights = {1.35, 1.0, 1.0, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 0.95, 1.0, 1.2};
    return month >= 1 && month <= 12 ? weights[size_t(month - 1)] : 0.0;
}

// ---------------------------------------------------------------- building

QList<TableRows> FillLargeMunicipality(Connection &connection, const MunicipalityScale &scale, quint64 seed,
                                       bool withIndexes, const ProgressReport &progress)
{
    // The writer's row counts are handed to FillPlanningBudget. The fleet and procurement fillers
    // get the same seed and index choice, and their counts are appended before the contracts
    // filler receives the whole list.
    MunicipalityWriter writer(connection, scale, seed, progress);
    // One statement each: the fillers after the first read the rows it wrote
    // (contracts last: it leaves alone the processes the purchasing filler gave items).
    QList<TableRows> rows = FillPlanningBudget(connection, writer.write(withIndexes));
    rows += FillLargeMunicipalityFleet(connection, scale, seed, withIndexes);
    rows += FillLargeMunicipalityProcurement(connection, scale, seed, withIndexes);
    return FillLargeMunicipalityContracts(connection, seed, withIndexes, rows);
}

LargeMunicipalityInstallation BuildLargeMunicipality(const QString &folder, const MunicipalityScale &scale,
                                                     quint64 seed, bool replace, bool withIndexes,
                                                     const ProgressReport &progress)
{
    // The elapsed time covers creating the installation and filling it; the fill runs inside the
    // callback given to CreateWith, on the connection it passes in.
    QElapsedTimer timer;
    timer.start();
    LargeMunicipalityInstallation result;
    const DemoInstallation installation = DemoInstallation::CreateWith(folder, replace, [&](Connection &connection) {
        result.tables = FillLargeMunicipality(connection, scale, seed, withIndexes, progress);
    });
    result.folder = installation.folder;
    result.iniPath = installation.iniPath;
    result.databasePath = installation.databasePath;
    result.elapsedMs = timer.elapsed();
    return result;
}

} // namespace sicom
