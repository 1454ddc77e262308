// The whole panel as the program runs it with --simulate: the Qt dialog, the controller, the
// POSIX serial device and a simulated unit on a pseudo-terminal, on real time. Waits are
// bounded but generous; nothing here measures time.
#include "app/panel_session.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/qt/box_answerer.h"
#include "ui/control_ids.h"
#include "ui/led_slots.h"
#include "ui/qt/drop_down_combo.h"

namespace orvane {
namespace {

using test::BoxAnswerer;

constexpr int kWaitMs = 20000;
// Past the five attempts of an exchange that gets no answer.
constexpr int kSilenceWaitMs = 30000;

class PanelSessionTest : public testing::Test {
 protected:
  virtual PanelOptions Options() {
    PanelOptions options;
    options.simulate = true;
    return options;
  }

  void SetUp() override {
    std::string error;
    session_ = PanelSession::Create(Options(), error);
    ASSERT_NE(session_, nullptr) << error;
    // A lamp that is ready soon, so the tests need not wait the unit's full warm-up.
    Unit().Control("warmup 400");
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
  }

  PanelDialog& Dialog() { return session_->Dialog(); }
  SimulatedUnit& Unit() { return *session_->Simulated(); }

  template <typename T = QWidget>
  T* Widget(int id) {
    return Dialog().findChild<T*>(QString::number(id));
  }

  bool Enabled(int id) { return !Dialog().IsDisabled(id); }
  bool Lit(int led) { return Dialog().GetLedAppearance(led).mode == LED_LIT; }
  bool AllLedsGrey() {
    for (const LedSlot& slot : kLedSlots) {
      if (Dialog().GetLedAppearance(slot.control).mode != LED_GREY) return false;
    }
    return true;
  }

  bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = kWaitMs) {
    return QTest::qWaitFor(condition, timeout_ms);
  }

  void Click(int id) {
    ASSERT_TRUE(WaitUntil([&] { return Enabled(id); })) << id << " stays disabled";
    QTest::mouseClick(Widget<QAbstractButton>(id), Qt::LeftButton);
  }

  // Connected, initialised and polling.
  void Connect() {
    Click(IDC_CONNECT);
    ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_ACTIVE_LABEL); }));
    ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_LAMP_OFF); }));
  }

  void SwitchLampOnUntilReady() {
    Click(IDC_LAMP_ON);
    ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_LAMP_READY_YES); }));
    ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_SHUTTER_OPEN); }));
  }

  // The operator types a time into the exposure box, confirms it with Enter and sends it.
  void EnterExposure(const QString& text) {
    QLineEdit* edit = Widget<QLineEdit>(IDC_EXPOSURE_EDIT);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Click(IDC_EXPOSURE_SET);
    ASSERT_TRUE(WaitUntil([&] { return !Enabled(IDC_EXPOSURE_SET) && edit->text() == text; }));
  }

  std::unique_ptr<PanelSession> session_;
  BoxAnswerer boxes_;
};

TEST_F(PanelSessionTest, SimulatedUnitIsListedFirstAndSelected) {
  auto* ports = Widget<QComboBox>(IDC_PORT_LIST);
  EXPECT_EQ(ports->itemText(0).toStdString(), Unit().DevicePath());
  EXPECT_EQ(ports->itemData(0, kItemDescriptionRole).toString(), "Simulated unit");
  EXPECT_EQ(Dialog().ComboGetCurSel(IDC_PORT_LIST), 0);
  EXPECT_EQ(Dialog().GetText(IDC_PORT_LIST), Unit().DevicePath());
  // Opening the list scans again; the simulated unit stays first and selected.
  ports->showPopup();
  EXPECT_EQ(ports->itemText(0).toStdString(), Unit().DevicePath());
  EXPECT_EQ(Dialog().ComboGetCurSel(IDC_PORT_LIST), 0);
  ports->hidePopup();
  EXPECT_TRUE(AllLedsGrey());
  EXPECT_FALSE(Enabled(IDC_DISCONNECT));
  EXPECT_FALSE(Enabled(IDC_LAMP_ON));
}

