// What the tests of a database server that is away share: the program's sentences for it, the short wait
// they set on the network, and a thaw for a stalled proxy that the program might wait for without end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QString>

#include "support/TcpProxy.h"

namespace vrn::test::ServerAway {

// The server refused, went away or did not answer: nothing of the act was stored.
inline const QString unreachable = QStringLiteral("ارتباط با سرور پایگاه داده برقرار نیست و چیزی از این کار "
                                                  "ذخیره نشد. پس از برقراری ارتباط دوباره تلاش کنید.");
// A write was sent and its answer lost: the server may have run it.
inline const QString mayBeStored =
    QStringLiteral("ارتباط با سرور پایگاه داده در میانه ذخیره قطع شد و معلوم نیست این کار ذخیره "
                   "شده باشد. پس از برقراری ارتباط، پیش از تکرار آن را بررسی کنید.");

// The wait on the network the tests set, in seconds.
constexpr int waitSeconds = 2;

// Sets the short wait for the connections opened from now on.
inline void shortenTheWait()
{
    qputenv("VRN_DB_WAIT_SECONDS", QByteArray::number(waitSeconds));
}

// The rows of a table, counted behind the program's back.
inline qint64 rowsOf(const QSqlDatabase& admin, const QString& table)
{
    QSqlQuery q(admin);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The lines of the user-action log, in order, read behind the program's back.
inline QStringList logLines(const QSqlDatabase& admin)
{
    QSqlQuery q(admin);
    q.exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

// Mends the proxy from another thread after a while, should the program wait for it without end; at
// once when this goes away.
class Thaw
{
public:
    explicit Thaw(TcpProxy& proxy, std::chrono::seconds after = std::chrono::seconds(12))
        : m_thread([this, &proxy, after] {
              std::unique_lock lock(m_mutex);
              m_wake.wait_for(lock, after, [this] { return m_cancelled; });
              proxy.mend();
          })
    {
    }
    ~Thaw()
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Thaw(const Thaw&) = delete;
    Thaw& operator=(const Thaw&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cancelled = false;
    std::thread m_thread;
};

} // namespace vrn::test::ServerAway
