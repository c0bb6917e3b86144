// The report preview: the print preview dialog with the exports of our own.
#include "common/Report.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Progress.h"
#include "common/XlsxSheet.h"

namespace vrn {
namespace {

ReportPreviewHandler* handler = nullptr;

// Adds an export action: a file name from the save dialog, then write(name).
void addExport(QPrintPreviewDialog* dialog, QToolBar* bar, const QString& text, const QString& filter,
               const QString& suffix, const std::function<void(const QString&, Progress&)>& write)
{
    QAction* action = bar ? bar->addAction(text) : new QAction(text, dialog);
    action->setObjectName(QStringLiteral("export_") + suffix);
    QObject::connect(action, &QAction::triggered, dialog, [=] {
        guarded(
            [&] {
                QString name = Dialogs::saveFileName(dialog, text, {}, filter);
                if (name.isEmpty())
                    return;
                if (!name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
                    name += QLatin1Char('.') + suffix;
                Progress progress(dialog);
                write(name, progress);
            },
            dialog);
    });
}

class DialogPreview : public ReportPreviewHandler
{
public:
    void show(const Report& report, QWidget* parent) override
    {
        QPrinter printer(QPrinter::HighResolution);
        report.setPageLayout(&printer);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowState(Qt::WindowMaximized);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
            guarded(
                [&] {
                    Progress progress(&dialog);
                    report.render(device, progress.callback());
                },
                &dialog);
        });
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
            preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
            preview->setZoomFactor(1.0);
        }
        QToolBar* bar = dialog.findChild<QToolBar*>();
        if (bar)
            bar->addSeparator();
        addExport(
            &dialog, bar, QStringLiteral("PDF"), QStringLiteral("PDF file (*.pdf)"), QStringLiteral("pdf"),
            [&](const QString& name, Progress& progress) { report.writePdf(name, progress.callback()); });
        addExport(&dialog, bar, QStringLiteral("HTML"), QStringLiteral("HTML file (*.html)"),
                  QStringLiteral("html"), [&](const QString& name, Progress&) { report.writeHtml(name); });
        addExport(&dialog, bar, QStringLiteral("XLSX"), QStringLiteral("Xlsx file (*.xlsx)"),
                  QStringLiteral("xlsx"), [&](const QString& name, Progress& progress) {
                      const int cut = report.writeXlsx(name, progress.callback());
                      if (cut > 0)
                          Messages::warning(XlsxSheet::cutMessage(cut), &dialog);
                  });
        dialog.exec();
    }
};

} // namespace

namespace ReportPreview {

void show(const Report& report, QWidget* parent)
{
    static DialogPreview dialog;
    (handler ? handler : static_cast<ReportPreviewHandler*>(&dialog))->show(report, parent);
}

void setHandler(ReportPreviewHandler* h)
{
    handler = h;
}

} // namespace ReportPreview
} // namespace vrn
