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
    // While true, boxes are recorded but left open.
    bool hold_open = false;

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
            if (box == held_)
                return;
            seen.append({box->icon(), box->windowTitle(), box->text()});
            if (hold_open)
                held_ = box;
            else
                box->button(QMessageBox::Ok)->click();
        } else if (on_dialog) {
            on_dialog(modal);
        }
    }

    QTimer timer_;
    QMessageBox *held_ = nullptr;
};
