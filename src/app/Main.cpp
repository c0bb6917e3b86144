/*
 * Builds the main window and carries the session from login to exit. The constructor lays out the
 * area buttons, the Jalali calendar, the shortcuts and the timer; their handlers reach the rest of
 * the program mostly through the hooks in services(). After login, showAfterLogin shows the
 * window, and the first show event logs the login and runs a waiting schema upgrade before the
 * calendar is brought to today. The calendar marks are redrawn on activation and on a page change,
 * with m_marked and m_today remembering what to clear. Closing runs its steps in a fixed order and
 * ends with endProgram.
 */
#include "app/Main.h"

#include <utility>

#include <QApplication>
#include <QCalendar>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

#include "app/InfoImport1.h"
#include "app/Setting.h"
#include "attachments/AttachmentFolders.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/GridLayouts.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/ProgramPaths.h"
#include "common/Services.h"
#include "common/Version.h"
#include "common/WaitForm.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/ReminderDates.h"
#include "common/RightsGuard.h"
#include "data/RuntimeSettings.h"
#include "data/UserHistory.h"

namespace vrn {

const QString TF_Main::title = QStringLiteral("سیستم یکپارچه املاک ورنیک");

namespace {

// Draws one button face as a picture. The rectangle starts at 0.5 and is 193 by 43, so the
// one-pixel outline falls on whole pixels: its right edge is centred on 193.5 and covers 193 to
// 194, the last column of the pixmap.
QPixmap areaPicture(const QString& text, const QColor& color)
{
    QPixmap pix(194, 44);
    // A new QPixmap has undefined contents; without this fill the corners outside the rounded
    // rectangle would show garbage.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 44);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color.darker(115));
    p.setBrush(g);
    p.setPen(QPen(color.darker(140), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 193, 43), 9, 9);
    QFont f = QApplication::font();
    f.setPointSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 194, 44), Qt::AlignCenter, text);
    return pix;
}

// The one calendar system used by the widget, the marks and the clicks. Year and month numbers
// passed between them are Jalali ones: 20 March 2024 is 1403/1/1 here, so Gregorian parts given to
// markReminders would mark the wrong month.
QCalendar jalali()
{
    return QCalendar(QCalendar::System::Jalali);
}

} // namespace

TF_Main::TF_Main(QWidget* parent)
    : QWidget(parent), m_officeName(new QLabel(this)), m_userLabel(new QLabel(this)),
      m_calendar(new QCalendarWidget(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("F_Main"));
    applyWindowHabits(this, WindowKind::Normal);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(937, 577);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The gradient runs over the same 937 by 577 as the fixed window size; change the two
    // together.
    QLinearGradient bg(0, 0, 937, 577);
    bg.setColorAt(0, QColor(226, 236, 247));
    bg.setColorAt(1, QColor(180, 205, 230));
    pal.setBrush(QPalette::Window, bg);
    setPalette(pal);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    // The order here is the order on screen, which is why BitBtn6 stands before BitBtn5. Each name
    // is also the key under which addAreaButton finds the action and applyStartup finds the
    // button.
    const struct
    {
        const char* name;
        QString picture;
        QColor color;
    } areas[] = {
        {"BitBtn1", QStringLiteral("ورود اطلاعات"), QColor(46, 110, 170)},
        {"BitBtn2", QStringLiteral("جستجو"), QColor(40, 140, 120)},
        {"BitBtn3", QStringLiteral("قراردادها"), QColor(120, 90, 160)},
        {"BitBtn4", QStringLiteral("حسابداری"), QColor(170, 110, 40)},
        {"BitBtn6", QStringLiteral("یادآوری"), QColor(160, 60, 60)},
        {"BitBtn5", QStringLiteral("تنظیمات"), QColor(90, 100, 110)},
        {"BitBtn7", QStringLiteral("پیامک"), QColor(50, 130, 60)},
    };
    for (const auto& a : areas)
        column->addWidget(addAreaButton(QString::fromLatin1(a.name), a.picture, a.color));

    m_calendar->setObjectName(QStringLiteral("XCalPlannerCalendar1"));
    m_calendar->setCalendar(jalali());
    m_calendar->setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    m_calendar->setFirstDayOfWeek(Qt::Saturday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    QTextCharFormat plain;
    // QCalendarWidget colours Saturday and Sunday as weekend by default. Both get a plain format,
    // and Friday takes the red below.
    for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday})
        m_calendar->setWeekdayTextFormat(d, plain);
    QTextCharFormat holiday;
    holiday.setForeground(Qt::red);
    m_calendar->setWeekdayTextFormat(Qt::Friday, holiday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setFixedSize(300, 220);
    // The month button's drop-down arrow would sit over the month's name in a right-to-left bar.
    m_calendar->setStyleSheet(
        QStringLiteral("QToolButton#qt_calendar_monthbutton::menu-indicator { image: none; "
                       "width: 0px; } QToolButton#qt_calendar_monthbutton { padding: 0 6px; }"));
    column->addStretch();
    connect(m_calendar, &QCalendarWidget::clicked, this, &TF_Main::calendarClicked);
    // The widget reports the page in its own calendar, so year and month arrive as Jalali numbers
    // and go to markReminders unconverted.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { markReminders(year, month); });

    auto* caption1 = new QLabel(QStringLiteral("کاربر:"), this);
    caption1->setObjectName(QStringLiteral("Label1"));
    m_userLabel->setObjectName(QStringLiteral("Label2"));
    m_officeName->setObjectName(QStringLiteral("name_daftar"));
    QFont office = font();
    office.setPointSize(24);
    office.setBold(true);
    m_officeName->setFont(office);
    m_officeName->setAlignment(Qt::AlignCenter);
    m_officeName->setStyleSheet(QStringLiteral("color: #1d3d63;"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->addLayout(column, 0, 0, 3, 1);
    grid->addWidget(m_calendar, 0, 1, Qt::AlignTop);
    auto* user = new QHBoxLayout;
    user->addStretch();
    user->addWidget(caption1);
    user->addWidget(m_userLabel);
    grid->addLayout(user, 0, 2, Qt::AlignTop);
    // Rows 1 and 3 share the spare height three to one: 200 spare pixels give 150 above the office
    // name and 50 below it, which keeps the name in the lower part of the window.
    grid->setRowStretch(1, 3);
    grid->addWidget(m_officeName, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);

    // Keys work whatever control has the focus.
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_F3), [] { call(services().openQuickSearch); });
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_F6),
                                     QKeySequence(Qt::CTRL | Qt::Key_R)})
        shortcut(keys, [] { call(services().changeUser); });

    refreshToday();
    // Paired with GridLayouts::close in the destructor, so the layouts stay open for the lifetime
    // of this window.
    GridLayouts::open(ProgramPaths::gridLayoutFile());

    // 600000 ms is ten minutes, counted from construction and not from login.
    m_timer->setInterval(600000);
    connect(m_timer, &QTimer::timeout, this, &TF_Main::timerStep);
    m_timer->start();
}

