/*
 * Drives the window's batch mode through its inputs: the links file, the download folder and the
 * button that empties the form. The browse tests click the real buttons, and a callback in
 * ModalBoxes answers the dialog through answer_file_dialog. That callback must be set before the
 * click, because the dialog opens and closes within it. Message boxes are collected in `seen`
 * instead. Results are read from the window's values and from the widgets that show them, so that
 * the two are known to agree.
 */
#include "downloader_gui/log_view.h"
#include "downloader_gui/youtube_downloader_gui.h"
#include "tests/support/fixture_file.h"
#include "tests/support/modal_boxes.h"
#include "tests/support/window_fixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the full path, so that a test can write a file and use it in one expression. The
// two-argument call inside is another function: this overload hides its name here, and it is found
// through the types of its arguments.
QString write_file(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    write_file(path, bytes);
    return path;
}

QStringList rows_of(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

// Answers a file dialog as a user would: types the name and presses its accept button,
// or presses Cancel when `choice` is empty.
void answer_file_dialog(QWidget *modal, const QString &choice, QString *seen_title = nullptr,
                        QStringList *seen_filters = nullptr, QString *seen_folder = nullptr)
{
    // Any other modal widget is left unanswered, and the caller's strings keep their values.
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog)
        return;
    // What the dialog shows is read before a button is pressed, since the press ends the dialog.
    if (seen_title)
        *seen_title = dialog->windowTitle();
    if (seen_filters)
        *seen_filters = dialog->nameFilters();
    if (seen_folder)
        *seen_folder = dialog->directory().absolutePath();
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (choice.isEmpty()) {
        buttons->button(QDialogButtonBox::Cancel)->click();
        return;
    }
    // This is the object name inside Qt's own file dialog. A native dialog has no such child, so
    // the tests depend on Qt's being used.
    dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(choice);
    // button() gives null for a standard button the box doesn't hold, which tells a dialog that
    // opens from one that saves.
    QPushButton *accept = buttons->button(QDialogButtonBox::Open);
    if (!accept)
        accept = buttons->button(QDialogButtonBox::Save);
    accept->click();
}

} // namespace

// Qt Test runs the private slots in the order declared. broken_files_data is no test of its own:
// it fills the table, and broken_files runs once for each row.
class TestUrlInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browse_file_loads_the_chosen_file();
    void browse_file_cancelled_changes_nothing();
    void broken_files_data();
    void broken_files();
    void browse_folder();
    void clear_fields_empties_the_form();
};

void TestUrlInput::browse_file_loads_the_chosen_file()
{
    QTemporaryDir dir;
    const QString path = write_file(
        dir, u"links.txt"_s,
        "# my list\nhttps://youtu.be/aaa\n\n  nonsense  \r\nhttps://www.youtube.com/watch?v=bbb"_ba);
    WindowFixture window(true);
    ModalBoxes modals;
    QString title;
    QStringList filters;
    modals.on_dialog = [&](QWidget *modal) { answer_file_dialog(modal, path, &title, &filters); };
    QTest::mouseClick(window.gui->form.browse_file_btn, Qt::LeftButton);

    QCOMPARE(title, u"Select Links File"_s);
    QCOMPARE(filters, (QStringList{u"Text files (*.txt)"_s, u"All files (*.*)"_s}));
    QCOMPARE(window.gui->form.file_entry->text(), path);
    QCOMPARE(window.gui->loaded_urls,
             (QStringList{u"https://youtu.be/aaa"_s, u"https://www.youtube.com/watch?v=bbb"_s}));
    QCOMPARE(
        rows_of(window.gui->form.urls_listbox),
        (QStringList{u"1. https://youtu.be/aaa"_s, u"2. https://www.youtube.com/watch?v=bbb"_s}));
    QCOMPARE(window.log(), (QStringList{u"Warning: Invalid URL on line 4: nonsense"_s,
                                        u"Loaded 2 valid URLs from file"_s}));
    QCOMPARE(window.gui->status_var.get(), u"Loaded 2 URLs"_s);
    QVERIFY(modals.seen.isEmpty());

    // The list survives a trip to single mode and back.
    QTest::mouseClick(window.gui->form.single_radio, Qt::LeftButton);
    QTest::mouseClick(window.gui->form.batch_radio, Qt::LeftButton);
    QCOMPARE(window.gui->form.urls_listbox->count(), 2);
}

