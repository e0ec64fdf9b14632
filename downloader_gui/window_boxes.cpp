/*
 * Runs modal message boxes that live on the stack of the call that shows them, and keeps track of
 * the open one so that close_open can end its loop from outside.
 */
#include "downloader_gui/window_boxes.h"

#include <QMessageBox>

void WindowBoxes::show(BoxKind kind, const QString &title, const QString &text)
{
    const QMessageBox::Icon icon = kind == BoxKind::warning ? QMessageBox::Warning
                                   : kind == BoxKind::error ? QMessageBox::Critical
                                                            : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent_);
    // The QPointer turns null when the box is destroyed on return, so close_open then does
    // nothing.
    open_ = &box;
    box.exec();
}

bool WindowBoxes::ask(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    box.setDefaultButton(QMessageBox::Ok);
    open_ = &box;
    return box.exec() == QMessageBox::Ok;
}

void WindowBoxes::close_open()
{
    if (open_)
        open_->done(QMessageBox::Ok);
}
