/*
 * Tests of PanelDialog driven through Qt, with a RecordingEvents recorder attached as the
 * controller and a BoxAnswerer closing message boxes so that blocking calls return. The fixture
 * attaches the recorder, shows the dialog, waits for it to be exposed, lets queued work run and
 * then clears the record, so each test compares only the calls its own actions cause. Most tests
 * check the order of recorded calls such as clicks, idle calls, timer ticks, ready descriptors,
 * edits and keys, and that loops run inside boxes, menus or handlers hold back the idle call. The
 * rest reach controls by number: combo lists, enabling, showing and checking, LEDs, accessible
 * names and relations, colours, elision, and placement against the dialog template.
 */
#include "ui/qt/panel_dialog.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unique_fd.h"
#include "script_service/control_socket_server.h"
#include "tests/support/scoped_runtime_dir.h"
#include "tests/ui/qt/box_answerer.h"
#include "tests/ui/qt/recording_events.h"
#include "ui/control_ids.h"
#include "ui/dialog_template.h"
#include "ui/qt/eliding_line_edit.h"

namespace orvane {
namespace {

using test::BoxAnswerer;
using test::RecordingEvents;

// Upper bound for every wait on a recorded call; a wait returns as soon as its condition holds, so
// the bound matters only on a slow machine or a failure.
constexpr int kWaitMs = 10000;

class PanelDialogTest : public testing::Test {
 protected:
  // Attach comes before show so that initialisation is recorded first; clearing after Settle drops
  // "init" and whatever the first showing queued, so every test starts from an empty record.
  PanelDialogTest() {
    dialog.Attach(events);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Settle();
    events.calls.clear();
  }

  // Controls are found by object name, the decimal control number; the result is null when no
  // child of type T has that name, which the tests that depend on it assert.
  template <typename T = QWidget>
  T* Widget(int id) {
    return dialog.findChild<T*>(QString::number(id));
  }

  // Lets everything queued run, the idle call included.
  void Settle() { QTest::qWait(50); }

  // Spins the event loop until at least one entry equals `call`; false on timeout, so callers wrap
  // it in ASSERT_TRUE to stop before reading a partial record.
  bool WaitForCall(const std::string& call) {
    return QTest::qWaitFor([&] { return events.Count(call) > 0; }, kWaitMs);
  }

  // Calls from `from` on, up to the first `to`.
  std::vector<std::string> Between(const std::string& from, const std::string& to) const {
    // When `from` is absent, begin is the end and the result is empty; `to` is sought only after
    // `from`, and the slice keeps `from` but not `to`. Example: {"click 1003", "timer 1", "box
    // closed"} gives {"click 1003", "timer 1"}.
    const auto begin = std::ranges::find(events.calls, from);
    const auto end = std::find(begin, events.calls.end(), to);
    return {begin, end};
  }

  PanelDialog dialog;
  RecordingEvents events;
  // Decides when the boxes opened during a test are answered, and which button is pressed, and
  // keeps what each box showed for Seen().
  BoxAnswerer boxes;
};

// A second dialog with a recorder of its own records exactly one call on Attach: nothing else, not
// even an idle call, is delivered synchronously.
TEST_F(PanelDialogTest, InitialisationComesFirstAndOnce) {
  PanelDialog other;
  RecordingEvents fresh;
  other.Attach(fresh);
  EXPECT_EQ(fresh.calls, std::vector<std::string>{"init"});
}

TEST_F(PanelDialogTest, AClickIsFollowedByOneIdleCall) {
  QTest::mouseClick(Widget<QAbstractButton>(IDC_CONNECT), Qt::LeftButton);
  ASSERT_TRUE(WaitForCall("idle"));
  // Settling after the first idle call lets a second one show up if the dialog were to queue it.
  Settle();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"click 1003", "idle"}));
}

TEST_F(PanelDialogTest, MessagesQueuedTogetherGetOneIdleCall) {
  // click() delivers both clicks before the loop runs again, so both messages sit together ahead
  // of a single idle call.
  Widget<QAbstractButton>(IDC_CONNECT)->click();
  Widget<QAbstractButton>(IDC_LAMP_ON)->click();
  ASSERT_TRUE(WaitForCall("idle"));
  Settle();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"click 1003", "click 1005", "idle"}));
}

// The box runs its own loop: the dialog's timer ticks meanwhile, the idle call waits.
TEST_F(PanelDialogTest, NoIdleCallWhileAMessageBoxIsOpen) {
  // The handler blocks in ShowMessage until the box is answered; "box closed" is pushed only after
  // it returns and so marks the end of the span that Between examines.
  events.on_click = [this](int) {
    dialog.StartTimer(kPollTimerId, 20);
    dialog.ShowMessage("Wait", "Info", MsgButtons::kOk, MsgIcon::kNone);
    events.calls.push_back("box closed");
    dialog.StopTimer(kPollTimerId);
  };
  // Answering only after three ticks keeps the box open long enough to show the timer running and
  // the idle call held back.
  boxes.AnswerWhen([this] { return events.Count("timer 1") >= 3; });
  Widget<QAbstractButton>(IDC_CONNECT)->click();
  ASSERT_TRUE(WaitForCall("idle"));
  const std::vector<std::string> during = Between("click 1003", "box closed");
  EXPECT_GE(std::ranges::count(during, "timer 1"), 3);
  EXPECT_EQ(std::ranges::count(during, "idle"), 0);
  EXPECT_EQ(events.Count("idle inside"), 0);
}

