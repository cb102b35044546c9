// What only the Qt backend has: its way of painting shapes and lines from pictures, a catch-up
// reaching the widgets once, Qt's own accessible text editing, and the platform services. What
// every backend promises, the event loop's ticks and dialogs included, is in the conformance
// suite (tests/conformance/).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>

#include "tests/backend_demo_forms.h"
#include "toolkit/qt/colours.h"
#include "toolkit/qt/form_window.h"
#include "toolkit/qt/geometry.h"
#include "toolkit/qt/qt_platform.h"
#include "toolkit/qt/window_access.h"
#include "toolkit/testing/driven_clock.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"

namespace {

using backend_demo::DemoForm;
using backend_demo::DialogForm;
using backend_demo::EventLog;
using backend_demo::TimerForm;
using tk::qt::widgetOf;

QApplication& application() {
  static int argc = 1;
  static char name[] = "qt_backend_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: torn down among the exit handlers it would outlive Qt's own statics.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

class QtBackendTest : public ::testing::Test {
 protected:
  template <typename W>
  W* widget(tk::Control& control) {
    auto* found = qobject_cast<W*>(widgetOf(control));
    EXPECT_NE(found, nullptr) << control.name();
    return found;
  }
  tk::qt::FormWindow& window() { return *tk::qt::windowOf(form); }

  QApplication& app = application();  // first: everything below needs it
  tk::testing::ScriptedRegistry registry;
  tk::testing::DrivenClock clock;  // real time, until a test makes it jump
  tk::qt::QtPlatform qt{registry, tk::AppInfo{"Demo App", 1, 2, 0}, clock};
  EventLog log;
  DemoForm form{qt.platform(), log};
};

// A reader writing into an editable combo box's field edits it as typing does: the selection
// follows the text.
TEST_F(QtBackendTest, AReaderWritingIntoAComboBoxFieldEditsAsTypingDoes) {
  form.show();
  QComboBox* combo = widget<QComboBox>(form.cboPick);
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(combo->lineEdit());
  field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), "2");
  EXPECT_EQ(form.cboPick.text(), "2");
  EXPECT_EQ(form.cboPick.listIndex(), 1);
  EXPECT_EQ(log["cboPick"], 1);
}

TEST_F(QtBackendTest, PictureBoxShowsItsIconInASunkenFrame) {
  form.show();
  auto* icon = qobject_cast<QLabel*>(widgetOf(form.picIcon));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  EXPECT_EQ(icon->frameShadow(), QFrame::Sunken);
}

// The client area at `scale` times the size, painted over black: whole, or only `region`.
QImage renderClient(QWidget* client, double scale, const QRegion& region = {}) {
  QImage image(int(std::ceil(client->width() * scale)), int(std::ceil(client->height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::black);
  // render() puts the region's top left corner at the offset given.
  client->render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
  return image;
}

int largestDifference(const QImage& a, const QImage& b, const QRect& area) {
  int largest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// Shapes and slanting lines are painted from pictures drawn once. At whole and fractional
// positions and scales, whole or in part, as a tick's repaint asks, each must look as the same
// control drawn directly.
TEST_F(QtBackendTest, ShapesAndLinesRepaintedInPartLookAsDrawnDirectly) {
  form.shpDot.setBounds({1507, 2411, 907, 607});  // a fraction of a pixel off the grid
  form.show();
  QWidget* client = window().client();
  struct Case {
    tk::Control& control;
    QRectF area;
    std::function<void(QPainter&)> drawDirectly;
    std::function<void()> before = [] {};
  };
  auto diagonal = [&](QPointF from, QPointF to) {
    return [&, from, to](QPainter& painter) {
      QPen pen(tk::qt::toQColor(form.linDiag.borderColour()), 3);
      pen.setCapStyle(Qt::RoundCap);
      painter.setPen(pen);
      painter.drawLine(from, to);
    };
  };
  const QRectF dot = tk::qt::toQRectF(tk::shapeArea(form.shpDot, 1));
  const std::vector<Case> cases = {
      {form.shpDot, dot,
       [&](QPainter& painter) {
         painter.setPen(QPen(tk::qt::toQColor(form.shpDot.borderColour()), 1));
         painter.setBrush(Qt::red);
         painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
       }},
      {form.linDiag, QRectF(200, 160, 100, 100), diagonal({200, 160}, {300, 260})},
      // Turned the other way it covers the same box of pixels, and must not show as before.
      {form.linDiag, QRectF(200, 160, 100, 100), diagonal({200, 260}, {300, 160}),
       [&] {
         form.linDiag.setY1(3900);
         form.linDiag.setY2(2400);
       }},
  };
  for (const Case& c : cases) {
    c.before();
    for (double scale : {1.0, 1.5, 2.0}) {
      c.control.setVisible(false);
      QImage direct = renderClient(client, scale);
      {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        c.drawDirectly(painter);
      }
      c.control.setVisible(true);
      const QImage whole = renderClient(client, scale);
      const QRect onImage = QTransform::fromScale(scale, scale).mapRect(c.area).toAlignedRect();
      EXPECT_LE(largestDifference(whole, direct, onImage), 2)
          << c.control.name() << " whole, at " << scale;

      // Its lower right quarter alone, the way a hand passing over it is repainted.
      const QRect quarter(c.area.center().toPoint(), c.area.bottomRight().toPoint());
      const QImage part = renderClient(client, scale, quarter);
      const QRect quarterOnImage = QTransform::fromScale(scale, scale)
                                       .mapRect(QRectF(quarter))
                                       .toAlignedRect()
                                       .adjusted(1, 1, -1, -1);  // clear of the clip's own edge
      EXPECT_LE(largestDifference(part, direct, quarterOnImage), 2)
          << c.control.name() << " in part, at " << scale;
    }
  }
}

class QtEventLoopTest : public QtBackendTest {
 protected:
  tk::EventLoop& loop() { return qt.platform().loop; }
  // Runs the Qt loop until `done` holds; false after `timeoutMs`.
  static bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return QTest::qWaitFor(done, timeoutMs);
  }
  TimerForm timers{qt.platform()};
};

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget* widget, std::initializer_list<QEvent::Type> types)
      : widget_(widget), types_(types) {
    widget_->installEventFilter(this);
  }
  ~EventCounter() override { widget_->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (std::find(types_.begin(), types_.end(), event->type()) != types_.end()) ++count;
    return false;
  }

 private:
  QWidget* widget_;
  std::vector<QEvent::Type> types_;
};