TEST_F(PanelSessionTest, ConnectReadsTheUnitAndShowsItsStatus) {
  Connect();
  EXPECT_FALSE(Enabled(IDC_CONNECT));
  EXPECT_TRUE(Enabled(IDC_DISCONNECT));
  EXPECT_TRUE(Dialog().IsChecked(IDC_EXPOSURE_TIMER));
  EXPECT_TRUE(WaitUntil([&] { return Dialog().GetText(IDC_LAMP_HOURS_EDIT) == "1234"; }));
  EXPECT_EQ(Dialog().GetText(IDC_VERSION_EDIT), "2.3");
  EXPECT_EQ(Dialog().GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_EQ(Dialog().ComboGetCurSel(IDC_INTENSITY_LIST), 3);
  EXPECT_TRUE(Lit(IDC_LED_ALARM_OFF));
  EXPECT_TRUE(Lit(IDC_LED_SHUTTER_HOME_PASS));
  EXPECT_TRUE(Lit(IDC_LED_LAMP_READY_NO));
  EXPECT_TRUE(Lit(IDC_LED_SHUTTER_CLOSE));
  EXPECT_TRUE(Lit(IDC_LED_LOCK_ON));
  EXPECT_TRUE(Enabled(IDC_LAMP_ON));
  EXPECT_FALSE(Enabled(IDC_LAMP_OFF));
  EXPECT_TRUE(boxes_.Seen().empty());

  QDir().mkpath(ORVANE_ARTIFACT_DIR);
  EXPECT_TRUE(Dialog().grab().save(ORVANE_ARTIFACT_DIR "/panel.png"));
}

TEST_F(PanelSessionTest, LedsFollowTheAlarmUntilItIsCleared) {
  Connect();
  Unit().Control("alarm on");
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_ALARM_ON); }));
  EXPECT_EQ(Dialog().GetLedAppearance(IDC_LED_ALARM_ON).color, LED_RED);
  EXPECT_FALSE(Lit(IDC_LED_ALARM_OFF));
  Click(IDC_CLEAR_ALARM);
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_ALARM_OFF); }));
  EXPECT_FALSE(Enabled(IDC_CLEAR_ALARM));
}

TEST_F(PanelSessionTest, LampWarmsUpAndIsSwitchedOffAfterConfirmation) {
  // Long enough for several polls to find the lamp warming up.
  Unit().Control("warmup 3000");
  Connect();
  Click(IDC_LAMP_ON);
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_LAMP_ON) && Lit(IDC_LED_LAMP_READY_NO); }));
  EXPECT_FALSE(Enabled(IDC_LAMP_ON));
  EXPECT_FALSE(Enabled(IDC_LAMP_OFF));
  EXPECT_FALSE(Enabled(IDC_SHUTTER_OPEN));
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_LAMP_READY_YES); }));
  EXPECT_FALSE(Enabled(IDC_LAMP_ON));
  EXPECT_TRUE(Enabled(IDC_LAMP_OFF));
  EXPECT_TRUE(Enabled(IDC_SHUTTER_OPEN));

  boxes_.Answer("Are you sure you want to turn lamp off?", QMessageBox::Yes);
  Click(IDC_LAMP_OFF);
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_LAMP_OFF) && Enabled(IDC_LAMP_ON); }));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].caption, "Info");
  EXPECT_EQ(boxes_.Seen()[0].icon, QMessageBox::NoIcon);
}

TEST_F(PanelSessionTest, TimedExposureCountsDownInTheEdit) {
  Connect();
  SwitchLampOnUntilReady();
  EnterExposure("2.0");

  std::set<std::string> shown;
  bool led_lit = false;
  Click(IDC_SHUTTER_OPEN);
  ASSERT_TRUE(WaitUntil([&] {
    shown.insert(Dialog().GetText(IDC_EXPOSURE_EDIT));
    led_lit = led_lit || Lit(IDC_LED_EXPOSURE);
    return led_lit && !Lit(IDC_LED_EXPOSURE);
  }));
  EXPECT_TRUE(std::ranges::any_of(shown, [](const std::string& text) {
    const double remaining = std::stod(text);
    return remaining > 0.0 && remaining < 2.0;
  })) << "no remaining time was shown";
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_SHUTTER_CLOSE) && Enabled(IDC_SHUTTER_OPEN); }));
  EXPECT_EQ(Dialog().GetText(IDC_EXPOSURE_EDIT), "2.0");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(PanelSessionTest, DisconnectReturnsToTheDisconnectedPanel) {
  Connect();
  Click(IDC_DISCONNECT);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_CONNECT); }));
  EXPECT_FALSE(Enabled(IDC_DISCONNECT));
  EXPECT_TRUE(AllLedsGrey());
  EXPECT_FALSE(Enabled(IDC_LAMP_ON));
  EXPECT_TRUE(boxes_.Seen().empty());
  // The port is free again for the next session.
  Connect();
}

TEST_F(PanelSessionTest, AUnitThatFallsSilentEndsTheSession) {
  Connect();
  Unit().Control("silent on");
  ASSERT_TRUE(
      WaitUntil([&] { return boxes_.Count("No responds from the unit") == 1; }, kSilenceWaitMs));
  ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_CONNECT); }));
  EXPECT_EQ(boxes_.Seen()[0].caption, "Information");
  EXPECT_TRUE(AllLedsGrey());
  EXPECT_FALSE(Enabled(IDC_DISCONNECT));
}