TEST_F(PanelDialogTest, NoIdleCallWhileTheAboutBoxIsOpen) {
  dialog.StartTimer(kPollTimerId, 20);
  ASSERT_TRUE(WaitForCall("idle"));
  // The box stays open until the mark pushed below has been recorded and six ticks have been seen
  // in all, some of which may come before the box opens.
  boxes.AnswerWhen(
      [this] { return events.Count("about open") > 0 && events.Count("timer 1") >= 6; });
  // A zero-delay single shot runs only once an event loop turns, here the about box's own, so
  // "about open" marks when that loop began.
  QTimer::singleShot(0, [this] { events.calls.push_back("about open"); });
  // Blocks until the box is answered, since "about closed" must follow the box's whole lifetime.
  dialog.OnSysCommand(IDM_ABOUTBOX);
  events.calls.push_back("about closed");
  dialog.StopTimer(kPollTimerId);
  const std::vector<std::string> during = Between("about open", "about closed");
  EXPECT_GE(std::ranges::count(during, "timer 1"), 2);
  EXPECT_EQ(std::ranges::count(during, "idle"), 0);
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].caption, "About OrvaneGUIV2");
}

// An edit's context menu runs a loop of its own, like a box: a poll due meanwhile must wait.
TEST_F(PanelDialogTest, NoIdleCallWhileAnEditsContextMenuIsOpen) {
  dialog.StartTimer(kPollTimerId, 20);
  ASSERT_TRUE(WaitForCall("idle"));
  // Checked every 5 ms: the first time a popup is active it marks "menu open", and once three
  // ticks lie between that mark and now it closes the popup, which ends the menu's loop.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [this] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    if (events.Count("menu open") == 0) {
      events.calls.push_back("menu open");
    } else if (std::ranges::count(Between("menu open", "menu closed"), "timer 1") >= 3) {
      popup->close();
    }
  });
  closer.start(5);
  auto* edit = Widget<QLineEdit>(IDC_EXPOSURE_EDIT);
  ASSERT_NE(edit, nullptr);
  // The emit returns only when the menu has closed, which is why "menu closed" is pushed right
  // after it.
  emit edit->customContextMenuRequested(QPoint(2, 2));
  events.calls.push_back("menu closed");
  dialog.StopTimer(kPollTimerId);
  const std::vector<std::string> during = Between("menu open", "menu closed");
  EXPECT_GE(std::ranges::count(during, "timer 1"), 3);
  EXPECT_EQ(std::ranges::count(during, "idle"), 0);
}

// Messages pumped from inside a handler are handled, but never start the idle call early.
TEST_F(PanelDialogTest, PumpedMessagesRunInsideAHandlerWithoutAnIdleCall) {
  // The handler pumps messages itself until three countdown ticks have arrived, so timers are
  // delivered while it still runs, yet no idle call may occur before it returns.
  events.on_click = [this](int) {
    dialog.StartTimer(kCountdownTimerId, 10);
    while (events.Count("timer 2") < 3) dialog.PumpMessage();
    dialog.StopTimer(kCountdownTimerId);
    events.calls.push_back("handler done");
  };
  Widget<QAbstractButton>(IDC_CONNECT)->click();
  ASSERT_TRUE(WaitForCall("idle"));
  EXPECT_EQ(events.Count("idle inside"), 0);
  const std::vector<std::string> during = Between("click 1003", "handler done");
  EXPECT_EQ(std::ranges::count(during, "idle"), 0);
}

// Two timers at different intervals must each tick under their own identifier; after stopping,
// Settle lets a tick already queued arrive before the record is cleared, so the 100 ms that follow
// must stay silent.
TEST_F(PanelDialogTest, TimersTickByTheirIdentifierUntilStopped) {
  dialog.StartTimer(kPollTimerId, 30);
  dialog.StartTimer(kCountdownTimerId, 10);
  ASSERT_TRUE(WaitForCall("timer 1"));
  ASSERT_TRUE(WaitForCall("timer 2"));
  dialog.StopTimer(kPollTimerId);
  dialog.StopTimer(kCountdownTimerId);
  Settle();
  events.calls.clear();
  QTest::qWait(100);
  EXPECT_EQ(events.Count("timer 1") + events.Count("timer 2"), 0);
}

