// The applicants' requests and the quick search's keystroke over persons, files and requests.
#include <algorithm>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

#include "BenchSupport.h"
#include "data/PagedQueryModel.h"
#include "data/UsersFilter.h"
#include "search/SearchColumns.h"
#include "search/ResultGrid.h"
#include "search/SearchStore.h"
#include "search/jostojoo.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Requests of six deals and ten types with their ranges as text (some null, some with a unit), prices
// (some null or 0), dates over four years, several users, every eleventh archived and every thirteenth
// under contract, each linked to a generated person.
void generate(TDatabase& db, const Options& o)
{
    const int requests = o.number(QStringLiteral("requests"), 100000);
    const int persons = std::max(count(db, QStringLiteral("ashkhas")), 1);
    if (count(db, QStringLiteral("motaghaziyan")) >= requests)
        return;
    db.exec(
        QStringLiteral(
            "INSERT INTO motaghaziyan (id_ashkhas, name_motaghazi, tell_ashkhas, moamele_type, melk_type, "
            "min_s_zamin, max_s_zamin, min_zirbana, max_zirbana, min_fee_kol, max_fee_kol, min_fee_metri, "
            "max_fee_metri, mantaghe_melk, karbari_melk, info_melk, arshiv, gharardad_motaghaziyan, "
            "motaghaziyan_date, user_name) "
            "SELECT a.id_ashkhas, a.name_ashkhas, a.tell_ashkhas, "
            "ELT(1 + MOD(s.seq, 6), 'خرید', 'رهن', 'اجاره', 'رهن و اجاره', 'سرقفلی', 'پیش خرید'), "
            "ELT(1 + MOD(s.seq, 10), 'آپارتمان', 'ویلا', 'مغازه', 'زمین', 'باغ', 'کارگاه', 'انبار', "
            "'گلخانه', 'دامداری', 'سایر'), "
            "IF(MOD(s.seq, 11) = 0, NULL, CAST(100 + MOD(s.seq, 300) AS CHAR)), "
            "IF(MOD(s.seq, 7) = 0, CONCAT(400 + MOD(s.seq, 600), ' متر'), CAST(400 + MOD(s.seq, 600) AS CHAR)), "
            "CAST(50 + MOD(s.seq, 100) AS CHAR), IF(MOD(s.seq, 9) = 0, NULL, CAST(150 + MOD(s.seq, 200) AS CHAR)), "
            "IF(MOD(s.seq, 8) = 0, NULL, 1000000 * (1 + MOD(s.seq, 500))), "
            "IF(MOD(s.seq, 12) = 0, 0, 1000000 * (501 + MOD(s.seq, 500))), "
            "10000 * (1 + MOD(s.seq, 300)), IF(MOD(s.seq, 6) = 0, NULL, 10000 * (301 + MOD(s.seq, 300))), "
            "CONCAT('منطقه ', MOD(s.seq, 22)), IF(MOD(s.seq, 3) = 0, 'مسکونی', 'تجاری'), "
            "IF(MOD(s.seq, 5) = 0, CONCAT('درخواست شماره ', s.seq), NULL), "
            "IF(MOD(s.seq, 11) = 0, -1, NULL), IF(MOD(s.seq, 13) = 0, -1, NULL), "
            "CONCAT('14', LPAD(MOD(s.seq, 4), 2, '0'), '/', LPAD(1 + MOD(s.seq, 12), 2, '0'), '/', "
            "LPAD(1 + MOD(s.seq, 28), 2, '0')), "
            "ELT(1 + MOD(s.seq, 4), '1', 'sara', 'ali', 'reza') "
            "FROM %1 s JOIN ashkhas a ON a.id_ashkhas = 1 + MOD(s.seq * 7, %2)")
            .arg(seq(requests))
            .arg(persons));
}

struct Grid
{
    SearchList list;
    const QList<GridColumn>* columns;
};

const QList<Grid> grids = {{SearchList::Persons, &SearchColumns::persons()},
                           {SearchList::Files, &SearchColumns::owners()},
                           {SearchList::Requests, &SearchColumns::requests()}};

// The rows a maximised grid shows at first.
constexpr int shownRows = 30;
// The model's page, and the bare statement's LIMIT.
constexpr int pageRows = 200;

// Keys typed at 10 per second.
constexpr int keyGapMs = 100;