void TestUrlInput::browse_file_cancelled_changes_nothing()
{
    WindowFixture window(true);
    // Values from an earlier choice, so that a cancelled dialog that overwrote them with nothing
    // would show.
    window.gui->file_path_var.set(u"/earlier/links.txt"_s);
    window.gui->loaded_urls = {u"https://youtu.be/earlier"_s};
    ModalBoxes modals;
    // Without this flag the test would also pass if the button opened no dialog.
    bool asked = false;
    modals.on_dialog = [&](QWidget *modal) {
        asked = true;
        answer_file_dialog(modal, QString());
    };
    QTest::mouseClick(window.gui->form.browse_file_btn, Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(window.gui->file_path_var.get(), u"/earlier/links.txt"_s);
    QCOMPARE(window.gui->loaded_urls, QStringList{u"https://youtu.be/earlier"_s});
    // An empty log splits into one empty string, not into an empty list.
    QCOMPARE(window.log(), QStringList{QString()});
}

void TestUrlInput::broken_files_data()
{
    QTest::addColumn<QString>("name"); // a file written with the bytes, or a path to make
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // The offset counts from 0 over the whole file: the first line takes bytes 0 to 20 with its
    // newline, "caf" takes 21 to 23, and the bad byte is 24.
    QTest::newRow("not UTF-8") << u"latin1.txt"_s << "https://youtu.be/aaa\ncaf\xE9\n"_ba
                               << u"invalid UTF-8 at byte offset 24"_s;
    QTest::newRow("missing") << u"missing.txt"_s << QByteArray() << u"No such file or directory"_s;
    QTest::newRow("a folder") << u"."_s << QByteArray() << u"Is a directory"_s;
    // good.txt is the regular file that broken_files writes first, used here as if it were a
    // folder.
    QTest::newRow("through a regular file")
        << u"good.txt/inside.txt"_s << QByteArray() << u"Not a directory"_s;
}

void TestUrlInput::broken_files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString good = write_file(dir, u"good.txt"_s, "https://youtu.be/aaa\n"_ba);
    // Empty bytes mean that nothing is written and only the path is formed, so a row can't
    // describe an empty file.
    const QString path = bytes.isEmpty() ? dir.filePath(name) : write_file(dir, name, bytes);
    WindowFixture window(true);
    // A good file loads first, which shows that a later failure comes from the path under test.
    // Clearing then empties the list and the log, so what is found afterwards is from the failed
    // load alone.
    window.gui->load_urls_from_file(good);
    QCOMPARE(window.gui->loaded_urls.size(), 1);
    window.gui->clear_fields();
    window.gui->status_var.set(u"before"_s);

    ModalBoxes modals;
    window.gui->load_urls_from_file(path);
    QCOMPARE(modals.seen.size(), 1);
    QCOMPARE(modals.seen.first().icon, QMessageBox::Critical);
    QCOMPARE(modals.seen.first().title, u"Error"_s);
    QCOMPARE(modals.seen.first().text, u"Failed to load file: "_s + error);
    QCOMPARE(window.log(), QStringList{u"Error loading file: "_s + error});
    QVERIFY(window.gui->loaded_urls.isEmpty());
    QCOMPARE(window.gui->form.urls_listbox->count(), 0);
    // The status set beforehand is still there: a failed load reports in the box and the log only.
    QCOMPARE(window.gui->status_var.get(), u"before"_s);
}

void TestUrlInput::browse_folder()
{
    QTemporaryDir dir;
    // A folder dialog opens in, and accepts, only folders that exist.
    QVERIFY(QDir(dir.path()).mkpath(u"start"_s));
    QVERIFY(QDir(dir.path()).mkpath(u"chosen"_s));
    WindowFixture window(true);
    const QString start = dir.filePath(u"start"_s);
    window.gui->download_folder.set(start);

    ModalBoxes modals;
    QString folder_shown;
    // The first round cancels, and notes that the dialog started in the current download folder.
    modals.on_dialog = [&](QWidget *modal) {
        answer_file_dialog(modal, QString(), nullptr, nullptr, &folder_shown);
    };
    QTest::mouseClick(window.gui->form.browse_folder_btn, Qt::LeftButton);
    QCOMPARE(folder_shown, start);
    QCOMPARE(window.gui->download_folder.get(), start);

    const QString chosen = dir.filePath(u"chosen"_s);
    // The second round puts a new callback in the same watcher and accepts a folder; the value and
    // its field must both follow.
    modals.on_dialog = [&](QWidget *modal) { answer_file_dialog(modal, chosen); };
    QTest::mouseClick(window.gui->form.browse_folder_btn, Qt::LeftButton);
    QCOMPARE(window.gui->download_folder.get(), chosen);
    QCOMPARE(window.gui->form.folder_entry->text(), chosen);
}

void TestUrlInput::clear_fields_empties_the_form()
{
    QTemporaryDir dir;
    WindowFixture window(true);
    window.gui->url_var.set(u"https://youtu.be/abc"_s);
    window.gui->file_path_var.set(write_file(dir, u"l.txt"_s, "https://youtu.be/aaa\n"_ba));
    window.gui->load_urls_from_file(window.gui->file_path_var.get());
    window.gui->progress_var.set(42.0);
    window.gui->download_folder.set(u"/kept"_s);
    QTest::mouseClick(window.gui->form.audio_radio, Qt::LeftButton);

    QTest::mouseClick(window.gui->form.clear_btn, Qt::LeftButton);
    QCOMPARE(window.gui->form.url_entry->text(), QString());
    QCOMPARE(window.gui->form.file_entry->text(), QString());
    QVERIFY(window.gui->loaded_urls.isEmpty());
    QCOMPARE(window.gui->form.urls_listbox->count(), 0);
    QCOMPARE(window.log(), QStringList{QString()});
    QCOMPARE(window.gui->progress_var.get(), 0.0);
    QCOMPARE(window.gui->status_var.get(), u"Ready to download"_s);
    // Folder, type and mode are the user's settings, not input for one run, so clearing leaves
    // them as they were.
    QCOMPARE(window.gui->download_folder.get(), u"/kept"_s);
    QCOMPARE(window.gui->download_type.get(), DownloadType::audio);
    QVERIFY(window.gui->batch_mode.get());

    // Both actions ask for a links file again.
    ModalBoxes modals;
    QTest::mouseClick(window.gui->form.download_btn, Qt::LeftButton);
    QTest::mouseClick(window.gui->form.formats_btn, Qt::LeftButton);
    // One warning for each button, and no third box from anything started after it.
    QCOMPARE(modals.seen.size(), 2);
    for (const ModalBoxes::Seen &box : modals.seen) {
        QCOMPARE(box.title, u"Warning"_s);
        QCOMPARE(box.text, u"Please load a file with URLs first"_s);
    }
}

// QTEST_MAIN creates the QApplication that widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUrlInput)
#include "test_url_input.moc"
