// The report templates filled, laid out and written to PDF, HTML and XLSX.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/Report.h"

using namespace vrn;

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void look();
};

void TestReport::look()
{
    for (const QString name : {"ashkhas", "malekin", "malekin2", "malekin3", "motaghaziyan", "soorat"}) {
        Report report(ReportForm::builtIn(name));
        QList<ReportRow> rows;
        for (int i = 1; i <= 5; ++i)
            rows.append({{"id_malekin", i}, {"name_malek", QStringLiteral("علی <b>رضایی</b>")}, {"fee_kol", 12500000},
                         {"name_ashkhas", "حسن"}, {"tell_ashkhas", "0912"}, {"address_melk", QString(300, QChar(0x0628))},
                         {"date", "1402/02/05"}, {"sharh_radif", "شرح"}, {"bed", 0}, {"bes", 2500}, {"open_ash", -1}});
        report.setRows(rows);
        report.writePdf("/tmp/printing/" + name + ".pdf");
        report.writeHtml("/tmp/printing/" + name + ".html");
    }
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
