/*
 * Asks the update server for a newer version and, once the offer is accepted, downloads, verifies
 * and unpacks a package and moves its files into the program's folder. A run is a chain of
 * callbacks: check() fetches the information file, onInformationFile() compares versions and asks,
 * the onPackage methods store and hash the download, and install() has tar list and then unpack it
 * before putInPlace() moves the files. m_busy admits one run at a time, while m_reply, m_tar,
 * m_staging and m_package hold what the current stage owns. Failures and cancels go through
 * abort(), which releases those, reports the reason and ends in finish(), as a normal run does.
 */
#include "app/Updater.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/ProgramPaths.h"
#include "common/WaitForm.h"
#include "common/Version.h"
#include "common/WindowHabits.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

// Placeholder server on a reserved domain: nothing is fetched until the office's server is set
// in the settings file.
const QString defaultAddress = QStringLiteral("https://update.varnik.invalid");
// Appended to the path of the configured address. Despite its ending, the file is parsed as JSON.
const QString informationPath = QStringLiteral("/update/AutoUpgraderPro.inf");
// Serves twice: as the limit on silence during a transfer, and as the limit on the whole request
// for the information file.
constexpr int transferTimeoutMs = 60000;
// Default limit for the whole package download, 1800 seconds; downloadBoundMs() falls back to it
// when the setting is unusable.
constexpr int downloadBoundSeconds = 30 * 60;
// 65536 bytes. An information file of exactly this size still passes, one byte more is refused.
constexpr qint64 maxInformationSize = 64 * 1024;

const QString offerCaption = QStringLiteral("بروزرسانی");
const QString offerText = QStringLiteral("نسخه جدیدی موجود می باشد، آیا مایل به بروزرسانی هستید؟");
const QString yesText = QStringLiteral("بله");
const QString noText = QStringLiteral("خیر");
const QString noUpdateText = QStringLiteral("نرم افزار شما بروز می باشد، نسخه جدید موجود نیست");
// The running version is put between logBefore and logAfter, so the space at the end of one and at
// the start of the other must stay.
const QString logBefore = QStringLiteral("آپدیت نرم افزار از نسخه ");
const QString logAfter = QStringLiteral(" به نسخه جدیدتر انجام شد");
const QString restartText = QStringLiteral(
    "بروزرسانی نرم افزار انجام شد، برای استفاده از نسخه جدید برنامه را ببندید و دوباره باز کنید");
const QString savedText = QStringLiteral("پوشه برنامه قابل نوشتن نیست و نسخه جدید نصب نشد. بسته بروزرسانی در "
                                         "مسیر زیر ذخیره شد، آن را با دسترسی مدیر در پوشه برنامه باز کنید:");

// Why an update stopped. Addresses, paths and the tools' own words follow in isolates.
namespace Reasons {
// Texts that end in a colon expect reasonText() to add the address, path or name concerned; the
// one for a cancel is shown as it stands.
const QString badAddress = QStringLiteral("نشانی سرور بروزرسانی درست نیست: ");
const QString noInformation = QStringLiteral("فایل اطلاعات بروزرسانی از سرور دریافت نشد: ");
const QString badInformation = QStringLiteral("فایل اطلاعات بروزرسانی خوانا نیست: ");
const QString noDownloadFolder = QStringLiteral("پوشه دریافت بسته بروزرسانی ساخته نشد: ");
const QString noPackage = QStringLiteral("بسته بروزرسانی از سرور دریافت نشد: ");
const QString packageNotSaved = QStringLiteral("بسته بروزرسانی ذخیره نشد: ");
const QString checksum = QStringLiteral("بسته دریافت شده با بسته اعلام شده یکی نیست: ");
const QString noStaging = QStringLiteral("پوشه موقت بروزرسانی ساخته نشد: ");
const QString notUnpacked = QStringLiteral("بسته بروزرسانی باز نشد و فایل های برنامه تغییری نکرد: ");
const QString notWhole = QStringLiteral("بسته بروزرسانی کامل نیست و فایل های برنامه تغییری نکرد: ");
const QString notPlaced =
    QStringLiteral("فایل های نسخه جدید در پوشه برنامه جای نگرفت و فایل های قبلی سر جای خود برگشت: ");
const QString notRestored = QStringLiteral("فایل های نسخه جدید در پوشه برنامه جای نگرفت و برخی فایل های قبلی "
                                           "برنگشت؛ آنها در این پوشه مانده است: ");
const QString timedOutInformation = QStringLiteral("سرور بروزرسانی در مهلت مقرر پاسخ نداد: ");
const QString timedOutPackage = QStringLiteral("دریافت بسته بروزرسانی در مهلت مقرر پیش نرفت: ");
const QString downloadTooLong = QStringLiteral(
    "دریافت بسته بروزرسانی در مهلت مقرر تمام نشد و فایل های برنامه تغییری نکرد؛ بعدا دوباره تلاش کنید: ");
const QString cancelled = QStringLiteral("بروزرسانی به درخواست شما لغو شد و فایل های برنامه تغییری نکرد.");
const QString outsideName =
    QStringLiteral("بسته بروزرسانی نامی بیرون از پوشه برنامه دارد و فایل های برنامه تغییری نکرد: ");
const QString outsideLink =
    QStringLiteral("بسته بروزرسانی پیوندی به بیرون از پوشه برنامه دارد و فایل های برنامه تغییری نکرد: ");
const QString programLink =
    QStringLiteral("برنامه در بسته بروزرسانی پیوند است نه فایل، و فایل های برنامه تغییری نکرد: ");
} // namespace Reasons