// A descriptor is watched for what is asked, and its readiness is a message like a click: the
// idle call follows. Here the handler drains a pipe, then stops watching it for reading.
TEST_F(PanelDialogTest, ReadyDescriptorIsAMessageFollowedByOneIdleCall) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int read_end = pipe_fds[0];
  const std::string ready = "descriptor " + std::to_string(read_end);
  // The handler takes the one byte written and then stops watching, so the second write below
  // leaves the pipe readable but must bring no further call.
  events.on_descriptor = [this, read_end](int) {
    char byte;
    ASSERT_EQ(::read(read_end, &byte, 1), 1);
    dialog.WatchDescriptor(read_end, DescriptorInterest::kNone);
  };
  dialog.WatchDescriptor(read_end, DescriptorInterest::kRead);
  // An empty pipe must not report as ready.
  Settle();
  EXPECT_EQ(events.Count(ready), 0);
  ASSERT_EQ(::write(pipe_fds[1], "x", 1), 1);
  ASSERT_TRUE(WaitForCall("idle"));
  ASSERT_EQ(::write(pipe_fds[1], "y", 1), 1);
  Settle();
  // Exactly one ready call and one idle call, though the pipe holds another byte.
  EXPECT_EQ(events.calls, (std::vector<std::string>{ready, "idle"}));
  // The write end is always writable: watched for writing, it reports at once.
  events.on_descriptor = nullptr;
  // Clearing the handler beforehand leaves the writable descriptor reported but not drained;
  // interest is set back to none before both ends are closed.
  dialog.WatchDescriptor(pipe_fds[1], DescriptorInterest::kReadWrite);
  ASSERT_TRUE(WaitForCall("descriptor " + std::to_string(pipe_fds[1])));
  dialog.WatchDescriptor(pipe_fds[1], DescriptorInterest::kNone);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// A script that has shut its sending side and reads none of the answers the panel holds for it
// is readable, as at its end, on every turn of the loop: the control socket's server on this
// loop reads it no more, and the loop is not woken for it again.
TEST_F(PanelDialogTest, AScriptThatStopsReadingWakesTheLoopNoMore) {
  const test::ScopedRuntimeDir runtime;
  // The server lives on the dialog's loop, so readiness of its sockets comes back through
  // on_descriptor; the callback passed here does nothing.
  ControlSocketServer server(dialog, [](const std::string&) {});
  std::string error;
  ASSERT_TRUE(server.Serve("/dev/ttyS9", error)) << error;
  // Long answers fill the socket's buffer in a few hundred lines.
  const std::string answer(1000, 'a');
  int wake_ups = 0;
  int answered = 0;
  // Every wake-up lets the server read, then answers every complete line at once with the
  // 1000-byte answer and counts it.
  events.on_descriptor = [&](int fd) {
    ++wake_ups;
    server.OnReady(fd);
    while (const std::optional<ScriptLine> line = server.NextLine()) {
      server.Answer(line->client, answer);
      ++answered;
    }
  };
  const UniqueFd script(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, server.Path().c_str());
  ASSERT_EQ(::connect(script.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
            0);
  // A line at a time, until an answer stays with the panel.
  for (int sent = 1;; ++sent) {
    // Caps the loop at 10,000 lines, so a socket buffer that never fills fails the test instead of
    // running it forever.
    ASSERT_LE(sent, 10'000) << "the socket's buffer never filled";
    ASSERT_EQ(::send(script.Get(), "x\n", 2, MSG_NOSIGNAL), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == sent; }, kWaitMs));
    int queued = 0;
    ASSERT_EQ(::ioctl(script.Get(), FIONREAD, &queued), 0);
    if (queued < sent * static_cast<int>(answer.size() + 1)) break;
  }
  const int before = wake_ups;
  // Closing the script's sending side makes its socket readable at end of stream while the held
  // answers remain unread.
  ASSERT_EQ(::shutdown(script.Get(), SHUT_WR), 0);
  // One wake-up for the end of stream is expected; only those after it, once the record has
  // settled, are counted against the loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return wake_ups > before; }, kWaitMs));
  Settle();
  wake_ups = 0;
  QTest::qWait(300);
  EXPECT_EQ(wake_ups, 0);
  // The server keeps the client that has stopped reading instead of dropping it.
  EXPECT_EQ(server.ClientCount(), 1);
}

TEST_F(PanelDialogTest, PostedWakeUpBringsAnotherIdleCall) {
  // A posted wake-up alone yields exactly one idle call and nothing else.
  dialog.PostWakeUp();
  ASSERT_TRUE(WaitForCall("idle"));
  Settle();
  EXPECT_EQ(events.calls, std::vector<std::string>{"idle"});
}

TEST_F(PanelDialogTest, SettingAnEditsTextNotifiesAtOnceEvenWhenUnchanged) {
  // SetText records the change synchronously, even when the text is already the same, and it is
  // not a queued message, so no idle call follows.
  dialog.SetText(IDC_EXPOSURE_EDIT, "12.5");
  EXPECT_EQ(events.calls, std::vector<std::string>{"edit 1018"});
  dialog.SetText(IDC_EXPOSURE_EDIT, "12.5");
  EXPECT_EQ(events.Count("edit 1018"), 2);
  EXPECT_EQ(dialog.GetText(IDC_EXPOSURE_EDIT), "12.5");
  EXPECT_EQ(events.Count("idle"), 0);
}

