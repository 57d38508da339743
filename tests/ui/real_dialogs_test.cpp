// The Qt dialogs behind the window, once each, beside the scripted ones of the other tests: the
// file dialog's filters, the folder it opens in and the name the export proposes, a dismissed
// dialog, and the message box with its title, text, icon and one OK button, each shown modal
// over the window, offscreen, and answered here as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/byte_image.h"
#include "support/from_path.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/qt_file_dialog.h"
#include "ui/qt_message_dialog.h"
#include "ui/qt_progress_dialog.h"

namespace kerbwise::testing {
namespace {

// Answers the modal dialogs of one kind as they show, from within the loop in which each waits
// for its answer, in the order given. A dialog that an answer leaves open, as when one of its
// checks fails, or that shows with no answer left, is dismissed, so that no test waits on it.
template <typename Dialog>
class Answers {
 public:
  using Answer = std::function<void(Dialog&)>;

  Answers() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      const QPointer<Dialog> dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (answers_.empty()) {
        ++unasked_;
      } else {
        const Answer answer = answers_.front();
        answers_.erase(answers_.begin());
        answer(*dialog);
      }
      if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    poll_.start(10);
  }

  void Then(Answer answer) { answers_.push_back(std::move(answer)); }
  bool AllGiven() const { return answers_.empty(); }
  int Unasked() const { return unasked_; }

 private:
  QTimer poll_;
  std::vector<Answer> answers_;
  int unasked_ = 0;
};

// A click on the file dialog's button of that role: Open or Save, or Cancel.
void ClickButton(QFileDialog& dialog, QDialogButtonBox::ButtonRole role) {
  const auto* box = dialog.findChild<QDialogButtonBox*>();
  QVERIFY(box != nullptr);
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) != role) continue;
    // The dialog enables Open once its list of the folder, read in the background, holds the
    // file.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
    QTest::mouseClick(button, Qt::LeftButton);
    return;
  }
  QFAIL("no such button");
}

bool SameFolder(const QString& a, const std::filesystem::path& b) {
  return QFileInfo(a) == QFileInfo(FromPath(b));
}

}  // namespace

class RealDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void theCommandsShowTheRealDialogs();
};

void RealDialogsTest::theCommandsShowTheRealDialogs() {
  const TempDir dir;
  const auto wrongKind = dir.Write("bad.trk", ByteImage{}.Text("kart").Word(3000).Word(0).bytes);
  const auto track = dir.Write("track1.trk", TrackFile(1000 * 19685).bytes);
  const auto object =
      dir.Write("track1.3do", TrackObjectFile().Fill(24).FbBlock(SampleRecordWords(3)).bytes);
  const auto noBlock = dir.Write("empty.3do", TrackObjectFile().Fill(64, 0).bytes);
  FbWorkspace workspace;
  QtFileDialog files;
  QtMessageDialog messages;
  QtProgressDialog progress;
  MainWindow window(workspace, files, messages, progress);
  messages.ShowOver(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  if (!QTest::qWaitForWindowActive(&window)) QApplication::setActiveWindow(&window);
  auto click = [&](const char* button) {
    QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
  };
  auto caption = [&](const char* label) { return window.findChild<QLabel*>(label)->text(); };

  Answers<QFileDialog> fileDialogs;
  Answers<QMessageBox> messageBoxes;
  QStringList folders;  // where each file dialog opened
  auto choose = [&](const std::filesystem::path& path, const QString& filter) {
    return [&folders, path, filter](QFileDialog& dialog) {
      folders << dialog.directory().absolutePath();
      QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
      QCOMPARE(dialog.nameFilters(), QStringList{filter});
      // The file's full path in the name field, as a user may type or paste it.
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      name->setText(FromPath(path));
      ClickButton(dialog, QDialogButtonBox::AcceptRole);
    };
  };
  auto clickOk = [&window](const QString& title, const QString& text, QMessageBox::Icon icon) {
    return [&window, title, text, icon](QMessageBox& box) {
      QCOMPARE(box.windowTitle(), title);
      QVERIFY2(box.text().contains(text), qPrintable(box.text()));
      QCOMPARE(box.icon(), icon);
      QCOMPARE(box.buttons().size(), 1);
      QCOMPARE(box.standardButtons(), QMessageBox::Ok);
      QCOMPARE(box.parentWidget(), &window);
      QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    };
  };

  // A file of the wrong kind: the box over the window until its OK is clicked.
  fileDialogs.Then(choose(wrongKind, "TRK (*.trk)"));
  messageBoxes.Then(
      clickOk("Invalid File Format", "This is not a .trk file!", QMessageBox::NoIcon));
  click("Command2");
  QVERIFY(fileDialogs.AllGiven());
  QVERIFY(messageBoxes.AllGiven());
  QCOMPARE(caption("Label1"), QString("???? Meters"));
  QVERIFY2(!SameFolder(folders.last(), dir.Path()), qPrintable(folders.last()));

  // The next dialogs open in the folder of the file chosen last.
  fileDialogs.Then(choose(track, "TRK (*.trk)"));
  click("Command2");
  QCOMPARE(caption("Label1"), QString(" 1000 Meters"));
  fileDialogs.Then([](QFileDialog& dialog) { ClickButton(dialog, QDialogButtonBox::RejectRole); });
  click("Command1");
  QCOMPARE(caption("Label2"), QString("???? FB records"));
  fileDialogs.Then(choose(object, "3DO (*.3do)"));
  click("Command1");
  QCOMPARE(caption("Label2"), QString(" 3 FB Records"));
  QVERIFY(fileDialogs.AllGiven());
  QCOMPARE(folders.size(), 3);
  for (const QString& folder : folders.mid(1))
    QVERIFY2(SameFolder(folder, dir.Path()), qPrintable(folder));

  // The export proposes the name of the track object file, in its folder.
  fileDialogs.Then([&](QFileDialog& dialog) {
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.nameFilters(), QStringList{"FB (*.fb)"});
    QVERIFY2(SameFolder(dialog.directory().absolutePath(), dir.Path()),
             qPrintable(dialog.directory().absolutePath()));
    QCOMPARE(dialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dialog.selectedFiles()[0]).fileName(), QString("track1.fb"));
    ClickButton(dialog, QDialogButtonBox::AcceptRole);
  });
  click("Command4");
  QVERIFY(fileDialogs.AllGiven());
  QVERIFY(std::filesystem::exists(dir.Path() / "track1.fb"));

  // Any other failure, in a box of the program's name with a warning icon.
  fileDialogs.Then(choose(noBlock, "3DO (*.3do)"));
  messageBoxes.Then(
      clickOk("Kerbwise", "holds no FB block that can be edited", QMessageBox::Warning));
  click("Command1");
  QVERIFY(fileDialogs.AllGiven());
  QVERIFY(messageBoxes.AllGiven());
  QCOMPARE(fileDialogs.Unasked(), 0);
  QCOMPARE(messageBoxes.Unasked(), 0);
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::RealDialogsTest)
#include "real_dialogs_test.moc"
