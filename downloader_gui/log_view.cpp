#include "downloader_gui/log_view.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qint64 frame_ms = 16;

bool reaches_the_text(const QEvent *event)
{
    // Selecting, copying and scrolling act on every line logged so far.
    return event->type() == QEvent::FocusIn || event->isInputEvent();
}

} // namespace

LogView::LogView(QWidget *parent) : QPlainTextEdit(parent)
{
    // Read-only, yet selectable and scrollable by keyboard; Tab moves on instead of typing.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    next_frame_.setSingleShot(true);
    connect(&next_frame_, &QTimer::timeout, this, &LogView::show_waiting_lines);
}

void LogView::append_line(const QString &line)
{
    // The same paragraphs appendPlainText would make: a separator before every line but
    // the first of an empty text, where an empty line leaves the text empty.
    if (waiting_.isEmpty())
        text_empty_after_waiting_ = document()->isEmpty();
    if (!text_empty_after_waiting_)
        waiting_ += u'\n';
    waiting_ += line;
    if (!line.isEmpty())
        text_empty_after_waiting_ = false;

    if (!last_shown_.isValid() || last_shown_.elapsed() >= frame_ms)
        show_waiting_lines();
    else if (!next_frame_.isActive())
        next_frame_.start(int(frame_ms - last_shown_.elapsed()));
}

void LogView::clear_log()
{
    waiting_.clear();
    next_frame_.stop();
    clear();
}

void LogView::show_waiting_lines()
{
    next_frame_.stop();
    if (!waiting_.isEmpty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(waiting_);
        // Keeps the buffer: freeing and growing it again each frame costs more than the lines.
        waiting_.truncate(0);
    }
    QScrollBar *scroll = verticalScrollBar();
    scroll->setValue(scroll->maximum());
    // repaint(), not update(): during a long step on the UI thread no paint event would be
    // delivered, and the log would stand still while lines arrive.
    viewport()->repaint();
    last_shown_.start();
}

bool LogView::event(QEvent *event)
{
    bring_in_before(event);
    return QPlainTextEdit::event(event);
}

bool LogView::viewportEvent(QEvent *event)
{
    bring_in_before(event);
    return QPlainTextEdit::viewportEvent(event);
}

void LogView::bring_in_before(const QEvent *event)
{
    if (!waiting_.isEmpty() && reaches_the_text(event))
        show_waiting_lines();
}