// The panel started with --transcript, in a folder of the test's own.
class PanelTranscriptTest : public PanelSessionTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    PanelSessionTest::SetUp();
  }

  PanelOptions Options() override {
    PanelOptions options = PanelSessionTest::Options();
    options.transcript = Path().string();
    return options;
  }

  std::filesystem::path Path() const { return dir_.Path() / "line.log"; }

  std::vector<std::string> Lines() const {
    std::ifstream in(Path(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TemporaryFolder dir_{"panel-transcript"};
};

TEST_F(PanelTranscriptTest, TheOperatorsCommandsAreRecordedFromConnectOn) {
  Connect();
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::string> lines = Lines();
    return std::ranges::any_of(lines, [](const std::string& line) {
      return line.find("\tcommand=uu\tresult=DATA\treceived=") != std::string::npos;
    });
  }));
  const std::regex operators(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\tclient=operator\t.*)");
  const std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(
      lines[0].ends_with("\tclient=operator\tattempt=1\tcommand=tt\tresult=ACK\treceived=\\r"))
      << lines[0];
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, operators)) << line;
}

// What the operator would see at one moment.
struct Glimpse {
  Qt::CursorShape pointer;
  bool busy;
  bool box_open;
};

// The only moments a held panel lets a test look are those a status query hands back to the
// loop after its exchange while an exposure counts down.
TEST_F(PanelSessionTest, ASilentUnitShowsTheWaitPointerUntilTheProcedureEnds) {
  Connect();
  SwitchLampOnUntilReady();
  EnterExposure("60.0");
  Click(IDC_SHUTTER_OPEN);
  ASSERT_TRUE(WaitUntil([&] { return Lit(IDC_LED_EXPOSURE); }));

  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&Dialog());
  ASSERT_NE(panel, nullptr);
  std::vector<Glimpse> seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.push_back({cursor == nullptr ? Qt::ArrowCursor : cursor->shape(), panel->state().busy == 1,
                    qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr});
  });
  look.start(5);
  Unit().Control("silent on");
  ASSERT_TRUE(
      WaitUntil([&] { return boxes_.Count("No responds from the unit") == 1; }, kSilenceWaitMs));
  look.stop();

  EXPECT_TRUE(std::ranges::any_of(
      seen, [](const Glimpse& g) { return g.pointer == Qt::WaitCursor && g.busy && !g.box_open; }));
  EXPECT_TRUE(std::ranges::none_of(
      seen, [](const Glimpse& g) { return g.box_open && g.pointer == Qt::WaitCursor; }));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(panel->state().busy);
}