// A word typed key by key into the quick search window at 10 keys per second, the keys arriving on
// their own time while the window's searches run: milliseconds from the last key to the list of the
// whole word.
double typedWord(TF_jostojoo& window, const QString& word)
{
    auto* edit = window.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    edit->setText(QString());
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    qint64 shown = -1;
    QEventLoop loop;
    // The requests' list is the last of the three a search fills.
    PagedQueryModel* last = window.grid(SearchList::Requests)->model();
    const QMetaObject::Connection reset = QObject::connect(last, &QAbstractItemModel::modelReset, &loop, [&] {
        if (edit->text() == word && shown < 0)
            QTimer::singleShot(0, &loop, [&] {
                shown = clock.elapsed();
                loop.quit();
            });
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The keys are made here: an event's first making sets up the keyboard device on this thread.
    QList<QKeyEvent*> keys;
    for (int i = 0; i < word.size(); ++i)
        keys << new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, word.mid(i, 1));
    clock.start();
    std::thread typist([&] {
        for (int i = 0; i < keys.size(); ++i) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                          std::chrono::milliseconds(i * keyGapMs - clock.elapsed()));
            QCoreApplication::postEvent(edit, keys.at(i));
        }
    });
    loop.exec();
    typist.join();
    QObject::disconnect(reset);
    return double(shown - (word.size() - 1) * keyGapMs);
}

void run(TDatabase& db, const Options&)
{
    // The window's three models, set up once as the window does.
    QList<std::shared_ptr<PagedQueryModel>> models;
    for (const Grid& g : grids) {
        auto model = std::make_shared<PagedQueryModel>();
        QList<PagedColumn> columns;
        for (const GridColumn& c : *g.columns)
            columns << PagedColumn{c.name, c.title};
        QuickSearch::setUp(*model, g.list, columns);
        model->setPageSize(pageRows);
        models << model;
    }
    const QList<QPair<const char*, QString>> keystrokes = {
        {"quick search: three letters, many hits", QStringLiteral("رضا")},
        {"quick search: a text with few hits", QStringLiteral("12345")},
        {"quick search: the opening's empty search", QString()},
        {"quick search: a six-letter word, one keystroke", QStringLiteral("خیابان")}};
    for (const auto& [what, text] : keystrokes) {
        const double program = measure([&] {
            for (int i = 0; i < grids.size(); ++i) {
                PagedQueryModel& model = *models.at(i);
                QuickSearch::setSearch(model, grids.at(i).list, text, UsersFilter::allUsers);
                model.refresh();
                for (int row = 0; row < std::min(model.rowCount(), shownRows); ++row)
                    model.data(model.index(row, 1));
            }
        });
        QList<int> counts;
        const double bare = measure([&] {
            counts.clear();
            for (const Grid& g : grids) {
                QVariantList values;
                const QString where = QuickSearch::condition(g.list, text, UsersFilter::allUsers, values);
                const QString table = QuickSearch::table(g.list);
                counts << db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where),
                                    values)
                              .toInt();
                QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT %4")
                                          .arg(table, where, QuickSearch::keyColumn(g.list))
                                          .arg(pageRows),
                                      values, TDatabase::Cursor::ForwardOnly);
                while (q.next()) {
                }
            }
        });
        report(what, program, bare);
        // What the models hold now: every key, and one page of full rows.
        for (int i = 0; i < grids.size(); ++i) {
            const PagedQueryModel& model = *models.at(i);
            qInfo("    %-14s keys %7d (bare count %7d), full rows held %4d",
                  qPrintable(QuickSearch::table(grids.at(i).list)), model.rowCount(), counts.value(i),
                  model.cachedRowCount());
        }
    }

    // The same word typed at 10 keys per second in the window: a median of three.
    TF_jostojoo window;
    window.show();
    QCoreApplication::processEvents();
    QList<double> typed;
    for (int i = 0; i < 3; ++i)
        typed << typedWord(window, QStringLiteral("خیابان"));
    std::sort(typed.begin(), typed.end());
    qInfo("%-58s %9.1f ms from the last key to its list",
          "quick search: the six-letter word typed at 10 keys/s", typed.at(1));
}

const Register area({.name = QStringLiteral("search"), .generate = generate, .run = run, .order = 10});

} // namespace