TEST_F(PanelDialogTest, TypingNotifiesOncePerChange) {
  QLineEdit* edit = Widget<QLineEdit>(IDC_EXPOSURE_EDIT);
  edit->setFocus();
  // Two typed characters are two changes and two notifications.
  QTest::keyClicks(edit, "42");
  EXPECT_EQ(events.Count("edit 1018"), 2);
  EXPECT_EQ(dialog.GetText(IDC_EXPOSURE_EDIT), "42");
}

class EnterKeyTest : public PanelDialogTest, public testing::WithParamInterface<int> {};

// Enter reaches the controller and goes no further: no button is pressed, nothing closes.
TEST_P(EnterKeyTest, NeverClosesThePanel) {
  // The key goes to whichever widget actually holds the focus, so a control that hands its focus
  // on still receives it; each control must report the key once, press no button and leave the
  // panel shown.
  for (int id : {IDC_EXPOSURE_EDIT, IDC_CONNECT, IDC_PORT_LIST}) {
    events.calls.clear();
    QWidget* target = Widget(id);
    target->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(GetParam()));
    EXPECT_EQ(events.Count("key 13"), 1) << id;
    EXPECT_EQ(events.Count("click 1003"), 0) << id;
    EXPECT_TRUE(dialog.isVisible()) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterKeyTest, testing::Values(Qt::Key_Return, Qt::Key_Enter));

TEST_F(PanelDialogTest, EscapeGoesToCancelWithTheKeyReported) {
  std::vector<bool> escape_seen;
  // Records, on each cancel, whether Escape caused it: the Escape key gives true and the close box
  // after it gives false, so the flag is not left set.
  events.on_cancel = [&] { escape_seen.push_back(dialog.EscapePressed()); };
  Widget(IDC_CONNECT)->setFocus();
  QTest::keyClick(Widget(IDC_CONNECT), Qt::Key_Escape);
  dialog.close();
  EXPECT_EQ(escape_seen, (std::vector<bool>{true, false}));
  // Cancel here does not end the dialog, so neither Escape nor the close box hides it.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.EscapePressed());
}

// An Escape that takes the menu bar out of keyboard mode is used up there: the next close-box
// click still asks.
TEST_F(PanelDialogTest, EscapeThatClosesTheMenuBarDoesNotCount) {
  std::vector<bool> escape_seen;
  events.on_cancel = [&] { escape_seen.push_back(dialog.EscapePressed()); };
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* menu = dialog.findChild<QMenuBar*>();
  ASSERT_NE(menu, nullptr);
  Widget(IDC_CONNECT)->setFocus();
  // Alt alone puts the menu bar into keyboard mode with the focus, which the assertion after it
  // confirms before Escape is sent to the bar.
  QTest::keyClick(Widget(IDC_CONNECT), Qt::Key_Alt);
  ASSERT_EQ(QApplication::focusWidget(), menu) << "the menu bar took no keyboard focus";

  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_NE(QApplication::focusWidget(), menu);
  dialog.close();

  // Only the close box reached cancel, and it did not count as Escape.
  EXPECT_EQ(escape_seen, (std::vector<bool>{false}));
}

TEST_F(PanelDialogTest, EndDialogReallyCloses) {
  // With EndDialog in cancel, the close box hides the dialog with a rejected result, and the timer
  // started before stops delivering: nothing at all is recorded in the 100 ms after.
  events.on_cancel = [this] { dialog.EndDialog(); };
  dialog.StartTimer(kPollTimerId, 10);
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  events.calls.clear();
  QTest::qWait(100);
  EXPECT_EQ(events.calls, std::vector<std::string>{});
}

TEST_F(PanelDialogTest, MenuExitIsCommand32771) {
  QMenuBar* menu = dialog.findChild<QMenuBar*>();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  // The Exit item is found by its text and triggered directly; it must record the menu command
  // 32771 exactly once.
  const auto exit = std::ranges::find_if(actions, [](QAction* a) { return a->text() == "Exit"; });
  ASSERT_NE(exit, actions.end());
  (*exit)->trigger();
  EXPECT_EQ(events.Count("menu 32771"), 1);
}

TEST_F(PanelDialogTest, FocusedControlIsTheControlNumber) {
  Widget(IDC_EXPOSURE_EDIT)->setFocus();
  EXPECT_EQ(dialog.FocusedControl(), IDC_EXPOSURE_EDIT);
  // The combo box's own edit field counts as the combo box.
  Widget<QComboBox>(IDC_PORT_LIST)->lineEdit()->setFocus();
  EXPECT_EQ(dialog.FocusedControl(), IDC_PORT_LIST);
}

