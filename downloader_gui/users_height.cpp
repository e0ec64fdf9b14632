#include "downloader_gui/users_height.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

UsersHeight::UsersHeight(QWidget *window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
}

void UsersHeight::form_changed()
{
    if (users_ < 0 || !window_->isVisible() || window_->isMaximized() || window_->isFullScreen())
        return;
    // The window's new minimum first: Qt grows a window below it by itself.
    if (window_->layout())
        window_->layout()->activate();
    own_ = std::max(users_, window_->minimumSizeHint().height());
    if (window_->height() != own_)
        window_->resize(window_->width(), own_);
}

bool UsersHeight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Resize) {
        // A platform may report a resize asked for here only later: known by its height.
        const int height = static_cast<QResizeEvent *>(event)->size().height();
        if (users_ < 0 ||
            (height != own_ && height != std::max(users_, window_->minimumSizeHint().height())))
            users_ = height;
    }
    return QObject::eventFilter(watched, event);
}
