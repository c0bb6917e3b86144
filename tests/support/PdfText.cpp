#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace vrn::test {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

QStringList words(const QString& text)
{
    static const QRegularExpression marks(QStringLiteral("\\p{Cf}"));
    return text.normalized(QString::NormalizationForm_KC)
        .remove(marks)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool hasWords(const QString& text, const QString& expected)
{
    const QStringList found = words(text);
    for (const QString& w : words(expected))
        if (!found.contains(w))
            return false;
    return true;
}

} // namespace vrn::test
