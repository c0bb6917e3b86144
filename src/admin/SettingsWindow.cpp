/*
 * Builds the common window frame and routes its handlers through shared guards. A derived
 * constructor adds its rows and buttons, wires them with onClick or onSave, and ends with fixSize,
 * which measures what the layouts hold by then. Each show that the program itself causes runs
 * load() through reload(). What load() passes to keepShownKeys is the snapshot that changedKeys
 * later compares with the fields.
 */
#include "admin/SettingsWindow.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Modal.h"
#include "common/DigitsValidator.h"
#include "common/HandlerGuard.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/RecordEdit.h"
#include "common/RightsGuard.h"

namespace vrn {

SettingsNotices& SettingsNotices::instance()
{
    static SettingsNotices notices;
    return notices;
}

SettingsWindow::SettingsWindow(const QString& caption, const QString& closeQuestion, QWidget* parent)
    : QWidget(parent), m_body(new QVBoxLayout(this)), m_form(new QFormLayout)
{
    applyWindowHabits(this, WindowKind::Normal);
    // Fixed border: title, system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    m_form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_body->addLayout(m_form);
    installWindowKeys(this, closeQuestion.isEmpty() ? EscKey::Close : EscKey::AskThenClose, closeQuestion);
}

void SettingsWindow::execModal()
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    vrn::execModal(this);
}

bool SettingsWindow::reload()
{
    // The flag is overwritten on every call, so a failed load also clears the true left by an
    // earlier show.
    m_loaded = run([this] { load(); });
    return m_loaded;
}

bool SettingsWindow::run(const std::function<void()>& body)
{
    return guarded(body, this);
}

void SettingsWindow::onClick(QAbstractButton* button, const std::function<void()>& body)
{
    connect(button, &QAbstractButton::clicked, this, [this, body] { run(body); });
}

void SettingsWindow::onSave(QAbstractButton* button, const std::function<void()>& body)
{
    connect(button, &QAbstractButton::clicked, this, [this, body] { RightsGuard::acting(body, this); });
}

void SettingsWindow::clickOnF5(QAbstractButton* button)
{
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, button, &QAbstractButton::click);
}

QLineEdit* SettingsWindow::makeEdit(const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit* SettingsWindow::addField(const QString& name, const QString& label, int maxLength)
{
    QLineEdit* edit = makeEdit(name, maxLength);
    m_form->addRow(label, edit);
    return edit;
}

void SettingsWindow::digitsOnly(QLineEdit* edit)
{
    // setValidator does not take ownership; as the validator's parent, the edit deletes it.
    edit->setValidator(new DigitsValidator(edit));
}

void SettingsWindow::fixSize(QSize designed)
{
    // The larger value wins in each dimension: a hint of 700 x 300 against a designed 658 x 319
    // gives 700 x 319.
    setFixedSize(sizeHint().expandedTo(designed));
}

Row SettingsWindow::changedKeys(const Row& keys) const
{
    return changedColumns(m_shownKeys, keys);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window system also sends show events, as when a minimised window is restored; loading
    // then would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    reload();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace vrn
