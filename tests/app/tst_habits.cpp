// The habits every window shares once the application is set up: exact titles, centred windows and
// message boxes wide enough for their captions, Persian buttons, right-aligned memos, readable columns,
// isolated left-to-right runs and the busy cursor of a save.
#include <atomic>
#include <thread>

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "admin/User_log.h"
#include "admin/jostojoo_users.h"
#include "app/ApplicationSetup.h"
#include "app/Main.h"
#include "applicants/MaKharid.h"
#include "applicants/RequestDeals.h"
#include "common/AppState.h"
#include "common/MenuWindow.h"
#include "common/Messages.h"
#include "common/WindowHabits.h"
#include "data/ReminderStore.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

namespace {

// Unicode's left-to-right isolate, U+2066, and the mark that ends it, U+2069. They have no visible
// form, but they keep the run between them in its own order within right-to-left text.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// Builds the expected text by hand, so the tests do not measure isolateLeftToRightRuns by its own
// output.
QString isolated(const QString& run)
{
    return lri + run + pdi;
}

void verifyCentred(const QWidget* w)
{
    // The available geometry leaves out taskbars and the like, and the frame geometry below
    // includes the title bar, so it is the window as the user sees it that has to be centred.
    // Centres are whole pixels, hence the tolerance of two, counted over both directions together.
    const QPoint screen = w->screen()->availableGeometry().center();
    const QPoint centre = w->frameGeometry().center();
    QVERIFY2(
        (screen - centre).manhattanLength() <= 2,
        qPrintable(
            QStringLiteral("%1 at %2,%3").arg(w->metaObject()->className()).arg(centre.x()).arg(centre.y())));
}

// Waits for the grid's columns to be fitted after its window's show step.
void settle()
{
    // Runs the event loop for the whole 20 ms and so also reaches steps that are queued only by an
    // earlier one.
    QTest::qWait(20);
}

} // namespace

// Lets a function that opens a window be a column of the test data, which is kept in QVariant.
Q_DECLARE_METATYPE(std::function<QWidget*()>)