// Keyboard users go through the controls in the order of the control table, the hidden
// Get buttons, the labels and the LEDs left out.
TEST_F(PanelDialogTest, TabFollowsTheControlTable) {
  // The list ends where it starts: 20 Tab presses from the port list must go round the whole table
  // and come back to it.
  const std::vector<int> order = {IDC_PORT_LIST,      IDC_CONNECT,        IDC_DISCONNECT,
                                  IDC_LAMP_ON,        IDC_LAMP_OFF,       IDC_SHUTTER_OPEN,
                                  IDC_SHUTTER_CLOSE,  IDC_INTENSITY_LIST, IDC_INTENSITY_UP,
                                  IDC_INTENSITY_DOWN, IDC_INTENSITY_SET,  IDC_EXPOSURE_TIMER,
                                  IDC_EXPOSURE_EDIT,  IDC_EXPOSURE_UP,    IDC_EXPOSURE_DOWN,
                                  IDC_EXPOSURE_SET,   IDC_VERSION_EDIT,   IDC_LAMP_HOURS_EDIT,
                                  IDC_LAMP_HOURS_GET, IDC_CLEAR_ALARM,    IDC_PORT_LIST};
  Widget<QComboBox>(IDC_PORT_LIST)->lineEdit()->setFocus();
  std::vector<int> reached = {dialog.FocusedControl()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(dialog.FocusedControl());
  }
  EXPECT_EQ(reached, order);
  // A disabled control is passed over.
  dialog.EnableControl(IDC_DISCONNECT, false);
  Widget(IDC_CONNECT)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(dialog.FocusedControl(), IDC_LAMP_ON);
}

TEST_F(PanelDialogTest, ComboListsStartWithNothingSelected) {
  const char* levels[] = {"0%", "12%", "25%", "50%", "100%"};
  // Inserting five strings must leave the list with no selection.
  for (int i = 0; i < 5; ++i) dialog.ComboInsertString(IDC_INTENSITY_LIST, i, levels[i]);
  EXPECT_EQ(dialog.ComboGetCount(IDC_INTENSITY_LIST), 5);
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_INTENSITY_LIST), -1);
  EXPECT_EQ(Widget<QComboBox>(IDC_INTENSITY_LIST)->itemText(4), "100%");
  dialog.ComboSetCurSel(IDC_INTENSITY_LIST, 2);
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_INTENSITY_LIST), 2);
  // An index past the last row leaves no row selected.
  dialog.ComboSetCurSel(IDC_INTENSITY_LIST, 7);
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_INTENSITY_LIST), -1);
  dialog.ComboAddString(IDC_PORT_LIST, "/dev/ttyS0");
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_PORT_LIST), -1);
  dialog.ComboResetContent(IDC_INTENSITY_LIST);
  EXPECT_EQ(dialog.ComboGetCount(IDC_INTENSITY_LIST), 0);
  // None of these calls counts as a selection change.
  EXPECT_EQ(events.Count("sel 1009"), 0);
}

// Ink in the row of `index` to the right of its text: anything that differs from the row's
// background at its far right.
int InkBesideText(QAbstractItemView& view, int index) {
  // Scanning starts two average character widths past the end of the text and stops one pixel
  // short of the row's right edge, and the background is the pixel sampled there at the row's
  // middle height. Example: text 80 px wide with 6 px characters starts the scan 92 px from the
  // row's left.
  const QImage image = view.viewport()->grab().toImage();
  const QRect row = view.visualRect(view.model()->index(index, 0));
  const QString text = view.model()->index(index, 0).data().toString();
  const int from = row.left() + view.fontMetrics().horizontalAdvance(text) +
                   2 * view.fontMetrics().averageCharWidth();
  const QRgb background = image.pixel(row.right() - 1, row.center().y());
  int ink = 0;
  for (int x = from; x < row.right() - 1; ++x) {
    for (int y = row.top(); y <= row.bottom(); ++y) ink += image.pixel(x, y) != background;
  }
  return ink;
}

// The drop-down shows each port's description beside its path; the row's text, and so the
// edit field, stay the path.
TEST_F(PanelDialogTest, PortListShowsTheDescriptionBesideThePath) {
  auto* combo = Widget<QComboBox>(IDC_PORT_LIST);
  dialog.ComboAddString(IDC_PORT_LIST, "/dev/ttyUSB0");
  dialog.ComboAddString(IDC_PORT_LIST, "/dev/ttyUSB1");
  // Only row 0 gets a description, so ink beside its text is expected and none beside row 1's.
  dialog.ComboSetItemDescription(IDC_PORT_LIST, 0, "FT232R USB UART");
  dialog.ComboSetCurSel(IDC_PORT_LIST, 1);
  EXPECT_EQ(dialog.GetText(IDC_PORT_LIST), "/dev/ttyUSB1");
  dialog.ComboSetCurSel(IDC_PORT_LIST, 0);
  EXPECT_EQ(dialog.GetText(IDC_PORT_LIST), "/dev/ttyUSB0");
  EXPECT_EQ(combo->lineEdit()->text(), "/dev/ttyUSB0");

  // Opening the list records one drop-down notification, and the list must be wide enough for a
  // path followed by its description.
  combo->showPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
  EXPECT_EQ(events.Count("drop-down 1002"), 1);
  QAbstractItemView* view = combo->view();
  EXPECT_GT(InkBesideText(*view, 0), 0);
  EXPECT_EQ(InkBesideText(*view, 1), 0);
  EXPECT_GE(view->width(), view->fontMetrics().horizontalAdvance("/dev/ttyUSB0  FT232R USB UART"));
  combo->hidePopup();
}

