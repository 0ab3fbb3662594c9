// The history store on a real PostgreSQL server (a throw-away cluster), beside the SQLite file.
#include "history/HistoryStore.h"
#include "history/PgStore.h"
#include "HistoryImages.h"
#include "support/PgScratch.h"
#include "support/QtTestApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <bit>

namespace {

using history::HistoryStore;
using history::Stored;
using historytest::image;
using historytest::regularStamps;

const QDateTime Seven(QDate(2024, 3, 5), QTime(7, 0, 0), Qt::UTC);
const qint64 SevenMs = 1709622000000LL;
const qint64 Day = 86400000;

// Skips without a server, but never where CI is set.
#define REQUIRE_PG()                                                                                                   \
    if (const auto why = PgScratch::unavailable()) {                                                                   \
        if (!qEnvironmentVariableIsSet("CI"))                                                                          \
            GTEST_SKIP() << "no PostgreSQL here: " << why->toStdString();                                              \
        FAIL() << "CI needs the PostgreSQL tests: " << why->toStdString();                                             \
    }

history::Channels names(const QString &first)
{
    return {history::Channel{3, first},
            {4, QStringLiteral("Тиск")},
            {5, QStringLiteral("Рівень")},
            {6, QStringLiteral("Витрата")}};
}

journal::Buffer journalPage()
{
    // Record 0: events 0 and 9; record 1: event 31; record 2 empty; record 3 dated month 13.
    journal::Buffer buf{};
    const std::uint8_t rec0[10] = {9, 5, 7, 5, 3, 24, 0x01, 0x02, 0, 0};
    const std::uint8_t rec1[10] = {0, 6, 7, 5, 3, 24, 0, 0, 0, 0x80};
    const std::uint8_t rec3[10] = {0, 6, 7, 5, 13, 24, 1, 0, 0, 0};
    std::copy(rec0, rec0 + 10, buf.begin() + 3);
    std::copy(rec1, rec1 + 10, buf.begin() + 13);
    std::copy(rec3, rec3 + 10, buf.begin() + 33);
    buf[324] = 4;
    return buf;
}

std::array<QString, 32> eventNames(const QString &nine)
{
    std::array<QString, 32> events;
    for (int n = 0; n < 32; ++n)
        events[std::size_t(n)] = QStringLiteral("Подія %1").arg(n);
    events[9] = nine;
    return events;
}

// What a store answers after each operation, written out so that two stores compare.
std::vector<std::string> runOperations(HistoryStore &store)
{
    std::vector<std::string> out;
    const auto stamps = regularStamps(Seven, 7500);
    struct Page {
        QByteArray image;
        int page;
    };
    const Page pages[] = {
        {image(stamps, 30), 200},                                       // current, no period yet
        {image(stamps, 100), 200},                                      // completed
        {image(stamps, 100), 200},                                      // duplicate
        {image(stamps, 17), 7},                                         // archived: all 480
        {image(regularStamps(Seven.addSecs(3600), 7500), 30), 200},     // next hour, period known
        {image(stamps, 480, 3), 9},                                     // ring cleared: a new run
        {image(regularStamps(Seven.addSecs(1800), 7500), 480, 1), 8},   // clock set back
    };
    for (const Page &p : pages) {
        const auto r = store.storeTrendPage(2, p.image, p.page, names(QStringLiteral("Температура")), 1);
        out.push_back("page " + std::to_string(int(r.kind)) + " " + std::to_string(r.samples) + " "
                      + std::to_string(store.pageCount()) + " " + r.note.toStdString());
    }
    for (const auto &c : store.conflicts())
        out.push_back("conflict " + std::to_string(c.group) + " " + c.reason.toStdString());
    QString error;
    out.push_back("journal " + std::to_string(store.storeJournalPage(journalPage(), eventNames("Подія 9"), 0, &error)));
    out.push_back("journal again "
                  + std::to_string(store.storeJournalPage(journalPage(), eventNames("renamed"), 0, &error)));
    history::ReportRow row{QStringLiteral("09/03/24"), QStringLiteral("07:05:00"), {}};
    row.values[3] = -1.5f;
    row.values[15] = 1e-40f;   // subnormal
    history::ReportRow undated{QStringLiteral("--/--/--"), QStringLiteral("07:05:00"), {}};
    out.push_back("report " + std::to_string(store.storeReportRows({row, row, undated}, 0, &error)));
    out.push_back("report again " + std::to_string(store.storeReportRows({row}, 0, &error)));
    out.push_back("alarm "
                  + std::to_string(store.storeAlarm(SevenMs, history::AlarmKind::Announced, 3, "Подія 3", &error)));
    out.push_back("action "
                  + std::to_string(store.logAction(SevenMs + 1, "op", "setpoint", "block 5 pin 2: 1.5 -> 2", &error)));
    for (const auto &s : store.samples(2, SevenMs - Day, SevenMs + Day)) {
        std::string line = "sample " + std::to_string(s.ms);
        for (float v : s.values)
            line += " " + std::to_string(std::bit_cast<std::uint32_t>(v));
        out.push_back(line);
    }
    for (const auto &c : store.reduce(2, SevenMs, SevenMs + 7200000 - 1, 4))
        out.push_back("column " + std::to_string(c.count) + " " + std::to_string(c.min[2]) + " "
                      + std::to_string(c.max[0]));
    for (const auto &e : store.journalEvents(0, SevenMs + Day))
        out.push_back("event " + std::to_string(e.ms) + " " + std::to_string(e.page) + " " + std::to_string(e.row) + " "
                      + std::to_string(e.event) + " " + e.name.toStdString());
    out.push_back("event 31 only " + std::to_string(store.journalEvents(0, SevenMs + Day, 31).size()));
    for (const auto &a : store.actions(SevenMs, SevenMs + 1))
        out.push_back("action " + std::to_string(a.ms) + " " + (a.user + a.kind + a.text).toStdString());
    out.push_back("error " + error.toStdString() + " " + store.lastError().toStdString());
    return out;
}

bool hasPassword(const QString &text) { return text.contains(QLatin1String("Secret-7x")); }

TEST(PgStore, AServerGivesWhatTheFileGivesAndItsViewsShowTheSameSamplesAndEvents)
{
    REQUIRE_PG();
    coreApp();
    PgScratch pg;
    ASSERT_TRUE(pg.start()) << pg.error().toStdString();
    QTemporaryDir dir;
    QString error;
    auto file = HistoryStore::open(dir.filePath(QStringLiteral("h.sqlite")), &error);
    ASSERT_TRUE(file) << error.toStdString();
    // Another controller's rows first, so that ids and rows of the two differ on the server.
    auto other = HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Write, QStringLiteral("Plant-9"));
    ASSERT_TRUE(other) << error.toStdString();
    const auto first = other->storeTrendPage(2, image(regularStamps(Seven, 7500), 480, 5), 1, names("x"), 0);
    ASSERT_EQ(int(first.kind), int(Stored::New)) << first.note.toStdString();
    ASSERT_EQ(other->storeJournalPage(journalPage(), eventNames("other"), 0, &error), 2);
    auto server = HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Write, QStringLiteral("Plant-3"));
    ASSERT_TRUE(server) << error.toStdString();

    const auto expected = runOperations(*file);
    const auto got = runOperations(*server);
    ASSERT_GT(expected.size(), 480u);
    EXPECT_EQ(expected.front(), "page 0 1 1 no sample period known: only the stamped sample has a time");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(server->integrityCheck(), QStringLiteral("ok"));
    EXPECT_EQ(other->pageCount(), 1);
    EXPECT_EQ(other->journalEvents(0, SevenMs + Day).at(1).name, QStringLiteral("other"));

    // A reader of the same controller, and of one the server does not hold.
    auto reader = HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Read, QStringLiteral("Plant-3"));
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->pageCount(), 4);
    EXPECT_FALSE(reader->logAction(0, "op", "key", "x"));
    EXPECT_FALSE(HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Read, QStringLiteral("Plant-4")));
    EXPECT_TRUE(error.contains(QLatin1String("nothing of controller Plant-4"))) << error.toStdString();

    // The views: one row per sample and channel, the float32 bits as stored.
    QString out;
    ASSERT_TRUE(pg.psql("SELECT at_ms || ' ' || string_agg(encode(float4send(value), 'hex'), ' ' ORDER BY channel) "
                        "FROM trend_samples WHERE controller = 'Plant-3'"
                        " AND grp = 2 GROUP BY at_ms, run, page_id ORDER BY at_ms, page_id",
                        &out))
        << out.toStdString();
    std::vector<std::string> viewRows;
    for (const auto &s : reader->samples(2, SevenMs - Day, SevenMs + Day)) {
        std::string line = std::to_string(s.ms);
        for (float v : s.values)
            line += " " + QString::number(std::bit_cast<std::uint32_t>(v), 16).rightJustified(8, u'0').toStdString();
        viewRows.push_back(line);
    }
    ASSERT_EQ(viewRows.size(), 480u + 29u + 480u + 480u + 1u);
    // Sample 0 of the first page: 2^-3, 2^-2, -2^-1, 2^0.
    EXPECT_EQ(viewRows.front(), std::to_string(SevenMs) + " 3e000000 3e800000 bf000000 3f800000");
    QStringList lines = out.split(u'\n');
    std::vector<std::string> fromView;
    for (const QString &l : lines)
        fromView.push_back(l.toStdString());
    std::sort(viewRows.begin(), viewRows.end());
    std::sort(fromView.begin(), fromView.end());
    EXPECT_EQ(fromView, viewRows);

    ASSERT_TRUE(
        pg.psql("SELECT at_ms || ' ' || page || ' ' || row_no || ' ' || event || ' ' || name FROM journal_events"
                " WHERE controller = 'Plant-3' ORDER BY at_ms, record_id, event",
                &out));
    QStringList events;
    for (const auto &e : reader->journalEvents(0, SevenMs + Day))
        events << QStringLiteral("%1 %2 %3 %4 %5").arg(e.ms).arg(e.page).arg(e.row).arg(e.event).arg(e.name);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(out, events.join(u'\n'));
    ASSERT_TRUE(
        pg.psql("SELECT date_text || ' ' || array_to_string(vals, ' ') FROM report_rows WHERE controller = 'Plant-3'"
                " ORDER BY date_text DESC",
                &out));
    EXPECT_EQ(out.toStdString(),
              std::string("09/03/24 0 0 0 -1.5 0 0 0 0 0 0 0 0 0 0 0 1e-40\n"
                          "--/--/-- 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
    ASSERT_TRUE(pg.psql(
        "SELECT user_name || ' ' || kind || ' ' || text FROM operator_actions WHERE controller = 'Plant-3'", &out));
    EXPECT_EQ(out.toStdString(), std::string("op setpoint block 5 pin 2: 1.5 -> 2"));
}

TEST(PgStore, BadURIsRefusedServersAndNewerSchemasGiveClearErrorsWithoutThePassword)
{
    REQUIRE_PG();
    coreApp();
    QString error;
    const char *const wrong[][2] = {
        {"postgresql://op:Secret-7x@/?host=/tmp", "no database name"},
        {"postgresql://:Secret-7x@db.example/h", "no user name"},
        {"postgresql://op:Secret-7x@/h", "no host"},
        {"postgresql://op:Secret-7x@db.example:99999/h", "not a valid URI"},
        {"postgres://op:Secret-7x@db.example/h?sslmode=disable", "unknown parameter sslmode"},
        {"postgresql://op:Secret-7x@db.example/h/x", "no database name"},
    };
    for (const auto &w : wrong) {
        SCOPED_TRACE(w[0]);
        EXPECT_FALSE(HistoryStore::open(QString::fromUtf8(w[0]), &error, HistoryStore::Mode::Write, "Plant-3"));
        EXPECT_TRUE(error.contains(QLatin1String(w[1]))) << error.toStdString();
        EXPECT_FALSE(hasPassword(error)) << error.toStdString();
    }
    EXPECT_EQ(history::pg::shown("postgresql://op:Secret-7x@db.example:5433/h"), "postgresql://op@db.example:5433/h");

    PgScratch pg;
    ASSERT_TRUE(pg.start()) << pg.error().toStdString();
    const QString socket = pg.socketDir();
    // No such role, with a password.
    EXPECT_FALSE(HistoryStore::open(QStringLiteral("postgresql://nobody:Secret-7x@/postgres?host=%1").arg(socket),
                                    &error, HistoryStore::Mode::Write, "Plant-3"));
    EXPECT_TRUE(error.contains(QLatin1String("cannot connect")) && error.contains(QLatin1String("nobody")))
        << error.toStdString();
    EXPECT_FALSE(hasPassword(error)) << error.toStdString();

    // A newer program's schema is left alone.
    {
        auto store = HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Write, "Plant-3");
        ASSERT_TRUE(store) << error.toStdString();
    }
    QString out;
    ASSERT_TRUE(pg.psql("UPDATE tablo_schema SET version = 7", &out)) << out.toStdString();
    EXPECT_FALSE(HistoryStore::open(pg.uri(), &error, HistoryStore::Mode::Write, "Plant-3"));
    EXPECT_TRUE(error.contains(QLatin1String("schema version 7, newer than version 1"))) << error.toStdString();
    ASSERT_TRUE(pg.psql("UPDATE tablo_schema SET version = 1", &out)) << out.toStdString();

    // The server stopped under an open store: its calls fail, and work once it is back.
    const QString withPassword = QStringLiteral("postgresql://%1:Secret-7x@/postgres?host=%2").arg(pg.user(), socket);
    auto store = HistoryStore::open(withPassword, &error, HistoryStore::Mode::Write, "Plant-3");
    ASSERT_TRUE(store) << error.toStdString();
    const auto stamps = regularStamps(Seven, 7500);
    ASSERT_EQ(int(store->storeTrendPage(1, image(stamps, 480), 3, names("a"), 0).kind), int(Stored::New));
    pg.stop();
    const auto failed =
        store->storeTrendPage(1, image(regularStamps(Seven.addSecs(3600), 7500), 480), 4, names("a"), 0);
    EXPECT_EQ(int(failed.kind), int(Stored::Failed));
    EXPECT_TRUE(failed.note.contains(QLatin1String("postgresql://"))) << failed.note.toStdString();
    EXPECT_FALSE(hasPassword(failed.note)) << failed.note.toStdString();
    EXPECT_TRUE(store->samples(1, SevenMs, SevenMs + Day).empty());
    EXPECT_FALSE(store->lastError().isEmpty());
    EXPECT_FALSE(store->logAction(SevenMs, "op", "key", "F1", &error));
    EXPECT_FALSE(hasPassword(error)) << error.toStdString();
    EXPECT_FALSE(HistoryStore::open(withPassword, &error, HistoryStore::Mode::Write, "Plant-3"));
    EXPECT_TRUE(error.contains(QLatin1String("cannot connect"))) << error.toStdString();
    EXPECT_FALSE(hasPassword(error)) << error.toStdString();

    ASSERT_TRUE(pg.restart()) << pg.error().toStdString();
    EXPECT_EQ(
        int(store->storeTrendPage(1, image(regularStamps(Seven.addSecs(3600), 7500), 480), 4, names("a"), 0).kind),
        int(Stored::New));
    EXPECT_EQ(store->samples(1, SevenMs, SevenMs + Day).size(), 960u);
    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
}

}   // namespace
