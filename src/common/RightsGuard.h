// The one rights check where guarded windows open and act: the logged-in account's right, read anew.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace vrn::RightsGuard {

// What a user without the right is told.
extern const QString refusal;

// Reads whether the logged-in account holds a right as the database has it now; the program installs
// the users' store at start-up (and the tests' database fixture does the same). Without one, every
// guarded right is refused.
void setRightReader(std::function<bool(const QString& right)> reader);

// Whether the logged-in account holds right as the database has it now (an account that no longer
// exists holds none; an empty right needs none). A refusal, or a failure to read the right, is shown
// over parent.
bool allows(const QString& right, QWidget* parent = nullptr);
// The same without a word: false also when the right cannot be read.
bool holds(const QString& right);
// The same for the right a window class stands behind in the rights map.
bool allowsWindow(const QString& windowClass, QWidget* parent = nullptr);
template <typename W> bool allowsWindow(QWidget* parent = nullptr)
{
    return allowsWindow(QString::fromLatin1(W::staticMetaObject.className()), parent);
}

// Runs a save, edit, delete, post or send of a window as the handler guard does, after the check of
// the right the window stands behind. False when refused or when body failed.
bool acting(const std::function<void()>& body, QWidget* window);

// Makes a hook that opens windowClass check its right before it opens anything.
template <typename... Args> void guardOpening(std::function<void(Args...)>& hook, const QString& windowClass)
{
    if (!hook)
        return;
    hook = [open = hook, windowClass](Args... args) {
        if (allowsWindow(windowClass))
            open(args...);
    };
}

} // namespace vrn::RightsGuard