TEST_F(PanelDialogTest, OnlyTheOperatorsChoiceIsASelectionChange) {
  dialog.ComboAddString(IDC_INTENSITY_LIST, "0%");
  dialog.ComboAddString(IDC_INTENSITY_LIST, "12%");
  QComboBox* combo = Widget<QComboBox>(IDC_INTENSITY_LIST);
  combo->setFocus();
  // Down on a focused list with nothing selected picks row 0 and records one selection change,
  // while the program's own ComboSetCurSel records none.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(events.Count("sel 1009"), 1);
  EXPECT_EQ(dialog.ComboGetCurSel(IDC_INTENSITY_LIST), 0);
}

TEST_F(PanelDialogTest, ControlsAreEnabledShownAndCheckedByNumber) {
  dialog.EnableControl(IDC_LAMP_ON, false);
  EXPECT_TRUE(dialog.IsDisabled(IDC_LAMP_ON));
  EXPECT_FALSE(dialog.IsDisabled(IDC_LAMP_OFF));
  // The Status Get control starts hidden and appears only when shown by number.
  EXPECT_FALSE(Widget(IDC_STATUS_GET)->isVisible());
  dialog.ShowControl(IDC_STATUS_GET, true);
  EXPECT_TRUE(Widget(IDC_STATUS_GET)->isVisible());
  dialog.SetChecked(IDC_EXPOSURE_TIMER, true);
  EXPECT_TRUE(dialog.IsChecked(IDC_EXPOSURE_TIMER));
  // Checking by number records no click.
  EXPECT_EQ(events.Count("click 1017"), 0);
}

TEST_F(PanelDialogTest, LedsKeepTheirAppearanceAndDescribeIt) {
  const LedAppearance lit{LED_GREEN, LED_LIT, LED_ROUND};
  dialog.SetLedAppearance(IDC_LED_SHUTTER_OPEN, lit);
  EXPECT_EQ(dialog.GetLedAppearance(IDC_LED_SHUTTER_OPEN), lit);
  EXPECT_EQ(Widget(IDC_LED_SHUTTER_OPEN)->accessibleDescription(), "lit");
  EXPECT_EQ(Widget(IDC_LED_SHUTTER_OPEN)->accessibleName(), "Shutter Open");
  EXPECT_EQ(Widget(IDC_LED_SHUTTER_HOME_FAULT)->accessibleName(), "Shutter Home Fault");
  EXPECT_EQ(Widget(IDC_LED_EXPOSURE)->accessibleName(), "Exposure");
  EXPECT_EQ(Widget(IDC_PORT_LIST)->accessibleName(), "COM port");
}

// A screen reader reads each control by its name alone: no two may sound the same, while
// the captions on the screen stay as they are.
TEST_F(PanelDialogTest, NamesTellEveryControlApartWhileCaptionsStay) {
  // Maps each accessible name to the first control that had it, so a duplicate reports both
  // numbers; buttons must still show the template's caption as their text.
  std::map<QString, int> named;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id == kUnnumbered) continue;
    QWidget* widget = Widget(control.id);
    const QString name = widget->accessibleName();
    EXPECT_FALSE(name.isEmpty()) << control.id;
    const auto [seen, fresh] = named.emplace(name, control.id);
    EXPECT_TRUE(fresh) << control.id << " and " << seen->second << " are both called "
                       << name.toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text().toStdString(), control.caption) << control.id;
    }
  }
  EXPECT_EQ(Widget(IDC_INTENSITY_SET)->accessibleName(), "Intensity Set");
  EXPECT_EQ(Widget(IDC_EXPOSURE_UP)->accessibleName(), "Exposure Time Up");
}

// A combo box is read by its chosen row; its caption label reaches it as a relation.
TEST_F(PanelDialogTest, ComboBoxesAreLabelledByTheirCaptions) {
  // Captions are compared as written, the trailing space of the port list's caption included; each
  // relation must hold in both directions, label to combo and combo to label.
  for (const auto& [id, caption] : {std::pair{IDC_PORT_LIST, "Connection "},
                                    std::pair{IDC_INTENSITY_LIST, "Intensity Level(%)"}}) {
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(Widget(id));
    ASSERT_NE(combo, nullptr);
    const auto labels = combo->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1) << id;
    EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), caption);
    const auto labelled = labels[0].first->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1) << id;
    EXPECT_EQ(labelled[0].first->object(), Widget(id));
  }
}

// ArrowCursor when no override cursor is set, otherwise the override's shape.
Qt::CursorShape Pointer() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