TF_Main::~TF_Main()
{
    GridLayouts::close();
}

// Makes a button from its picture and connects it to the action listed under its name. The face
// carries its text as pixels, so the same text is also set as tooltip and accessible name. The
// button measures 200 by 50, the 194 by 44 picture plus 6 each way.
QPushButton* TF_Main::addAreaButton(const QString& name, const QString& picture, const QColor& color)
{
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    const QPixmap pix = areaPicture(picture, color);
    b->setIcon(pix);
    b->setIconSize(pix.size());
    b->setFixedSize(pix.width() + 6, pix.height() + 6);
    b->setFlat(true);
    b->setToolTip(picture);
    b->setAccessibleName(picture);
    // The hooks check their windows' rights; the two menus opened here check theirs the same way.
    const QHash<QString, std::function<void()>> opens = {
        {QStringLiteral("BitBtn1"),
         [this] {
             if (RightsGuard::allowsWindow<TF_InfoImport1>(this))
                 WindowRegistry::fresh<TF_InfoImport1>(WindowKind::Normal)->show();
         }},
        {QStringLiteral("BitBtn2"),
         [] {
             // An account with the advanced search alone goes to its chooser; the quick search leads there
             // too.
             if (!RightsGuard::holdsWindow(QStringLiteral("TF_jostojoo")) &&
                 RightsGuard::holdsWindow(QStringLiteral("TF_jostojoo_pish")))
                 call(services().openAdvancedSearch);
             else
                 call(services().openQuickSearch);
         }},
        {QStringLiteral("BitBtn3"), [] { call(services().openContracts); }},
        {QStringLiteral("BitBtn4"), [] { call(services().openAccounting); }},
        {QStringLiteral("BitBtn6"), [] { call(services().openReminders); }},
        {QStringLiteral("BitBtn5"),
         [this] {
             if (RightsGuard::allowsWindow<TF_Setting>(this))
                 WindowRegistry::fresh<TF_Setting>(WindowKind::Normal)->show();
         }},
        {QStringLiteral("BitBtn7"), [] { call(services().openSmsMenu); }}};
    const std::function<void()> open = opens.value(name);
    // The action is captured by copy because the table it came from is destroyed when this method
    // returns. A name missing from the table would yield an empty function, so a new area needs an
    // entry in both places.
    connect(b, &QPushButton::clicked, this, [this, open] { guarded(open, this); });
    return b;
}

