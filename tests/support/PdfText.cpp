/*
 * Runs pdftotext for a PDF's text and reduces text to normalised words, so that tests compare
 * words rather than their printed forms or spacing.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace vrn::test {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A failure only warns: whatever was printed is still returned, so a caller sees missing text
    // rather than a stop.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

QString pdfLayoutText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QStringList words(const QString& text)
{
    // Format characters such as direction marks and zero-width joiners go without leaving a gap,
    // so one inside a word does not split it.
    static const QRegularExpression marks(QStringLiteral("\\p{Cf}"));
    return text.normalized(QString::NormalizationForm_KC)
        .remove(marks)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList bareWords(const QString& text)
{
    static const QRegularExpression marks(QStringLiteral("\\p{Cf}"));
    static const QRegularExpression ends(QStringLiteral("^\\p{P}+|\\p{P}+$"));
    QStringList out;
    // A run's marks part words too: a reader may join the digits of one run to the next run's word.
    for (QString w : words(QString(text).replace(marks, QStringLiteral(" "))))
        if (!w.remove(ends).isEmpty())
            out << w;
    return out;
}

bool hasWords(const QString& text, const QString& expected)
{
    const QStringList found = words(text);
    // Order and repeats are ignored, and an expected text without words gives true.
    for (const QString& w : words(expected))
        if (!found.contains(w))
            return false;
    return true;
}

} // namespace vrn::test