// The wait pointer and the busy state while the panel waits on the unit; a box in the meantime
// waits on the operator and has the ordinary pointer. (The busy state's change event needs an
// accessibility bus; the bus check in tests/a11y sees it.)
TEST_F(PanelDialogTest, WaitingOnTheUnitShowsTheWaitPointerAndTheBusyState) {
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&dialog);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->role(), QAccessible::Dialog);
  EXPECT_FALSE(panel->state().busy);

  dialog.SetWaitingOnUnit(true);
  EXPECT_EQ(Pointer(), Qt::WaitCursor);
  EXPECT_TRUE(panel->state().busy);
  // Starting from WaitCursor makes the check below fail if the box is never answered; the answer
  // condition records the pointer while the box is open and answers at once.
  Qt::CursorShape over_box = Qt::WaitCursor;
  boxes.AnswerWhen([&] {
    over_box = Pointer();
    return true;
  });
  dialog.ShowMessage("Command is wrong", "Warning", MsgButtons::kOk, MsgIcon::kWarning);
  EXPECT_EQ(over_box, Qt::ArrowCursor);
  // After the box the wait pointer and the busy state come back.
  EXPECT_EQ(Pointer(), Qt::WaitCursor);
  EXPECT_TRUE(panel->state().busy);

  dialog.SetWaitingOnUnit(false);
  // Ending the wait leaves no override cursor at all, not merely an arrow.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(panel->state().busy);
}

struct BoxCase {
  MsgButtons buttons;
  MsgIcon icon;
  QMessageBox::StandardButton press;
  MsgResult expected;
  QMessageBox::Icon shown_icon;
};

class MessageBoxTest : public PanelDialogTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTextCaptionAndIconAndReturnsTheButton) {
  const BoxCase& c = GetParam();
  // The text carries a CR LF and a space, and the box must show it unchanged.
  const std::string text = "No response from Unit. Check connections and/or COM port.\r\n Then";
  boxes.Answer(text, c.press);
  EXPECT_EQ(dialog.ShowMessage(text, "Error", c.buttons, c.icon), c.expected);
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, text);
  EXPECT_EQ(boxes.Seen()[0].caption, "Error");
  EXPECT_EQ(boxes.Seen()[0].icon, c.shown_icon);
  // A Yes button appears only for the Yes/No set.
  EXPECT_EQ(boxes.Seen()[0].buttons.testFlag(QMessageBox::Yes), c.buttons == MsgButtons::kYesNo);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    testing::Values(BoxCase{MsgButtons::kOk, MsgIcon::kWarning, QMessageBox::Ok, MsgResult::kOk,
                            QMessageBox::Warning},
                    BoxCase{MsgButtons::kOk, MsgIcon::kError, QMessageBox::Ok, MsgResult::kOk,
                            QMessageBox::Critical},
                    BoxCase{MsgButtons::kYesNo, MsgIcon::kNone, QMessageBox::Yes, MsgResult::kYes,
                            QMessageBox::NoIcon},
                    BoxCase{MsgButtons::kYesNo, MsgIcon::kWarning, QMessageBox::No, MsgResult::kNo,
                            QMessageBox::Warning}));

class SysCommandTest : public PanelDialogTest, public testing::WithParamInterface<int> {};

// Commands 16 to 31 open the about box; 15, 32 and 0xF060 open nothing.
TEST_P(SysCommandTest, SixteenToThirtyOneOpenTheAboutBox) {
  const int command = GetParam();
  dialog.OnSysCommand(command);
  EXPECT_EQ(boxes.Seen().size(), command >= 16 && command <= 31 ? 1u : 0u) << command;
}

INSTANTIATE_TEST_SUITE_P(Commands, SysCommandTest, testing::Values(15, 16, 17, 31, 32, 0xF060));

// The pixel 4 px in from the left at half height is taken as the edit's background.
QRgb EditBackground(QWidget* edit) {
  const QImage image = edit->grab().toImage();
  return image.pixel(4, image.height() / 2);
}

// The colours are asked for whenever the box is drawn, and only a writable, enabled box
// takes them.
TEST_F(PanelDialogTest, ExposureEditTakesTheControllersColours) {
  QWidget* edit = Widget(IDC_EXPOSURE_EDIT);
  // The first colour is the one the background must take, as the yellow check below shows.
  events.colours[IDC_EXPOSURE_EDIT] = {0xFFFF00, 0x000000};
  // RedrawControl makes the dialog ask for the colours again, so the second pair replaces the
  // first.
  dialog.RedrawControl(IDC_EXPOSURE_EDIT);
  EXPECT_EQ(EditBackground(edit), qRgb(255, 255, 0));
  events.colours[IDC_EXPOSURE_EDIT] = {0xFF0000, 0xFFFFFF};
  dialog.RedrawControl(IDC_EXPOSURE_EDIT);
  EXPECT_EQ(EditBackground(edit), qRgb(255, 0, 0));
  dialog.EnableControl(IDC_EXPOSURE_EDIT, false);
  // Once disabled, the edit no longer shows the red it was given.
  EXPECT_NE(EditBackground(edit), qRgb(255, 0, 0));

  // The version edit is given red too, yet its background must not be red.
  events.colours[IDC_VERSION_EDIT] = {0xFF0000, 0xFFFFFF};
  EXPECT_NE(EditBackground(Widget(IDC_VERSION_EDIT)), qRgb(255, 0, 0));
}

