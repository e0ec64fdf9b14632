#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

// The log: a read-only text area that keeps up with a tool writing as fast as it can.
// A line that comes after a quiet frame goes into the text, is scrolled into view and painted
// at once. Lines that follow within the same frame wait and go in with the next frame, in one
// piece: the screen could not show them one by one anyway, and the text takes many lines at
// once for a fraction of what it costs one by one. Whatever the user does to the log brings
// the waiting lines in first.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);

    // A new paragraph at the end, as appendPlainText makes it.
    void append_line(const QString &line);
    // Empties the text, lines that wait for the frame included.
    void clear_log();
    // Puts the lines that wait for the frame into the text, scrolls to the end and paints.
    void show_waiting_lines();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void bring_in_before(const QEvent *event);

    QString waiting_;
    bool text_empty_after_waiting_ = true;
    QElapsedTimer last_shown_;
    QTimer next_frame_;
};