// After the computer slept, the overdue ticks run one after another: the widgets take only what
// the last one left, once.
TEST_F(QtEventLoopTest, ACatchUpReachesTheWidgetsOnceWhenItEnds) {
  form.show();
  int fired = 0;
  timers.tmrFirst.onTimer = [&] {
    ++fired;
    form.chkFlag.setVisible(!form.chkFlag.visible());
    form.txtName.setText(std::to_string(fired));
  };
  timers.tmrFirst.setInterval(100);
  ASSERT_TRUE(runUntil([&] { return fired >= 1; }));
  EventCounter flagShownOrHidden(widget<QCheckBox>(form.chkFlag), {QEvent::Show, QEvent::Hide});
  const int before = fired;
  clock.jump(std::chrono::seconds(10));
  ASSERT_TRUE(runUntil([&] { return fired >= before + 100; }));
  timers.tmrFirst.setEnabled(false);
  EXPECT_LE(flagShownOrHidden.count, 1) << "a hundred flips reach the widget as one at most";
  EXPECT_EQ(widget<QCheckBox>(form.chkFlag)->isVisible(), form.chkFlag.visible());
  EXPECT_EQ(widget<QLineEdit>(form.txtName)->text().toStdString(), std::to_string(fired));

  // Awake again: each tick reaches the widgets while it runs. A machine stalled for a second makes
  // a catch-up of its own, rightly held, so the test waits for four ticks seen on the widget at
  // once rather than counting on the next four.
  int reachedAtOnce = 0;
  timers.tmrFirst.onTimer = [&] {
    auto* flag = widget<QCheckBox>(form.chkFlag);
    const bool wasShown = flag->isVisible();
    form.chkFlag.setVisible(!wasShown);
    if (flag->isVisible() != wasShown) ++reachedAtOnce;
  };
  timers.tmrFirst.setEnabled(true);
  EXPECT_TRUE(runUntil([&] { return reachedAtOnce >= 4; }))
      << "only " << reachedAtOnce << " ticks reached the widget after the catch-up";
  timers.tmrFirst.setEnabled(false);
}

TEST_F(QtBackendTest, MessageBoxShowsTheTextUnderTheAppTitleByDefault) {
  QString title, text;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  qt.platform().messages.show("Saved.");
  EXPECT_EQ(title, "Demo App");
  EXPECT_EQ(text, "Saved.");
}

TEST(QtColours, ConvertBetweenToolkitAndQtColours) {
  application();
  struct Case {
    tk::Colour colour;
    QColor qt;
  };
  for (const Case& c :
       {Case{0x0000FF, QColor(255, 0, 0)}, Case{0x00C000, QColor(0, 192, 0)},
        Case{0xFFC0FF, QColor(255, 192, 255)}, Case{0x332211, QColor(0x11, 0x22, 0x33)}}) {
    EXPECT_EQ(tk::qt::toQColor(c.colour), c.qt) << std::hex << c.colour;
    EXPECT_EQ(tk::qt::fromQColor(c.qt), c.colour) << std::hex << c.colour;
  }
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(tk::qt::toQColor(tk::SystemColour::windowBackground), palette.color(QPalette::Base));
  EXPECT_EQ(tk::qt::toQColor(tk::SystemColour::windowText), palette.color(QPalette::Text));
  EXPECT_EQ(tk::qt::toQColor(tk::SystemColour::buttonFace), palette.color(QPalette::Button));
  EXPECT_EQ(tk::qt::toQColor(tk::SystemColour::buttonText), palette.color(QPalette::ButtonText));
}

TEST_F(QtBackendTest, FileTestAcceptsOnlyVisiblePlainFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"plain.exe", ".hidden.exe"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString path;
    bool plain;
  };
  for (const Case& c :
       {Case{dir.filePath("plain.exe"), true}, Case{dir.filePath(".hidden.exe"), false},
        Case{dir.path(), false}, Case{dir.filePath("missing.exe"), false}}) {
    EXPECT_EQ(qt.platform().files.isPlainFile(c.path.toStdString()), c.plain)
        << c.path.toStdString();
  }
}

TEST_F(QtBackendTest, StartsProgramsDirectlyAndReportsFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString marker = dir.filePath("ran");
  // A path with a space and shell syntax: run directly, it names one (missing) program.
  const QString shellLike = dir.path() + "/no such; touch " + marker;
  EXPECT_FALSE(qt.platform().processes.start(shellLike.toStdString()));
  EXPECT_FALSE(qt.platform().processes.start(""));
  EXPECT_TRUE(qt.platform().processes.start("/bin/true"));
  QTest::qWait(200);
  EXPECT_FALSE(QFile::exists(marker));
}

}  // namespace