class TestHabits : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the tests: the habits they check come from this set-up and not from the
    // widgets they create.
    void initTestCase() { setUpApplication(); }

    void titlesAreTheCaptionsAlone()
    {
        // Qt appends a display name to every title only when one is set.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QWidget w;
        w.setWindowTitle(QStringLiteral("ورود اطلاعات"));
        w.show();
        // Asked of the native window, which exists only once the widget is shown: the widget's own
        // windowTitle would not reveal a name appended on the way to the window system.
        QCOMPARE(w.windowHandle()->title(), QStringLiteral("ورود اطلاعات"));
    }

    void messageBoxesArePersianAndCentred_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("text");
        const QString shortText = QStringLiteral("آیا مطمئن هستید؟");
        // The buttons are passed as a plain int, a type the data table knows already, and are
        // turned back into flags when the box is shown.
        QTest::newRow("question") << int(QMessageBox::Yes | QMessageBox::No)
                                  << QStringList{QStringLiteral("بله"), QStringLiteral("خیر")} << shortText;
        QTest::newRow("confirm") << int(QMessageBox::Ok | QMessageBox::Cancel)
                                 << QStringList{QStringLiteral("تأیید"), QStringLiteral("انصراف")}
                                 << shortText;
        // A long text of two lines, as the exit step's backup question: the box sizes itself when shown.
        QTest::newRow("long question")
            << int(QMessageBox::Yes | QMessageBox::No)
            << QStringList{QStringLiteral("بله"), QStringLiteral("خیر")}
            << QStringLiteral("فایل پشتیبان ذخیره شود؟") + QLatin1Char('\r') +
                   QStringLiteral(
                       "در صورت عدم تهیه فایل پشتیبان بر روی فلش مموری، مسئولیت از بین رفتن اطلاعات "
                       "بر عهده کاربر می باشد");
    }
    void messageBoxesArePersianAndCentred()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QFETCH(QString, text);
        // A desktop whose style gives dialog buttons icons, as X11's does.
        class IconsOnButtons : public QProxyStyle
        {
        public:
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const override
            {
                // Only this one hint is answered differently; the rest goes to the underlying
                // style, so the box is otherwise laid out as usual.
                return hint == SH_DialogButtonBox_ButtonsHaveIcons
                           ? 1
                           : QProxyStyle::styleHint(hint, option, widget, data);
            }
        };
        // The application takes ownership of the style and deletes the one before it, so the guard
        // below goes back to Fusion by name and not through a saved pointer. Being a guard, it
        // also runs when a check ends the test early.
        QApplication::setStyle(new IconsOnButtons);
        const auto plain = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
        QWidget owner; // a parent in a screen corner must not pull the box there
        owner.setGeometry(0, 0, 200, 100);
        owner.show();
        // Moved once more after showing, since the first show of a window centres it and so undoes
        // the geometry set above.
        owner.move(0, 0);
        QStringList seen;
        QString title;
        // These start as false, so the test fails if no box is ever found. iconless starts as true
        // because it is narrowed button by button; with no button seen, the comparison of the
        // texts fails instead.
        bool centred = false;
        bool captionWhole = false;
        bool iconless = true;
        // Messages::show returns only when the box is closed, so the inspection is queued
        // beforehand and runs from the box's own event loop. It records what it finds and leaves
        // the checks for later: a check failing in here would return before the box is rejected,
        // and the test would hang.
        QTimer::singleShot(0, [&] {
            // The owner is a top-level widget as well, so the box is picked out by its type and by
            // being visible.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    title = box->windowTitle();
                    captionWhole = box->width() >= titleBarWidth(title);
                    for (QAbstractButton* b : box->buttons()) {
                        seen << b->text();
                        // In a right-to-left box the style draws a button's text over its edge beside
                        // an icon.
                        iconless = iconless && b->icon().isNull();
                    }
                    const QPoint d =
                        box->frameGeometry().center() - box->screen()->availableGeometry().center();
                    centred = d.manhattanLength() <= 2;
                    // Closes the box, which lets the call to Messages::show below return.
                    box->reject();
                }
        });
        Messages::show(MessageIcon::Question, text, QMessageBox::StandardButtons(buttons), &owner);
        // The order of a box's buttons depends on the style, so both lists are sorted and only the
        // set of texts counts.
        seen.sort();
        texts.sort();
        QCOMPARE(seen, texts);
        QCOMPARE(title, TF_Main::title);
        QVERIFY(centred);
        QVERIFY(captionWhole);
        QVERIFY(iconless);
    }

    void windowsOpenCentred()
    {
        QWidget w;
        w.resize(300, 200);
        // Placed in the corner on purpose: the first show has to override this position.
        w.move(0, 0);
        w.show();
        verifyCentred(&w);
        // Moved by the user later: left where it is.
        w.move(10, 10);
        w.hide();
        w.show();
        // Only the first show may centre a window; hiding and showing it again must not undo the
        // user's own placing.
        QCOMPARE(w.pos(), QPoint(10, 10));
    }

    // The property-type menus widen for their captions before they are centred.
    void propertyTypeMenusOpenCentred_data()
    {
        QTest::addColumn<std::function<QWidget*()>>("open");
        // The rows follow the program's own lists of deals, so a deal added there is tested too.
        // Each function copies its deal, because the loop variable is gone by the time the row
        // runs.
        for (const QString& deal : TF_Malekin::deals())
            QTest::newRow(qPrintable(QStringLiteral("owners ") + deal))
                << std::function<QWidget*()>([deal] { return TF_MaForoosh::openFor(deal); });
        for (const QString& deal : requestDeals())
            QTest::newRow(qPrintable(QStringLiteral("applicants ") + deal))
                << std::function<QWidget*()>([deal] { return TF_MaKharid::openFor(deal); });
    }
    void propertyTypeMenusOpenCentred()
    {
        QFETCH(std::function<QWidget*()>, open);
        QWidget* menu = open();
        menu->show();
        verifyCentred(menu);
        menu->close();
    }

    void memosOfTheOwnersFormsAreRightAligned()
    {
        // Declared before the form and so destroyed after it, as the form may still need the
        // database while it closes.
        TestDatabase t;
        std::unique_ptr<OwnerForm> form(createOwnerForm(QStringLiteral("TF_MaFoAparteman")));
        QVERIFY(form);
        form->show();
        const QList<QPlainTextEdit*> memos = form->findChildren<QPlainTextEdit*>();
        // Without this, a form with no memo would pass, the loop below having nothing to check.
        QVERIFY(!memos.isEmpty());
        for (QPlainTextEdit* m : memos) {
            const QTextOption o = m->document()->defaultTextOption();
            QCOMPARE(o.textDirection(), Qt::RightToLeft);
            // In right-to-left text Qt mirrors a plain AlignRight to the left edge; AlignAbsolute
            // turns the mirroring off, so both flags have to be there.
            QCOMPARE(o.alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        }
    }

    void leftToRightRunsAreIsolatedWhenShown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Digits and hyphen form one run that stays together, and the space before it remains
        // outside the marks.
        QTest::newRow("phone after persian")
            << QStringLiteral("تلفن 021-88776655")
            << QStringLiteral("تلفن ") + isolated(QStringLiteral("021-88776655"));
        // Spaces inside a number belong to its run, while the Persian comma ends it: the result is
        // two isolated runs and not one long one.
        QTest::newRow("two phones") << QStringLiteral("همراه 0912 123 4567، دفتر 021-88")
                                    << QStringLiteral("همراه ") + isolated(QStringLiteral("0912 123 4567")) +
                                           QStringLiteral("، دفتر ") + isolated(QStringLiteral("021-88"));
        // Digits run from left to right in Persian script too, so ۱۲/۳ is isolated like a Latin
        // number; otherwise the two sides of the slash could change places.
        QTest::newRow("persian digits")
            << QStringLiteral("پلاک ۱۲/۳") << QStringLiteral("پلاک ") + isolated(QStringLiteral("۱۲/۳"));
        // Text without Persian letters gets no marks, as there is nothing around the run to
        // disturb its order.
        QTest::newRow("latin only: unchanged")
            << QStringLiteral("021-88776655") << QStringLiteral("021-88776655");
        QTest::newRow("persian only: unchanged")
            << QStringLiteral("علی رضایی") << QStringLiteral("علی رضایی");
        QTest::newRow("empty") << QString() << QString();
    }
    void leftToRightRunsAreIsolatedWhenShown()
    {
        QFETCH(QString, stored);
        QTEST(isolateLeftToRightRuns(stored), "shown");

        // In a grid: shown isolated, the model's data unchanged.
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(stored));
        QWidget window;
        auto* view = new QTableView(&window);
        view->setModel(&model);
        window.show();
        // Fetched only after the window has been shown, so that a delegate put in place during the
        // show is the one examined.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegate());
        QVERIFY(delegate);
        QTEST(delegate->displayText(model.index(0, 0).data(), QLocale()), "shown");
        // The marks belong to the display alone; had they entered the model, they could be copied
        // or saved along with the text.
        QCOMPARE(model.index(0, 0).data().toString(), stored);
    }

    // A figure in a grid is drawn on one line, whole where its cell holds it, else with a visible cut;
    // never part of it hidden without a mark, never broken over two lines.
    void figuresAreWholeOrMarkedAsCut()
    {
        // A style that notes how the view asks for its cells to be drawn and then draws them as
        // usual, so the test can read the final text and options without examining pixels.
        class Recorder : public QProxyStyle
        {
        public:
            void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const override
            {
                if (element == CE_ItemViewItem)
                    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
                        // Filed under the model's text and not the drawn one, which may be cut or
                        // carry marks. The option is copied, as it is valid only during this call.
                        drawn[item->index.data().toString()] = *item;
                    }
                QProxyStyle::drawControl(element, option, painter, widget);
            }
            // Mutable because drawControl is const, yet has to record.
            mutable QHash<QString, QStyleOptionViewItem> drawn;
        };
        const QStringList figures{QStringLiteral("659,450,793,438,078"), QStringLiteral("12,500,000"),
                                  QStringLiteral("-1,500"), QStringLiteral("09121112233")};
        QStandardItemModel model(int(figures.size()), 1);
        for (int r = 0; r < figures.size(); ++r)
            model.setItem(r, 0, new QStandardItem(figures.at(r)));
        auto* recorder = new Recorder;
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* view = new QTableView(&window);
        view->setStyle(recorder);
        view->setModel(&model);
        // Wrapping is switched on and the rows are two lines high, so a figure would have both
        // leave and room to break; only then does a missing WrapText flag prove anything.
        view->setWordWrap(true);
        view->verticalHeader()->setDefaultSectionSize(2 * view->fontMetrics().height() + 6);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // At 400 pixels each figure has to be whole. At 60 a figure may be either whole or cut,
        // and the branch below checks whichever happened.
        for (int width : {400, 60}) {
            view->setColumnWidth(0, width);
            // Forgets the previous width; otherwise a figure not drawn this time would be judged
            // by its old entry.
            recorder->drawn.clear();
            // repaint draws at once, where update would only queue the drawing, so the records are
            // complete when this returns.
            view->viewport()->repaint();
            for (const QString& figure : figures) {
                QVERIFY2(recorder->drawn.contains(figure), qPrintable(figure));
                const QStyleOptionViewItem item = recorder->drawn.value(figure);
                QVERIFY2(!(item.features & QStyleOptionViewItem::WrapText), qPrintable(figure));
                QString shown = item.text;
                // The isolating marks are invisible, so they are taken out before the text is
                // compared with the figure.
                shown.remove(lri).remove(pdi);
                // Text handed over whole must also fit the column by its measured width, or the
                // cell would clip it with no sign. Text that was changed must contain the ellipsis
                // U+2026 and be no longer than the figure.
                if (width == 400 || shown == figure)
                    QVERIFY2(shown == figure &&
                                 item.fontMetrics.horizontalAdvance(figure) <= view->columnWidth(0),
                             qPrintable(figure + QStringLiteral(" shown as ") + shown));
                else
                    QVERIFY2(shown.contains(QChar(0x2026)) && shown.size() <= figure.size(),
                             qPrintable(figure + QStringLiteral(" shown as ") + shown));
            }
        }
    }

    void maximumLengthKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // One character to the reader, but two UTF-16 units in a QString. With the maximum of 3,
        // "ab" and the house make 4 units and a cut at 3 would leave half a character, so only
        // "ab" may stay; "a" and the house make exactly 3 and fit.
        const QString house = QStringLiteral("🏠");
        QTest::newRow("second half beyond the maximum")
            << QStringLiteral("ab") + house << QStringLiteral("ab");
        QTest::newRow("whole character fits") << QStringLiteral("a") + house << QStringLiteral("a") + house;
        QTest::newRow("persian letters") << QStringLiteral("علیرضا") << QStringLiteral("علی");
    }
    void aWindowOpenedFromAModalOneTakesInput()
    {
        QWidget modal;
        modal.setWindowTitle(QStringLiteral("نمایش یادآوری"));
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        // Confirms that the first window really blocks others; otherwise the click further down
        // would get through anyway and prove nothing.
        QCOMPARE(QApplication::activeModalWidget(), &modal);

        // Has no parent and so is a window of its own, not a child of the modal one: just the kind
        // that application modality shuts out.
        QPushButton record(QStringLiteral("ثبت"));
        int clicks = 0;
        connect(&record, &QPushButton::clicked, [&clicks] { ++clicks; });
        record.show();
        QVERIFY(QTest::qWaitForWindowExposed(&record));
        // The window has become modal itself, though nothing here asked for it; that is how it
        // gets past the block of the first one.
        QVERIFY(record.isModal());
        // Through the window system, where a blocked window gets no click.
        QTest::mouseClick(record.windowHandle(), Qt::LeftButton, Qt::NoModifier, record.rect().center());
        QCOMPARE(clicks, 1);

        // Hidden, it is plain again; shown with no modal window up, it stays plain.
        record.hide();
        QVERIFY(!record.isModal());
        modal.hide();
        record.show();
        QVERIFY(!record.isModal());
    }

    void maximumLengthKeepsWholeCharacters()
    {
        QFETCH(QString, typed);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->setMaxLength(3);
        window.show();
        // Goes through the line edit's own cutting, which counts UTF-16 units, and so can meet a
        // character split at the limit.
        edit->insert(typed);
        QTEST(edit->text(), "kept");
    }

    void columnsShowTheirTitles()
    {
        TestDatabase t;
        appState().username = QStringLiteral("1");
        TF_jostojoo_users picker;
        picker.show();
        TF_User_log log;
        log.show();
        // The columns are fitted after the show, so their widths mean something only after this
        // wait.
        settle();
        for (QTableView* grid : {picker.findChild<QTableView*>(), log.findChild<QTableView*>()}) {
            QHeaderView* h = grid->horizontalHeader();
            int last = -1;
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                // The hint is the width the header needs for its title; a narrower section would
                // cut it. The failure message names the column by that title.
                QVERIFY2(h->sectionSize(i) >= h->sectionSizeHint(i),
                         qPrintable(h->model()->headerData(i, Qt::Horizontal).toString()));
                // Hidden columns are skipped above, so this ends as the last column that can be
                // seen.
                last = i;
            }
            // The last column lies inside the grid and fills it.
            QVERIFY(h->sectionViewportPosition(last) >= 0);
            // The columns together are exactly as wide as the grid: no empty strip beside them and
            // nothing to scroll to sideways.
            QCOMPARE(h->length(), h->viewport()->width());
        }
    }

    // While a delete waits for a row another workstation holds, the busy cursor shows; once that
    // workstation lets go, the delete ends and the cursor is back.
    void aSaveWaitingForALockShowsTheBusyCursor()
    {
        TestDatabase t;
        TDatabase& db = TDatabase::instance();
        const qint64 id =
            db.insert(QStringLiteral("yadavari"), {{QStringLiteral("matn_yadavari"), QStringLiteral("a")}});
        const ConnectionSettings s = t.settings();
        // Hands over from the thread to the test. The error text is written before this flag is
        // set and read only after it is seen, so the two threads do not touch it at the same time.
        std::atomic<bool> held = false;
        int seen = -1; // the override cursor's shape while the delete waited; read after the join
        QString otherError;
        std::thread other([&] {
            const QString name = QStringLiteral("second_workstation");
            {
                // A Qt database connection may be used only in the thread that created it, so this
                // thread opens its own, under its own name. To the server it is a second client,
                // like another workstation.
                QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                b.setHostName(s.server);
                b.setPort(s.port.toInt());
                b.setUserName(s.user);
                b.setPassword(s.password);
                b.setDatabaseName(s.database);
                QSqlQuery q(b);
                // The conditions run in order and stop at the first failure. FOR UPDATE locks the
                // row until the transaction ends, which is what makes the delete wait.
                if (!b.open() || !b.transaction() ||
                    !q.exec(
                        QStringLiteral("SELECT 1 FROM yadavari WHERE id_yadavari = %1 FOR UPDATE").arg(id)))
                    otherError = q.lastError().text() + b.lastError().text();
                // Set even after an error, so the test stops waiting at once and can report the
                // text instead of running into its timeout.
                held = true;
                // The delete cannot end while the row is held: a second into it, it waits.
                if (otherError.isEmpty()) {
                    QThread::msleep(1000);
                    const QCursor* cursor = QGuiApplication::overrideCursor();
                    // No override cursor counts as the arrow, which keeps it apart from -1, the
                    // value left when the thread never got as far as looking.
                    seen = cursor ? cursor->shape() : Qt::ArrowCursor;
                }
                // Ends the transaction and frees the row; from here on the waiting delete can
                // finish.
                b.rollback();
                b.close();
            }
            // Comes after the inner block on purpose: Qt wants the connection and its query
            // objects gone before the name is removed.
            QSqlDatabase::removeDatabase(name);
        });
        // A check failing below returns from the test at once, and destroying a thread that has
        // not been joined ends the whole program. After the ordinary join further down, joinable
        // is false and this does nothing.
        const auto join = qScopeGuard([&] {
            if (other.joinable())
                other.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(held, 5000);
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        // Holding the lock alone must not change the cursor; only the save that waits for it may.
        QVERIFY(!QGuiApplication::overrideCursor());

        // Blocks here until the other thread lets the row go, then has to report the one row it
        // deleted.
        QCOMPARE(ReminderStore().remove({id}), 1);
        // The thread writes seen, so it must have finished before the value is read below.
        other.join();
        QCOMPARE(seen, int(Qt::WaitCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestHabits)
#include "tst_habits.moc"