// NotConnected counts as loaded, since the settings were read and a connection is still open.
// BitBtn5 is left out of the loop and so stays usable after a failure. Each name must belong to an
// existing button, because the result of findChild is used without a null test.
void TF_Main::applyStartup(StartupOutcome outcome)
{
    setOfficeName(runtimeSettings().general.name_daftar);
    const bool loaded = outcome != StartupOutcome::Failed;
    // A load that runs again once the data is back gives the areas back.
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6", "BitBtn7"})
        findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(loaded);
    // Done at the first load that succeeds; a later load in the same run, such as the one after a
    // restore, does not sweep again.
    if (loaded && !m_leftWaitingRemoved) {
        m_leftWaitingRemoved = true;
        // Pictures left waiting by a run of the program that ended without closing its windows.
        AttachmentFolders::removeLeftWaiting();
    }
}

void TF_Main::setOfficeName(const QString& name)
{
    m_officeName->setText(name);
}

void TF_Main::setUserLabel(const QString& fullName)
{
    m_userLabel->setText(fullName);
}

// The caption is built from the constant title and not from the current caption, so a second login
// does not append the version twice. show() delivers the show event before it returns, so at the
// first login the log entry and any upgrade messages come before activationStep.
void TF_Main::showAfterLogin()
{
    setWindowTitle(title + QStringLiteral("    نسخه: ") + kfVersionInfo());
    show();
    activationStep();
}

void TF_Main::logLogin()
{
    logOrAskForUpgrade(QStringLiteral("ورود به برنامه"));
}

// The vrn:: prefix in the body selects the free function; without it the name would find this
// member, which hides the free one. closing is passed on so that the helper can tell an exit from
// ordinary work.
void TF_Main::logOrAskForUpgrade(const QString& text, bool closing)
{
    // An account gone meanwhile closes the program without a word.
    vrn::logOrAskForUpgrade([&text] { user_history(text); }, this, closing);
}

void TF_Main::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again when the window is restored or shown after a change of user; the
    // steps below belong to the first one. The flag is set before them because they can open
    // message boxes, whose event loops may deliver another show event.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    centreOnScreen(this);
    logLogin();
    pendingUpgradeStep();
}

void TF_Main::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange is sent on losing the activation as well as on gaining it; isActiveWindow
    // keeps the gain. Coming back to the window therefore returns the calendar to today's month,
    // even if the clerk had paged elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activationStep();
}

void TF_Main::activationStep()
{
    refreshToday();
    const QDate today = Clock::today();
    m_calendar->setSelectedDate(today);
    const QCalendar::YearMonthDay p = jalali().partsFromDate(today);
    m_calendar->setCurrentPage(p.year, p.month);
    // Needed besides the page-change signal: when today's month is already on the page,
    // setCurrentPage emits nothing, and new reminders or a new day would go unmarked.
    markReminders(p.year, p.month);
}

// Old marks are cleared first, then today is marked, then the reminders. The order matters because
// setDateTextFormat replaces a date's whole format: clearing last would wipe fresh marks, and
// today's mark set last would hide a reminder due today.
void TF_Main::markReminders(int year, int month)
{
    for (const QDate& d : std::as_const(m_marked))
        m_calendar->setDateTextFormat(d, QTextCharFormat());
    m_marked.clear();
    // Today stays marked wherever the selection goes; a reminder's mark below adds to it.
    const QDate today = Clock::today();
    QTextCharFormat todayMark;
    todayMark.setFontWeight(QFont::Bold);
    todayMark.setFontUnderline(true);
    todayMark.setForeground(QColor(0, 0, 160));
    todayMark.setBackground(QColor(255, 236, 160));
    // m_marked holds reminder days and not today's own mark, so when the program runs past
    // midnight the previous day has to be cleared here.
    if (m_today.isValid() && m_today != today)
        m_calendar->setDateTextFormat(m_today, QTextCharFormat());
    m_today = today;
    m_calendar->setDateTextFormat(today, todayMark);
    try {
        QTextCharFormat mark;
        mark.setBackground(QColor(128, 0, 0));
        mark.setForeground(Qt::white);
        mark.setFontWeight(QFont::Bold);
        for (int day : reminderDaysOfMonth(year, month)) {
            // A stored day can be outside the month: day 31 of month 7, which has 30 days, gives
            // an invalid QDate.
            const QDate date = jalali().dateFromParts(year, month, day);
            if (!date.isValid())
                continue; // a date text that is not a date marks nothing
            QTextCharFormat f = mark;
            // The reminder format replaces today's colours, so the underline is set again to keep
            // today recognisable in white on dark red.
            if (date == today)
                f.setFontUnderline(true);
            m_calendar->setDateTextFormat(date, f);
            // Recorded one by one, so if an error stops the loop half-way, the days already
            // coloured are still cleared by the next call.
            m_marked << date;
        }
    } catch (const Error&) {
        // Marking is a convenience; the window works without it.
    }
}