TEST_F(PanelSessionTest, EnterAndEscapeNeverCloseAndTheCloseBoxAsks) {
  Connect();
  QTest::keyClick(Widget(IDC_EXPOSURE_EDIT), Qt::Key_Return);
  QTest::keyClick(Widget(IDC_EXPOSURE_EDIT), Qt::Key_Escape);
  QTest::qWait(100);
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(boxes_.Seen().empty());

  const std::string question = "Are you sure you want to exit?";
  Dialog().close();
  ASSERT_EQ(boxes_.Count(question), 1);
  EXPECT_EQ(boxes_.Seen()[0].caption, "Action");
  EXPECT_EQ(boxes_.Seen()[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(Dialog().isVisible());

  boxes_.Answer(question, QMessageBox::Yes);
  Dialog().close();
  EXPECT_TRUE(WaitUntil([&] { return !Dialog().isVisible(); }));
}

// A control that the panel disables keeps the focus: a key pressed then reaches no other
// control, and the control has the focus back once it is enabled again.
TEST_F(PanelSessionTest, ADisabledControlKeepsTheFocusFromTheNextOne) {
  Dialog().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
  auto* ports = Widget<QComboBox>(IDC_PORT_LIST);
  const QString port = ports->currentText();
  Widget(IDC_CONNECT)->setFocus();
  ASSERT_EQ(Dialog().FocusedControl(), IDC_CONNECT);

  QTest::mouseClick(Widget<QAbstractButton>(IDC_CONNECT), Qt::LeftButton);
  ASSERT_FALSE(Enabled(IDC_CONNECT));
  QTest::keyClicks(QApplication::focusWidget(), "x ");
  ASSERT_TRUE(WaitUntil([&] { return Enabled(IDC_ACTIVE_LABEL); }));
  EXPECT_EQ(Dialog().FocusedControl(), IDC_CONNECT);
  EXPECT_EQ(ports->currentText(), port);
  // Tab still moves on, from where the disabled control stands.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Widget(IDC_DISCONNECT));

  // Each of these disables its own button while its command is queued or running.
  for (const int id : {IDC_INTENSITY_DOWN, IDC_EXPOSURE_UP}) {
    SCOPED_TRACE(id);
    QWidget* button = Widget(id);
    button->setFocus();
    ASSERT_EQ(Dialog().FocusedControl(), id);
    QTest::mouseClick(Widget<QAbstractButton>(id), Qt::LeftButton);
    ASSERT_FALSE(Enabled(id));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Dialog().FocusedControl(), id);
    ASSERT_TRUE(WaitUntil([&] { return Enabled(id); }));
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_TRUE(Dialog().IsChecked(IDC_EXPOSURE_TIMER));
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

// What is typed into the port list's edit field is opened as it stands, and never becomes a row.
TEST_F(PanelSessionTest, ConnectOpensADevicePathTypedIntoThePortList) {
  auto* ports = Widget<QComboBox>(IDC_PORT_LIST);
  const int rows = ports->count();
  ports->lineEdit()->setFocus();
  ports->lineEdit()->selectAll();
  QTest::keyClicks(ports->lineEdit(), "/dev/orvane-nothing-here");
  QTest::keyClick(ports->lineEdit(), Qt::Key_Return);

  Click(IDC_CONNECT);

  EXPECT_EQ(boxes_.Count("Connot open selected COM, try again"), 1);
  EXPECT_EQ(ports->count(), rows);
  EXPECT_EQ(ports->currentText(), "/dev/orvane-nothing-here");
  EXPECT_FALSE(Enabled(IDC_DISCONNECT));
}

TEST_F(PanelSessionTest, ExitEndsTheSessionWithoutAsking) {
  Connect();
  QMenuBar* menu = Dialog().findChild<QMenuBar*>();
  ASSERT_NE(menu, nullptr);
  menu->actions().front()->trigger();
  EXPECT_TRUE(WaitUntil([&] { return !Dialog().isVisible(); }));
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The panel as `OrvaneGUIV2 --port PATH` starts it, shown.
std::unique_ptr<PanelSession> ShowPanelOnPort(const std::string& path) {
  PanelOptions options;
  options.ports = {path};
  std::string error;
  std::unique_ptr<PanelSession> session = PanelSession::Create(options, error);
  EXPECT_NE(session, nullptr) << error;
  if (session) session->Dialog().show();
  return session;
}

// A device given on the command line is listed, selected, even when it cannot be opened.
TEST(PanelSessionPortsTest, ANamedPortThatCannotBeOpenedIsListedAndRefused) {
  const std::unique_ptr<PanelSession> session = ShowPanelOnPort("/dev/orvane-nothing-here");
  ASSERT_NE(session, nullptr);
  PanelDialog& dialog = session->Dialog();
  BoxAnswerer boxes;
  auto* ports = dialog.findChild<QComboBox*>(QString::number(IDC_PORT_LIST));
  EXPECT_EQ(ports->itemText(0), "/dev/orvane-nothing-here");
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_PORT_LIST), 0);
  dialog.findChild<QAbstractButton*>(QString::number(IDC_CONNECT))->click();
  EXPECT_EQ(boxes.Count("Connot open selected COM, try again"), 1);
  EXPECT_TRUE(boxes.Seen().size() == 1 && boxes.Seen()[0].caption == "Error");
  EXPECT_FALSE(dialog.IsDisabled(IDC_CONNECT));
  EXPECT_TRUE(dialog.IsDisabled(IDC_DISCONNECT));
}

// A unit reached only through a name given on the command line, here orvane-unitsim's device
// behind a link of our own, as a bridged network serial server would be.
TEST(PanelSessionPortsTest, ANamedPortReachesTheUnitAndInitialises) {
  const std::string link =
      QDir::temp()
          .filePath(QStringLiteral("orvane-named-port-%1").arg(QCoreApplication::applicationPid()))
          .toStdString();
  test::ChildProcess unit({ORVANE_UNITSIM_PATH, "--link", link});
  ASSERT_TRUE(unit.Started());
  ASSERT_TRUE(unit.ReadStdoutLine(kWaitMs).has_value());
  const std::unique_ptr<PanelSession> session = ShowPanelOnPort(link);
  ASSERT_NE(session, nullptr);
  PanelDialog& dialog = session->Dialog();
  BoxAnswerer boxes;
  EXPECT_EQ(dialog.findChild<QComboBox*>(QString::number(IDC_PORT_LIST))->itemText(0).toStdString(),
            link);
  dialog.findChild<QAbstractButton*>(QString::number(IDC_CONNECT))->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.GetText(IDC_VERSION_EDIT) == "2.3"; }, kWaitMs));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return dialog.GetText(IDC_LAMP_HOURS_EDIT) == "1234"; }, kWaitMs));
  EXPECT_FALSE(dialog.IsDisabled(IDC_DISCONNECT));
  EXPECT_TRUE(boxes.Seen().empty());
  // End of input ends the unit cleanly, which takes its link away.
  EXPECT_EQ(unit.Finish().exit_code, 0);
}

}  // namespace
}  // namespace orvane
