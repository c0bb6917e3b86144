// The program's self-update: information file, offer, download, checksum and install.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QProcess;
class QTimer;

namespace vrn {

// major.minor.release.build
using VersionNumber = std::array<quint16, 4>;

// Four dot-separated numbers of 0..65535; nothing for any other text.
std::optional<VersionNumber> parseVersion(const QString& text);
// Negative, zero or positive as a is older than, the same as or newer than b; compared number by
// number. A text that is no version counts as 0.0.0.0.
int compareVersions(const QString& a, const QString& b);

// What the update server publishes at <address>/update/AutoUpgraderPro.inf, a JSON object:
//   {"version": "2.0.10.0", "message": "...", "package": "varnik-2.0.10.0.tar.gz", "sha256": "<hex>"}
// The package URL may be relative to the information file.
struct UpdateInfo
{
    QString version;
    QString message;
    QUrl package;
    QByteArray sha256; // lower-case hex
};

// Nothing when the file is not a complete, well-formed description.
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray& data, const QUrl& infoUrl);

// Checks for, downloads and installs a newer version. Everything runs on the GUI thread's event loop:
// the network and tar work asynchronously and report back through signals.
class Updater : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Interactive, // the update window's button: says so when there is nothing new
        Silent       // the main window's timer: quiet when there is nothing new
    };
    // Shows the offer for a newer version with the information file's message; true goes on.
    using OfferHandler = std::function<bool(const QString& message)>;

    explicit Updater(QObject* parent = nullptr);
    ~Updater() override;

    // The program-wide updater.
    static Updater& instance();

    // The server: $VRN_UPDATE_URL, else update/url of the settings file, else the built-in address.
    static QString updateAddress();
    static QUrl informationFileUrl();

    // Starts a check; false when one is already under way.
    bool check(Mode mode);
    bool isBusy() const { return m_busy; }

    // An empty handler restores the offer dialog.
    void setOfferHandler(OfferHandler handler);
    // The folder the package updates; empty means the program's own folder.
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString programDir() const;
    // Where downloaded packages are kept; empty means the user's cache folder.
    void setDownloadDir(const QString& dir) { m_downloadDir = dir; }
    QString downloadDir() const;
    // How long a download may go without data before it is given up.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    // How long the package's whole download may take, however the data trickles in:
    // $VRN_UPDATE_DOWNLOAD_SECONDS, else update/downloadSeconds of the settings file, else 30 minutes.
    static int downloadBoundMs();

    // Ends the check, download or unpacking under way (the wait window's "انصراف"): nothing is installed,
    // no partial package is kept, and the clerk is told.
    void cancel();

protected:
    // Renames within one file system, never a copy; the reason of a failure in error.
    virtual bool movePath(const QString& from, const QString& to, QString* error = nullptr);

signals:
    // Percent of the current download, 0..100.
    void progress(int percent);
    // The check, download or install failed; nothing was installed. Told in a message box as well when
    // the clerk asked or took the offer. Where replaced files could not all be put back, the reason
    // names the folder that keeps them.
    void aborted(const QString& reason);
    // The server offers nothing newer than the running version.
    void noUpdateAvailable();
    // The new version's files are in the program folder; a restart runs them.
    void upgraded(const QString& version);
    // The program folder is not writable: the package was kept at path for the user to install.
    void packageSaved(const QString& path);
    // The check has ended, whatever its outcome.
    void finished();

private:
    void onInformationFile();
    void startDownload();
    // Ends the request under way once ms have passed since it started.
    void boundRequest(int ms, const QString& reason);
    void onPackageData();
    void onPackageProgress(qint64 received, qint64 total);
    void onPackageFinished();
    void install();
    void runTar(const QStringList& arguments, void (Updater::*done)());
    // The tar that has finished, or null when it failed (the update is then aborted).
    QProcess* takeFinishedTar();
    void onListed();
    void onInstalled();
    QString stagingParent() const;
    // Moves the unpacked files into the program's folder, or puts back every file moved when one
    // cannot go; returns the reason of a failure, empty when all are in place.
    QString putInPlace(const QStringList& files);
    void abort(const QString& reason, bool cancelled = false);
    // The wait window over the clerk's own check while the server is asked or the package comes.
    void showWait(bool shown);
    void finish();
    void cleanUp();
    bool programDirWritable() const;
    // Repeats what the user was told of a version already handled in this run.
    void remindOfHandled();

    QNetworkAccessManager* m_network;
    OfferHandler m_offer;
    QString m_programDir;
    QString m_downloadDir;
    int m_transferTimeoutMs;

    bool m_busy = false;
    Mode m_mode = Mode::Silent;
    bool m_offerTaken = false; // the clerk chose to download this check's version
    UpdateInfo m_info;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_bound;
    QPointer<QProcess> m_tar;
    QFile m_package;
    QString m_staging;          // the unpacked package ("new") and the files it replaces ("old")
    bool m_keepStaging = false; // a failed move could not put every old file back
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    int m_percent = -1;
    struct Wait;
    std::unique_ptr<Wait> m_wait;

    // The newest version installed or downloaded in this run, so that a check does not fetch it
    // again before the restart.
    QString m_handledVersion;
    QString m_savedPackage; // set when that version could not be installed
};

} // namespace vrn