// Reacts to days in m_marked alone, which covers the month last marked; days of neighbouring
// months visible on the page do nothing. The hook gets the Jalali parts of the date.
void TF_Main::calendarClicked(const QDate& date)
{
    if (!m_marked.contains(date))
        return;
    const QCalendar::YearMonthDay p = jalali().partsFromDate(date);
    if (services().showDayReminders)
        services().showDayReminders(p.year, p.month, p.day);
}

void TF_Main::timerStep()
{
    // A backup or restore tool works on the database; the next tick comes soon enough.
    if (waitJobRunning())
        return;
    if (services().checkForUpdates)
        services().checkForUpdates();
    QString error;
    if (!TDatabase::instance().keepAlive(&error))
        Messages::error(error, this);
}

void TF_Main::pendingUpgradeStep()
{
    const QString marker = ProgramPaths::programDir() + QStringLiteral("/features.upda");
    if (!QFile::exists(marker) || !services().runSchemaUpgrade)
        return;
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::warning(QStringLiteral("برنامه احتیاج به دسترسی مدیر ویندوز دارد"), this);
        return;
    }
    // The contents serve twice: as the text shown to the clerk and, hashed, as the identity of the
    // upgrade. A marker with other contents gives another hash and runs; one equal to the stored
    // hash is skipped. With no entry stored, the comparison cannot match the 64 hex digits.
    const QByteArray notes = file.readAll();
    file.close();
    // A marker that cannot be deleted is remembered, so that its upgrade runs once only.
    const QString done =
        QString::fromLatin1(QCryptographicHash::hash(notes, QCryptographicHash::Sha256).toHex());
    QSettings state(ProgramPaths::stateFile(), QSettings::IniFormat);
    if (state.value(QStringLiteral("upgrade/done")).toString() == done)
        return;
    Messages::information(QString::fromUtf8(notes), this);
    Messages::information(
        QStringLiteral("پایگاه داده نرم افزار احتیاج به بروزرسانی دارد، لطفا تا پایان عملیات شکیبا باشید"),
        this);
    if (!services().runSchemaUpgrade()) {
        // The failed step has named what to correct; the marker stays, so the upgrade runs again.
        Messages::warning(
            QStringLiteral("بروزرسانی پایگاه داده کامل نشد. پس از اصلاح موارد گفته شده، برنامه را "
                           "دوباره باز کنید تا بروزرسانی دوباره انجام شود."),
            this);
        return;
    }
    // Written and synced before the removal is tried and before the program ends, so a marker that
    // stays on disk is already known as done at the next start.
    state.setValue(QStringLiteral("upgrade/done"), done);
    state.sync();
    if (!QFile::remove(marker))
        Messages::warning(
            QStringLiteral(
                "برای اینکه پیغام نمایش ویژگی های جدید دوباره نشان داده نشود، برنامه را با دسترسی مدیر باز کنید"),
            this);
    Messages::information(QStringLiteral("لطفا برنامه را دوباره باز کنید"), this);
    if (endProgram)
        endProgram();
}

void TF_Main::closeEvent(QCloseEvent* event)
{
    // Closed while a change of user waits for its login (its login window closed), the program ends as
    // always, for the account still logged in: it answers the questions and its exit is logged.
    const bool changingUser = std::exchange(appState().changingUser, false);
    // A window holding the clerk's unsaved work asks first, as its Esc does; No keeps the program open.
    if (!WindowRegistry::releaseAll()) {
        // The flag was cleared before the windows were asked. Since the program stays open, it is
        // put back so the change of user can go on waiting for its login.
        appState().changingUser = changingUser;
        event->ignore();
        return;
    }
    const QString question =
        QStringLiteral("فایل پشتیبان ذخیره شود؟") + QLatin1Char('\r') +
        QStringLiteral(
            "در صورت عدم تهیه فایل پشتیبان بر روی فلش مموری، مسئولیت از بین رفتن اطلاعات بر عهده کاربر می باشد");
    // Asked after the windows have been released, so work settled there comes before the backup.
    // Answering No skips the backup and still closes the program.
    if (Messages::show(MessageIcon::None, question, QMessageBox::Yes | QMessageBox::No, this) ==
        QMessageBox::Yes)
        guarded([] { call(services().runBackup); }, this);
    KeyboardLayout::activate(KeyboardLayout::us);
    // Logged before endProgram, and after the last point at which the close can be refused.
    logOrAskForUpgrade(QStringLiteral("خروج از برنامه"), true);
    event->accept();
    if (endProgram)
        endProgram();
}

} // namespace vrn
