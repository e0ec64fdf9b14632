#pragma once

class QWidget;

// SIGTERM (logout, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal closed) close the
// window as the user would, so that every tool is ended before the program goes. The
// handler only writes to a pipe; the UI thread reads it. Nothing on Windows, where the
// job objects end the tools with the program.
void close_on_termination_signals(QWidget *window);