// The program's own file in its folder: a package never makes it a link.
const QString programFileName = QStringLiteral("varnik");

// A reason with what it names, and the tool's own words below it.
QString reasonText(const QString& reason, const QString& subject, const QString& toolText = {})
{
    // The subject is isolated because addresses and paths run left to right and would be reordered
    // inside the Persian sentence.
    QString text = reason + isolateLeftToRight(subject);
    // A line break ends an isolate: each line gets its own.
    for (const QString& line : toolText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            text += QLatin1Char('\n') + isolateLeftToRight(line.trimmed());
    return text;
}

bool isWebUrl(const QUrl& url)
{
    // A host is required too, so relative addresses and schemes such as file are refused before
    // any request is made.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The transfer time-out ends a reply as cancelled: the updater's own cancels disconnect the reply first.
bool timedOut(const QNetworkReply* reply)
{
    return reply->error() == QNetworkReply::OperationCanceledError ||
           reply->error() == QNetworkReply::TimeoutError;
}

bool isSha256Hex(const QByteArray& text)
{
    // A SHA-256 digest is 32 bytes, hence 64 digits. Capitals are refused, so the caller lowers
    // the text first; the later comparison is with toHex(), which gives small letters.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// A path reads whole inside right-to-left text.
QString pathLine(const QString& path)
{
    return isolateLeftToRight(QDir::toNativeSeparators(path));
}

// A rename within one file system: never a copy, never over an existing name's back.
bool renamePath(const QString& from, const QString& to, QString* error = nullptr)
{
    // The system call is used directly because QFile::rename falls back to copying between file
    // systems, while this one fails there and lets the caller undo its steps.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The file type and device of what stands at path, links not followed; nothing when nothing stands there.
std::optional<std::pair<mode_t, dev_t>> pathStat(const QString& path)
{
    // lstat describes a link itself, so a dangling link still counts as something that stands at
    // the path.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_mode, st.st_dev};
}

bool sameDevice(const QString& a, const QString& b)
{
    // False as well when either path cannot be examined, which makes stagingParent() choose the
    // program's own folder.
    const auto x = pathStat(a), y = pathStat(b);
    return x && y && x->second == y->second;
}

// True when something, even a dangling link, stands at path.
bool pathTaken(const QString& path)
{
    return pathStat(path).has_value();
}

bool isRealDir(const QString& path)
{
    // A link to a folder gives false here, since its type is link; putInPlace() relies on that to
    // avoid writing through one.
    const auto st = pathStat(path);
    return st && S_ISDIR(st->first);
}

// What a link holds, unresolved.
QString linkText(const QString& path)
{
    char target[4096];
    // readlink adds no terminating zero, so its return value is the length. A failed read gives an
    // empty string, which linkLeadsOut() treats as leading out.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

// A file of the package that replaces one of the program's takes its permissions, so that the program
// stays runnable and private files stay private.
bool keepPermissions(const QString& replaced, const QString& replacing, QString* error)
{
    // Works on the unpacked file before it is moved in, so the new file already has the right mode
    // when it appears in the program's folder. Unlike in renamePath(), error must not be null.
    struct stat old, fresh;
    if (::lstat(QFile::encodeName(replaced).constData(), &old) != 0 ||
        ::lstat(QFile::encodeName(replacing).constData(), &fresh) != 0 || !S_ISREG(old.st_mode) ||
        !S_ISREG(fresh.st_mode))
        return true; // links carry no permissions of their own
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
    // 0100755 becomes 0755.
    if (::chmod(QFile::encodeName(replacing).constData(), old.st_mode & 07777) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// A member name that tar would strip or refuse, or that leads out of the folder it is unpacked in.
bool nameLeadsOut(const QString& name)
{
    // The test is on whole path components: "a/../b" is refused although it would end up inside,
    // while "a..b" is an ordinary name.
    return name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// A link at relative (inside the package) whose target, read as written, leaves the package's folder.
bool linkLeadsOut(const QString& relative, const QString& target)
{
    // An absolute target points outside wherever the program's folder lies; an empty one means the
    // link could not be read.
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return true;
    // The target is taken relative to the link's own folder. For a link "lib/x", the target "../y"
    // resolves to "y" and stays inside, while "../../y" resolves to "../y" and leaves.
    const QString resolved = QDir::cleanPath(QFileInfo(relative).path() + QLatin1Char('/') + target);
    return resolved == QLatin1String("..") || resolved.startsWith(QLatin1String("../"));
}

// The offer: the fixed question above, the server's message below; Esc and close answer no.
bool offerDialog(const QString& message)
{
    // exec() runs its own event loop, so other events are still handled while the question is
    // open; m_busy remains set and keeps a second check out.
    QDialog dialog;
    dialog.setWindowTitle(offerCaption);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&dialog);
    auto* question = new QLabel(offerText, &dialog);
    question->setObjectName(QStringLiteral("offerText"));
    question->setTextFormat(Qt::PlainText);
    layout->addWidget(question);
    auto* details = new QLabel(message, &dialog);
    details->setObjectName(QStringLiteral("offerMessage"));
    details->setTextFormat(Qt::PlainText); // the server's text is never markup
    details->setWordWrap(true);
    layout->addWidget(details);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* yes = buttons->addButton(yesText, QDialogButtonBox::AcceptRole);
    yes->setObjectName(QStringLiteral("yes"));
    QPushButton* no = buttons->addButton(noText, QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("no"));
    // Enter accepts the offer.
    yes->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

std::optional<VersionNumber> parseVersion(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    VersionNumber v{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts.at(i);
        // Five digits are at most 99999, so toUInt() below cannot overflow and the range check
        // sees the true value.
        if (part.isEmpty() || part.size() > 5)
            return std::nullopt;
        // Plain digits are checked one by one so that a sign or an inner blank is refused instead
        // of being left to the number conversion.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const uint n = part.toUInt();
        if (n > 65535)
            return std::nullopt;
        v[i] = static_cast<quint16>(n);
    }
    return v;
}

int compareVersions(const QString& a, const QString& b)
{
    const VersionNumber x = parseVersion(a).value_or(VersionNumber{});
    const VersionNumber y = parseVersion(b).value_or(VersionNumber{});
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Gives an UpdateInfo just when all its parts are usable; a single bad field rejects the file, so
// later stages need not check them again. infoUrl is the address the file came from.
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& data, const QUrl& infoUrl)
{
    QByteArray text = data;
    // A UTF-8 byte order mark, as some editors write, is dropped before parsing.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto version = parseVersion(o.value(QLatin1String("version")).toString());
    const QString package = o.value(QLatin1String("package")).toString().trimmed();
    const QByteArray sha = o.value(QLatin1String("sha256")).toString().trimmed().toLatin1().toLower();
    const QJsonValue message = o.value(QLatin1String("message"));
    // The message may be left out, which gives an empty text, but a value of another type is
    // refused. A missing version or checksum arrives here as an empty string and fails its own
    // check.
    if (!version || package.isEmpty() || !isSha256Hex(sha) || !(message.isString() || message.isUndefined()))
        return std::nullopt;
    UpdateInfo info;
    // Rebuilt from the parsed numbers instead of copied from the server's text, because
    // startDownload() makes it part of a file name.
    info.version = formatVersion((*version)[0], (*version)[1], (*version)[2], (*version)[3]);
    info.message = message.toString();
    // A bare file name resolves to the folder of the information file; a full address is used as
    // given. The scheme can be checked only after this step, since a relative name has none.
    info.package = infoUrl.resolved(QUrl(package));
    info.sha256 = sha;
    if (!isWebUrl(info.package))
        return std::nullopt;
    return info;
}

// The network manager and the timer are children of this object, so Qt deletes them after the
// destructor's cleanUp() has used them.
Updater::Updater(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_transferTimeoutMs(transferTimeoutMs),
      m_bound(new QTimer(this))
{
    m_bound->setSingleShot(true);
}

// The setting is in seconds and the result in milliseconds: "600" gives 600000. Text that is no
// number, zero and negative values give the default.
int Updater::downloadBoundMs()
{
    bool ok = false;
    const int seconds =
        ProgramPaths::configValue("VRN_UPDATE_DOWNLOAD_SECONDS", QStringLiteral("update/downloadSeconds"),
                                  QString::number(downloadBoundSeconds))
            .toInt(&ok);
    return ok && seconds > 0 ? seconds * 1000 : downloadBoundSeconds * 1000;
}

// Limits the current request as a whole and aborts with the given reason. The connected callback
// does nothing once the reply has been taken over by its finished handler.
void Updater::boundRequest(int ms, const QString& reason)
{
    // Drops the previous stage's callback; otherwise a package time-out would also run the one
    // with the information file's reason.
    m_bound->disconnect(this);
    connect(m_bound, &QTimer::timeout, this, [this, reason] {
        if (m_reply)
            abort(reason);
    });
    m_bound->start(ms);
}

// Does nothing between runs, so a late cancel has no effect.
void Updater::cancel()
{
    if (m_busy)
        abort(Reasons::cancelled, true);
}

// Uses cleanUp() and not abort(): a download or a tar still at work is stopped without signals or
// messages during shutdown.
Updater::~Updater()
{
    cleanUp();
}

// The application object owns the updater. QPointer turns null when that object deletes it, so a
// later call does not return a dangling reference.
Updater& Updater::instance()
{
    static QPointer<Updater> updater;
    if (!updater)
        updater = new Updater(QCoreApplication::instance());
    return *updater;
}

QString Updater::updateAddress()
{
    return ProgramPaths::configValue("VRN_UPDATE_URL", QStringLiteral("update/url"), defaultAddress);
}

// An address that is not a web address gives an empty URL, which check() recognises as invalid and
// reports.
QUrl Updater::informationFileUrl()
{
    QUrl url(updateAddress());
    if (!isWebUrl(url))
        return {};
    QString path = url.path();
    // With the slashes trimmed, a configured path "/base/" and "/base" lead to the same file,
    // without a double slash.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + informationPath);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// A handler set here takes the place of the dialog: it receives the server's message and returns
// whether the update is wanted.
void Updater::setOfferHandler(OfferHandler handler)
{
    m_offer = std::move(handler);
}

// The folder held in m_programDir, when there is one, takes precedence over the one the program
// reports.
QString Updater::programDir() const
{
    return m_programDir.isEmpty() ? ProgramPaths::programDir() : m_programDir;
}

QString Updater::downloadDir() const
{
    if (!m_downloadDir.isEmpty())
        return m_downloadDir;
    return qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache")) +
           QStringLiteral("/varnik/updates");
}

// False means that another run is under way and nothing was started. True does not promise a
// request: with a bad address the run has already been aborted and finished on return.
bool Updater::check(Mode mode)
{
    if (m_busy)
        return false;
    // Set before the wait window and the requests, so that a second call arriving during the run
    // is turned away.
    m_busy = true;
    m_mode = mode;
    m_offerTaken = false;
    m_info = {};
    showWait(true);
    const QUrl url = informationFileUrl();
    if (!url.isValid()) {
        abort(reasonText(Reasons::badAddress, updateAddress()));
        return true;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    // A cached copy could hide a version published since.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    // The file is small: reading stops once it is past its limit, however fast the server sends.
    m_reply->setReadBufferSize(maxInformationSize + 1);
    // The abort clears m_reply and disconnects it, so once the limit is passed the other signals
    // of this reply no longer arrive.
    const auto overLimit = [this, url](qint64 size) {
        if (size > maxInformationSize)
            abort(reasonText(Reasons::badInformation, url.toString()));
    };
    // total is the announced size, or -1 when the server gives none. Taking the larger value
    // refuses a file announced as too big before its body has been read.
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [overLimit](qint64 received, qint64 total) { overLimit(std::max(received, total)); });
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this, overLimit] { overLimit(m_reply->bytesAvailable()); });
    connect(m_reply, &QNetworkReply::finished, this, &Updater::onInformationFile);
    // The transfer time-out restarts with every byte: a server that trickles is bounded as a whole.
    boundRequest(m_transferTimeoutMs, reasonText(Reasons::timedOutInformation, url.toString()));
    return true;
}

void Updater::onInformationFile()
{
    // The reply is taken out of m_reply before anything else, so an abort() below does not cancel
    // a finished request. deleteLater() keeps it usable for the rest of the handler.
    m_bound->stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    // Tested before the general error, because a time-out is an error as well but has its own
    // text.
    if (timedOut(reply)) {
        abort(reasonText(Reasons::timedOutInformation, reply->url().toString()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        abort(reasonText(Reasons::noInformation, reply->url().toString(), reply->errorString()));
        return;
    }
    // The size is checked once more on the complete reply, so the parser is not given more than
    // the limit.
    const auto info = reply->bytesAvailable() > maxInformationSize
                          ? std::nullopt
                          : parseUpdateInfo(reply->readAll(), reply->url());
    if (!info) {
        abort(reasonText(Reasons::badInformation, reply->url().toString()));
        return;
    }
    m_info = *info;

    showWait(false); // every way on asks or tells the clerk something
    // An equal or older version on the server is no update. This is announced in either mode, but
    // the message box appears just for a check the clerk asked for.
    if (compareVersions(m_info.version, kfVersionInfo()) <= 0) {
        emit noUpdateAvailable();
        if (m_mode == Mode::Interactive)
            Messages::information(noUpdateText);
        finish();
        return;
    }
    const bool handled = !m_handledVersion.isEmpty() &&
                         compareVersions(m_info.version, m_handledVersion) <= 0 &&
                         (m_savedPackage.isEmpty() || QFile::exists(m_savedPackage));
    if (handled) {
        if (m_mode == Mode::Interactive)
            remindOfHandled();
        finish();
        return;
    }
    const bool accepted = m_offer ? m_offer(m_info.message) : offerDialog(m_info.message);
    if (!accepted) {
        finish();
        return;
    }
    // From here on failures are shown even when the check was automatic, since the clerk now
    // expects a result.
    m_offerTaken = true;
    startDownload();
}

void Updater::startDownload()
{
    const QString dir = downloadDir();
    if (!QDir().mkpath(dir)) {
        abort(reasonText(Reasons::noDownloadFolder, dir));
        return;
    }
    // The ending marks a download that has not been verified; onPackageFinished() removes it after
    // the checksum matches.
    m_package.setFileName(dir + QStringLiteral("/varnik-%1.tar.gz.part").arg(m_info.version));
    if (!m_package.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        abort(reasonText(Reasons::packageNotSaved, m_package.fileName(), m_package.errorString()));
        return;
    }
    m_hash.reset();
    // -1 equals no real percentage, so the call with 0 of 1 below does emit 0 and resets a bar
    // left over from an earlier run.
    m_percent = -1;
    showWait(true);
    onPackageProgress(0, 1);
    QNetworkRequest request(m_info.package);
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &Updater::onPackageData);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Updater::onPackageProgress);
    connect(m_reply, &QNetworkReply::finished, this, &Updater::onPackageFinished);
    // The transfer time-out restarts while data flows, so a slow but steady download is ended by
    // this limit instead.
    boundRequest(downloadBoundMs(), reasonText(Reasons::downloadTooLong, m_info.package.toString()));
}

// Runs for arriving data and once more from onPackageFinished() for the rest. It may abort, so
// that caller checks m_reply again afterwards.
void Updater::onPackageData()
{
    if (!m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (m_reply->error() != QNetworkReply::NoError)
        return; // the error page is no part of the package
    // The same bytes go to the hash and to the file, so the package need not be read again for the
    // checksum.
    m_hash.addData(chunk);
    if (m_package.write(chunk) != chunk.size()) {
        abort(reasonText(Reasons::packageNotSaved, m_package.fileName(), m_package.errorString()));
        return;
    }
}

void Updater::onPackageProgress(qint64 received, qint64 total)
{
    // The total is -1 when the server does not announce a size; the percentage then stays where it
    // is.
    if (total <= 0)
        return;
    // 512 of 2048 bytes give 25. The clamp keeps the value between 0 and 100 when more arrives
    // than was announced.
    const int percent = static_cast<int>(std::clamp<qint64>(received * 100 / total, 0, 100));
    if (percent != m_percent) {
        m_percent = percent;
        emit progress(percent);
    }
}

void Updater::onPackageFinished()
{
    if (!m_reply)
        return;
    onPackageData();
    if (!m_reply)
        return; // aborted while writing
    m_bound->stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (timedOut(reply)) {
        abort(reasonText(Reasons::timedOutPackage, reply->url().toString()));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        abort(reasonText(Reasons::noPackage, reply->url().toString(), reply->errorString()));
        return;
    }
    // QFile buffers its writes, so a full disk may show up only here; without this check it would
    // look like a wrong checksum.
    if (!m_package.flush()) {
        abort(reasonText(Reasons::packageNotSaved, m_package.fileName(), m_package.errorString()));
        return;
    }
    m_package.close();
    if (m_hash.result().toHex() != m_info.sha256) {
        abort(reasonText(Reasons::checksum, reply->url().toString()));
        return;
    }
    // "varnik-1.2.3.4.tar.gz.part" becomes "varnik-1.2.3.4.tar.gz".
    QString complete = m_package.fileName();
    complete.chop(5); // ".part"
    // QFile::rename does not overwrite, so a package left from an earlier attempt has to go first.
    // After the rename m_package carries the new name, which tar and the clean-up then use.
    QFile::remove(complete);
    if (!m_package.rename(complete)) {
        abort(reasonText(Reasons::packageNotSaved, complete, m_package.errorString()));
        return;
    }
    // Brings the bar to 100 even when the server announced no size.
    onPackageProgress(1, 1);
    if (programDirWritable()) {
        install();
        return;
    }
    showWait(false);
    // Both are set before the reminder: m_savedPackage selects its text and also exempts the file
    // from cleanUp().
    m_handledVersion = m_info.version;
    m_savedPackage = complete;
    emit packageSaved(complete);
    remindOfHandled();
    finish();
}

bool Updater::programDirWritable() const
{
    const QString dir = programDir();
    if (!QFileInfo(dir).isDir())
        return false;
    // Permission bits do not tell what root or a read-only mount allows; a real file does.
    QTemporaryFile probe(dir + QStringLiteral("/.update-probe-XXXXXX"));
    // The probe file is removed again when it goes out of scope.
    return probe.open();
}

QString Updater::stagingParent() const
{
    // Beside the program's folder where that is writable and on the same file system, so that every
    // file moves in by a rename; else a hidden folder inside it.
    const QString dir = QDir::cleanPath(programDir());
    // For a program folder at the root, the parent is the folder itself; the comparison below then
    // leaves the staging inside it.
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir && sameDevice(parent, dir) &&
        QTemporaryFile(parent + QStringLiteral("/.probe-XXXXXX")).open())
        return parent;
    return dir;
}

// Makes the staging folder and starts tar; the rest happens in onListed() and onInstalled(). The
// package is unpacked into "new", and putInPlace() later puts the replaced files into "old" beside
// it.
void Updater::install()
{
    QTemporaryDir staging(stagingParent() + QLatin1Char('/') + QFileInfo(programDir()).fileName() +
                          QStringLiteral(".update-XXXXXX"));
    if (!staging.isValid() || !QDir(staging.path()).mkpath(QStringLiteral("new"))) {
        abort(reasonText(Reasons::noStaging, staging.path(), staging.errorString()));
        return;
    }
    // This function returns while tar is still at work, so the folder must outlive the local
    // object. From here m_staging owns it, and onInstalled() or cleanUp() deletes it.
    staging.setAutoRemove(false);
    m_staging = staging.path();
    // The members' names are read before anything is unpacked: tar would strip a leading "/" and
    // unpack the rest.
    runTar({QStringLiteral("-tzf"), m_package.fileName(), QStringLiteral("--quoting-style=escape")},
           &Updater::onListed);
}

// Starts tar without blocking and calls done when it ends. The arguments go as a list with no
// shell between, so blanks in paths need no quoting.
void Updater::runTar(const QStringList& arguments, void (Updater::*done)())
{
    m_tar = new QProcess(this);
    m_tar->setProgram(QStringLiteral("tar"));
    m_tar->setArguments(arguments);
    connect(m_tar, &QProcess::finished, this, done);
    connect(m_tar, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start sends no finished signal, so the run would hang without
        // this. A crash does send finished and is dealt with in takeFinishedTar().
        if (error == QProcess::FailedToStart)
            abort(reasonText(Reasons::notUnpacked, m_package.fileName(), m_tar->errorString()));
    });
    m_tar->start();
}

// Returns the process for reading its output, or null after having called abort() itself; the
// caller then has nothing left to do but return.
QProcess* Updater::takeFinishedTar()
{
    QProcess* tar = m_tar;
    m_tar = nullptr;
    tar->deleteLater();
    if (tar->exitStatus() == QProcess::NormalExit && tar->exitCode() == 0)
        return tar;
    abort(reasonText(Reasons::notUnpacked, m_package.fileName(),
                     QString::fromLocal8Bit(tar->readAllStandardError())));
    return nullptr;
}

void Updater::onListed()
{
    QProcess* tar = takeFinishedTar();
    if (!tar)
        return;
    // Escaped names: one a line, whatever characters they hold.
    const QStringList names = QString::fromLocal8Bit(tar->readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& name : names)
        if (nameLeadsOut(name)) {
            abort(reasonText(Reasons::outsideName, name));
            return;
        }
    // With --no-same-owner the files belong to the user who runs the update, even for root, and
    // not to the owner recorded in the package.
    runTar({QStringLiteral("-xzf"), m_package.fileName(), QStringLiteral("--no-same-owner"),
            QStringLiteral("-C"), m_staging + QStringLiteral("/new")},
           &Updater::onInstalled);
}

void Updater::onInstalled()
{
    if (!takeFinishedTar())
        return;
    // tar has read the package to its end and checked its compression; what it wrote must be plain
    // files, links and folders.
    const QString unpacked = m_staging + QStringLiteral("/new");
    // Collects files and links as paths relative to the package. Folders are not listed, so an
    // empty one is not created in the program's folder.
    QStringList files;
    // Hidden takes in dot files, and System broken links and special files, which would otherwise
    // escape the checks below. Linked folders are not entered.
    QDirIterator it(unpacked, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = QDir(unpacked).relativeFilePath(entry.filePath());
        // Links are tested first because isFile() and isDir() look at what a link points to.
        if (entry.isSymLink()) {
            // A link keeps pointing inside the program's folder, and the program stays a file.
            const QString target = linkText(entry.filePath());
            const QString shown = relative + QStringLiteral(" -> ") + target;
            if (relative == programFileName) {
                abort(reasonText(Reasons::programLink, shown));
                return;
            }
            if (linkLeadsOut(relative, target)) {
                abort(reasonText(Reasons::outsideLink, shown));
                return;
            }
            files << relative;
        } else if (entry.isFile()) {
            files << relative;
        } else if (!entry.isDir()) {
            abort(reasonText(Reasons::notWhole, m_package.fileName(), relative));
            return;
        }
    }
    if (files.isEmpty()) {
        abort(reasonText(Reasons::notWhole, m_package.fileName()));
        return;
    }
    files.sort();
    // An empty result means success; otherwise it is the finished text for the clerk, and the
    // files have been moved back as far as possible.
    if (const QString failure = putInPlace(files); !failure.isEmpty()) {
        abort(failure);
        return;
    }
    QDir(m_staging).removeRecursively(); // the replaced files with it
    // Cleared because the folder is gone and the run no longer owns one.
    m_staging.clear();
    QFile::remove(m_package.fileName());
    m_handledVersion = m_info.version;
    // An empty path makes the reminder ask for a restart instead of naming a saved package.
    m_savedPackage.clear();
    showWait(false);
    // A failed log write is reported like any other database error; the files are in place already.
    guarded([] { user_history(logBefore + kfVersionInfo() + logAfter); });
    emit upgraded(m_info.version);
    remindOfHandled();
    finish();
}

// Moves the files in one at a time: the old one goes to "old", then the new one takes its place.
// The first failure ends the loop and the completed steps are undone. Returns an empty string on
// success, else the reason to show.
QString Updater::putInPlace(const QStringList& files)
{
    const QString program = QDir::cleanPath(programDir());
    const QString unpacked = m_staging + QStringLiteral("/new/");
    const QString previous = m_staging + QStringLiteral("/old/");
    struct Step
    {
        QString relative;
        bool replaced; // the old file went to previous
    };
    // Holds completed files only; one that fails halfway is put back at once inside the loop.
    QList<Step> done;
    QStringList madeFolders;
    QString failed, error;
    // The file that failed is not in done, so a failure to put it back needs its own flag to reach
    // the final message.
    bool putBackFailed = false;

    for (const QString& relative : files) {
        const QString target = program + QLatin1Char('/') + relative;
        // Missing folders on the way are made one by one, so that a failure removes just those.
        QStringList missing;
        // For "a/b/c.txt" with neither folder present this gives "a" and then "a/b": the walk goes
        // upwards and prepend() puts the outermost first, the order mkdir() needs.
        for (QString folder = QFileInfo(target).path(); folder != program && !pathTaken(folder);
             folder = QFileInfo(folder).path())
            missing.prepend(folder);
        bool made = true;
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder)) {
                made = false;
                break;
            }
            madeFolders << folder;
        }
        // The folder must be a real one: through a link the file would land somewhere else, and a
        // file in that position cannot hold it.
        if (!made || !isRealDir(QFileInfo(target).path())) {
            failed = relative;
            break;
        }
        bool replaced = false;
        if (pathTaken(target)) {
            // A folder of the program is never replaced by a file of the package.
            if (isRealDir(target) || !keepPermissions(target, unpacked + relative, &error) ||
                !QDir().mkpath(QFileInfo(previous + relative).path()) ||
                !movePath(target, previous + relative, &error)) {
                failed = relative;
                break;
            }
            replaced = true;
        }
        // The name is free by now, as whatever stood there has been moved to "old". If this move
        // fails, the old file returns straight away.
        if (!movePath(unpacked + relative, target, &error)) {
            if (replaced && !movePath(previous + relative, target))
                putBackFailed = true;
            failed = relative;
            break;
        }
        done << Step{relative, replaced};
    }
    if (failed.isEmpty())
        return {};

    // Everything back as it was, newest step first.
    bool restored = !putBackFailed;
    // The new file goes back to the staging folder first, which frees the name for the old one. A
    // failed step is noted and the loop goes on, so that as many files as possible return.
    for (auto step = done.crbegin(); step != done.crend(); ++step) {
        const QString target = program + QLatin1Char('/') + step->relative;
        if (!movePath(target, unpacked + step->relative))
            restored = false;
        else if (step->replaced && !movePath(previous + step->relative, target))
            restored = false;
    }
    // Newest first means inner folders before outer ones. rmdir() removes empty folders only, so
    // one that still holds something stays.
    for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder)
        QDir().rmdir(*folder);
    if (!restored) {
        // Makes the cleanUp() called by abort() leave the folder in place; the message names it so
        // that the old files can be found.
        m_keepStaging = true; // it holds the program's old files
        return reasonText(Reasons::notRestored, QDir::cleanPath(previous), failed);
    }
    return reasonText(Reasons::notPlaced, program,
                      error.isEmpty() ? failed : failed + QStringLiteral(": ") + error);
}

// The moves of putInPlace(), forward and back, pass through here. The error text is optional.
bool Updater::movePath(const QString& from, const QString& to, QString* error)
{
    return renamePath(from, to, error);
}

// Tells the clerk what is left to do: restart after an installation, or unpack the saved package
// by hand.
void Updater::remindOfHandled()
{
    if (m_savedPackage.isEmpty())
        Messages::information(restartText);
    else
        Messages::information(savedText + QLatin1Char('\n') + pathLine(m_savedPackage));
}

// Ends a run early. Everything is released before the message opens, so no reply or tar signal
// arrives while it is shown, and m_busy is cleared only afterwards by finish(). A cancel is shown
// as information, a failure as an error.
void Updater::abort(const QString& reason, bool cancelled)
{
    qWarning("update aborted: %s", qPrintable(reason));
    cleanUp();
    emit aborted(reason);
    // The clerk who asked or took the offer is told; the timer's own check that found nothing to
    // offer stays quiet.
    if (cancelled)
        Messages::information(reason);
    else if (m_mode == Mode::Interactive || m_offerTaken)
        Messages::error(reason);
    finish();
}

// The wait over the clerk's check: the clerk may cancel it.
struct Updater::Wait
{
    explicit Wait(Updater* updater) : window({}, [updater] { updater->cancel(); }) {}
    WaitWindow window;
    InputSetAside input;
};

// Showing has an effect just in an interactive run, and a second call keeps the window already
// open. Hiding may be repeated freely.
void Updater::showWait(bool shown)
{
    if (!shown)
        m_wait.reset();
    else if (m_mode == Mode::Interactive && !m_wait)
        m_wait = std::make_unique<Wait>(this);
}

void Updater::finish()
{
    showWait(false);
    // Forgetting the name keeps a later cleanUp() from deleting a package this run left on disk.
    m_package.setFileName(QString());
    // Cleared before the signal, so that a slot connected to finished() can start the next check.
    m_busy = false;
    emit finished();
}

// Releases what the current stage holds and may run at any stage, even with nothing open; both
// abort() and the destructor use it.
void Updater::cleanUp()
{
    showWait(false);
    m_bound->stop();
    if (m_reply) {
        // Disconnected first because abort() on a reply emits finished at once, which would run
        // the handler in the middle of the clean-up.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_tar) {
        // Likewise, a killed tar must not reach onListed() or onInstalled().
        m_tar->disconnect(this);
        m_tar->kill();
        // Gives the killed process up to a second to end, so that it is not still writing into the
        // staging folder while that is being deleted.
        m_tar->waitForFinished(1000);
        m_tar->deleteLater();
        m_tar = nullptr;
    }
    if (!m_staging.isEmpty()) {
        if (!m_keepStaging)
            QDir(m_staging).removeRecursively();
        m_staging.clear();
        // The flag applies to one folder; the next run deletes its staging as usual.
        m_keepStaging = false;
    }
    if (m_package.isOpen())
        m_package.close();
    // Neither a partial download nor an unverified or failed package is kept.
    if (!m_package.fileName().isEmpty() && m_package.fileName() != m_savedPackage)
        QFile::remove(m_package.fileName());
    m_package.setFileName(QString());
}

} // namespace vrn
