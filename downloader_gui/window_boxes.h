#pragma once

#include "jobs/run_host.h"

#include <QPointer>

class QMessageBox;
class QString;
class QWidget;

// The window's modal boxes: each returns once the user has closed it. The one open is
// closed from outside when the window closes, so that no box outlives it. UI thread only.
class WindowBoxes {
public:
    explicit WindowBoxes(QWidget *parent) : parent_(parent) {}

    // One button to close it.
    void show(BoxKind kind, const QString &title, const QString &text);
    // OK and Cancel; true for OK.
    bool ask(const QString &title, const QString &text);
    void close_open();

private:
    QWidget *parent_;
    QPointer<QMessageBox> open_;
};
