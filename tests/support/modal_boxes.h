#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Watches for modal dialogs from a timer, as a user would see them: message boxes are
// recorded and closed with their own OK button; any other dialog goes to `on_dialog`.
class ModalBoxes : public QObject {
public:
    struct Seen {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    QList<Seen> seen;
    std::function<void(QWidget *)> on_dialog;
    // Called while a box is open, before it is closed; false leaves it open (the callback
    // has seen to it). The box's nested event loop runs meanwhile, so that is where a
    // test looks at the window while a box keeps a background run waiting.
    std::function<bool(QMessageBox *)> before_closing;

    ModalBoxes()
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &ModalBoxes::poll);
        timer_.start();
    }

    QString last_text() const { return seen.isEmpty() ? QString() : seen.last().text; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box == left_open_)
                return;
            seen.append({box->icon(), box->windowTitle(), box->text()});
            if (before_closing && !before_closing(box))
                left_open_ = box;
            else
                box->button(QMessageBox::Ok)->click();
        } else if (on_dialog) {
            on_dialog(modal);
        }
    }

    QTimer timer_;
    QMessageBox *left_open_ = nullptr;
};
