// A progress bar for a long rendering or export, shown after half a second.
#pragma once

#include <functional>
#include <memory>

#include <QProgressDialog>

namespace vrn {

class InputSetAside;

// While it lives, what the clerk types or clicks goes to its box alone (once shown) and to boxes opened
// meanwhile: a second press of the button that started the work is set aside, not run again inside it.
class Progress
{
public:
    // The box's title and text say what runs (by default, that the work is on its way).
    explicit Progress(QWidget* parent, const QString& title = {}, const QString& text = {});
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // (done, total) -> false once the user has cancelled.
    std::function<bool(int, int)> callback();
    // A wait of no count (an answer from another machine): the bar runs to and fro. Called while
    // waiting, it gives false once the user has cancelled.
    std::function<bool()> waiting();

private:
    std::unique_ptr<InputSetAside> m_input;
    QProgressDialog m_dialog;
};

} // namespace vrn