// A by-id name differs from another only near its end: the box shows its start and its end,
// while the text the panel reads, and the field while it is being edited, stay whole.
TEST_F(PanelDialogTest, PortBoxElidesALongPathInTheMiddleForDisplayOnly) {
  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  dialog.ComboAddString(IDC_PORT_LIST, "/dev/ttyS0");
  dialog.ComboAddString(IDC_PORT_LIST, by_id);
  auto* combo = Widget<QComboBox>(IDC_PORT_LIST);
  auto* field = qobject_cast<ElidingLineEdit*>(combo->lineEdit());
  ASSERT_NE(field, nullptr);
  // Focus is moved away first, since the field shows the whole path while it has the focus.
  Widget(IDC_CONNECT)->setFocus();
  Settle();
  ASSERT_FALSE(field->hasFocus());

  dialog.ComboSetCurSel(IDC_PORT_LIST, 0);
  EXPECT_EQ(field->ShownText(), "/dev/ttyS0");

  dialog.ComboSetCurSel(IDC_PORT_LIST, 1);
  const std::string shown = field->ShownText().toStdString();
  const std::string ellipsis = "\u2026";
  ASSERT_NE(shown.find(ellipsis), std::string::npos) << shown;
  // The text shown around the ellipsis must be a start and an end of the full path, with its
  // distinguishing tail kept.
  EXPECT_TRUE(by_id.starts_with(shown.substr(0, shown.find(ellipsis)))) << shown;
  EXPECT_TRUE(by_id.ends_with(shown.substr(shown.find(ellipsis) + ellipsis.size()))) << shown;
  EXPECT_TRUE(shown.ends_with("-port0")) << shown;
  // GetText reads the full path, not the shortened one.
  EXPECT_EQ(dialog.GetText(IDC_PORT_LIST), by_id);

  field->setFocus();
  Settle();
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(field->ShownText().toStdString(), by_id);
  EXPECT_EQ(dialog.GetText(IDC_PORT_LIST), by_id);
}

// Edges are inclusive: an inner control at x 10, width 20 fits an outer box at x 5, width 25,
// since 30 does not exceed 30.
bool Within(const ControlTemplate& inner, const ControlTemplate& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The template places a group's first controls just below its caption (the intensity Up button
// one unit below it): they lie inside the frame only when the frame's top line runs through the
// caption, as the template expects, and not below it.
TEST_F(PanelDialogTest, GroupCaptionsLieOnTheFrameLineWithEveryControlInside) {
  const DialogTemplate& dialog_template = MainDialogTemplate();
  for (const int group_id : kGroupBoxes) {
    auto* group = Widget<QGroupBox>(group_id);
    ASSERT_NE(group, nullptr) << group_id;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The label's and the frame's rectangles are asked of the style as it would draw the group,
    // then moved by the group's position into dialog coordinates to compare with the controls.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const QRect frame =
        group->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group)
            .translated(group->pos());
    // The frame's top line must pass through the caption: below its top and less than one line of
    // text further down.
    EXPECT_GT(frame.top(), label.translated(group->pos()).top()) << group_id;
    EXPECT_LT(frame.top(), label.translated(group->pos()).top() + group->fontMetrics().height())
        << group_id;

    const auto outer = std::ranges::find(dialog_template.controls, group_id, &ControlTemplate::id);
    int inside = 0;
    for (const ControlTemplate& control : dialog_template.controls) {
      // Controls inside the group's template rectangle are checked, apart from unnumbered ones and
      // the group itself; each must lie below the frame line and wholly inside the frame.
      if (control.id == kUnnumbered || control.id == group_id || !Within(control, *outer)) {
        continue;
      }
      ++inside;
      const QRect placed = Widget(control.id)->geometry();
      EXPECT_GT(placed.top(), frame.top()) << control.id << " in " << group_id;
      EXPECT_TRUE(frame.contains(placed)) << control.id << " in " << group_id;
    }
    // A group with nothing inside would pass vacuously, so at least one control is required.
    EXPECT_GT(inside, 0) << group_id;
  }
}

TEST_F(PanelDialogTest, EnlargingTheWindowLeavesTheControlsInPlace) {
  // Positions are taken relative to the dialog before and after; both passes walk the template in
  // the same order, so index i pairs each control with its earlier position.
  std::vector<QPoint> before;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id != kUnnumbered) before.push_back(Widget(control.id)->mapTo(&dialog, QPoint()));
  }
  dialog.resize(dialog.size() + QSize(300, 200));
  Settle();
  std::size_t i = 0;
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id != kUnnumbered) {
      EXPECT_EQ(Widget(control.id)->mapTo(&dialog, QPoint()), before[i++]) << control.id;
    }
  }
}

}  // namespace
}  // namespace orvane
